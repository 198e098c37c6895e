#pragma once

#include "ExifJpeg.h"
#include "ExifTiff.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace exif {

enum class FileKind : std::uint32_t {
    None = 0,
    Jpeg = 1,
    TiffRgbChunky = 2,
    TiffRgbPlanar = 3,
    TiffYCbCr = 4,
};

enum class ThumbnailKind : std::uint32_t {
    None = 0,
    RgbChunky = 1,
    RgbPlanar = 2,
    YCbCr = 3,
    Jpeg = 4,
};

// One open photograph, identified as an Exif JPEG or an Exif TIFF file. The
// stream is borrowed; the directories belong to the reader that succeeded and
// live until Release.
class ExifFile {
public:
    explicit ExifFile(ByteStream& stream) : stream_(stream) {}
    ExifFile(const ExifFile&) = delete;
    ExifFile& operator=(const ExifFile&) = delete;
    ~ExifFile() { Release(); }

    [[nodiscard]] Status Identify();
    void Release();

    FileKind Kind() const { return kind_; }
    ThumbnailKind Thumbnail() const { return thumbnail_; }
    const Ifd* ZerothIfd() const { return zeroth_; }
    const Ifd* FirstIfd() const { return first_; }
    const Ifd* ExifIfd() const { return exif_; }

    // The four bytes of ExifVersion, such as "0220".
    [[nodiscard]] Status ExifVersion(void* buffer, std::size_t size) const;

private:
    void Adopt(const ExifTree& tree);
    Status ClassifyTiff();
    Status ClassifyThumbnail();

    ByteStream& stream_;
    std::unique_ptr<ExifJpeg> jpeg_;
    std::unique_ptr<ExifTiff> tiff_;
    const Ifd* zeroth_ = nullptr;
    const Ifd* first_ = nullptr;
    const Ifd* exif_ = nullptr;
    FileKind kind_ = FileKind::None;
    ThumbnailKind thumbnail_ = ThumbnailKind::None;
};

}  // namespace exif
