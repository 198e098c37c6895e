#pragma once

#include "ExifTree.h"
#include "JpegHeader.h"
#include "WindowStream.h"

#include <array>
#include <memory>

namespace exif {

struct App2Segment {
    std::uint32_t position;  // of the payload, just after the length field
    std::uint16_t length;    // of the payload
};

// A baseline JPEG stream read up to its start of scan: the frame header, the
// Exif structure of its first Exif APP1 segment, and its APP2 segments.
class ExifJpeg final : public ExifTree {
public:
    static constexpr std::size_t kMaxApp2Segments = 512;

    explicit ExifJpeg(ByteStream& file) : ExifTree(file), header_(file) {}
    ~ExifJpeg() override { ReleaseAll(); }

    [[nodiscard]] Status Parse();
    void ReleaseAll();

    const JpegHeader& Header() const { return header_; }
    std::uint16_t App2Count() const { return app2Count_; }
    const App2Segment& App2At(std::size_t i) const { return app2_.at(i); }

private:
    Status PreScan();
    Status ReadSegments();
    Status SkipFill();
    Status HandleApp1();
    Status HandleApp2();
    Status ReadExifStructure();

    JpegHeader header_;
    std::unique_ptr<WindowStream> app1Window_;
    std::unique_ptr<TiffReader> app1Reader_;
    std::uint16_t app2Count_ = 0;
    std::array<App2Segment, kMaxApp2Segments> app2_;  // the first app2Count_ are set
};

}  // namespace exif
