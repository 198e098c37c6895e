#pragma once

#include "Ifd.h"

#include <array>
#include <memory>

namespace exif {

enum class Directory {
    Zeroth,
    First,
    Exif,
    Gps,
    FirstExif,
    FirstGps,
    Interoperability,
};

// The directories one Exif structure can hold, each owned and possibly absent.
class ExifTree {
public:
    explicit ExifTree(ByteStream& stream) : stream_(stream) {}
    ExifTree(const ExifTree&) = delete;
    ExifTree& operator=(const ExifTree&) = delete;
    virtual ~ExifTree() = default;

    // Reads every directory through `reader`, which must outlive them.
    // A failure leaves the tree empty.
    [[nodiscard]] Status ReadTree(TiffReader& reader);
    void FreeAll();

    Ifd* Get(Directory directory) const { return directories_[Index(directory)].get(); }
    Ifd* ZerothIfd() const { return Get(Directory::Zeroth); }
    Ifd* FirstIfd() const { return Get(Directory::First); }
    Ifd* ExifIfd() const { return Get(Directory::Exif); }

protected:
    ByteStream& stream_;

private:
    static constexpr std::size_t Index(Directory d) { return static_cast<std::size_t>(d); }
    Status ReadDirectories(TiffReader& reader);
    Status ReadDirectory(Directory directory, TiffReader& reader, std::uint32_t offset,
                         Status unallocated);
    Status ReadSubDirectory(Directory directory, TiffReader& reader, const Ifd* parent,
                            std::uint16_t pointerTag);

    std::array<std::unique_ptr<Ifd>, 7> directories_;
};

}  // namespace exif
