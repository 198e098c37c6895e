/*
 * Reads a JPEG stream up to its start of scan in two passes. PreScan checks the chain of segment
 * lengths, then ReadSegments starts again after SOI and sends Exif data to the directory tree,
 * APP2 positions to a table and other markers to the header. The directories read through
 * app1Reader_, which reads through app1Window_, which reads stream_, so they are released in that
 * order.
 */
#include "ExifJpeg.h"

#include "JpegSegment.h"

#include <cstring>
#include <new>

namespace exif {

Status ExifJpeg::Parse()
{
    header_.Reset();
    Status s = PreScan();
    if (s == status::ok)
        s = ReadSegments();
    // Checked only after the scan header, since quantization tables may come before or after the
    // frame header.
    if (s == status::ok && !header_.HasQuantTablesForFrame())
        s = status::badSegment;
    // The window survives only a successful ReadExifStructure, so it also marks that an Exif tree
    // was read.
    if (s == status::ok && !app1Window_)
        s = status::noExif;
    if (s != status::ok)
        ReleaseAll();
    return s;
}

void ExifJpeg::ReleaseAll()
{
    FreeAll();
    app1Reader_.reset();
    app1Window_.reset();
    header_.FreeTables();
}

// Walks the segment lengths from SOI to the first SOS, and requires an SOF0
// on the way, before any segment is interpreted.
Status ExifJpeg::PreScan()
{
    // Held in 64 bits, like pos, so that adding a segment length near the 4 GiB limit cannot wrap.
    const std::int64_t size = stream_.Size();
    if (size < 2)
        return status::notBaselineJpeg;
    unsigned char soi[2] = {};
    if (Status s = stream_.Seek(0))
        return s;
    if (Status s = stream_.Read(2, soi))
        return s;
    if (soi[0] != 0xFF || soi[1] != 0xD8)
        return status::notBaselineJpeg;

    std::int64_t pos = 2;
    bool sof0Found = false;
    for (;;) {
        if (size < pos + 4)
            return status::notBaselineJpeg;
        unsigned char b[4] = {};
        if (Status s = stream_.Read(4, b))
            return s;
        if (b[0] != 0xFF)
            return status::notBaselineJpeg;
        if (b[1] == 0xC0)
            sof0Found = true;
        // A fill byte: step one byte, so the second FF is read again as the possible start of a
        // marker. Running out of file here ends the walk, and sof0Found decides the result.
        if (b[1] == 0xFF) {
            ++pos;
            if (pos >= size - 3 || stream_.Seek(static_cast<std::uint32_t>(pos)) != status::ok)
                break;
            continue;
        }
        // The length counts its own two bytes but not the marker: bytes 00 10 give 16, so pos
        // moves by 18.
        pos += (b[2] << 8 | b[3]) + 2;
        if (size < pos)
            return status::notBaselineJpeg;
        if (Status s = stream_.Seek(static_cast<std::uint32_t>(pos)))
            return s;
        if (b[1] == 0xDA)
            break;
    }
    // Back to just after SOI, where ReadSegments expects the first marker.
    return sof0Found ? stream_.Seek(2) : status::notBaselineJpeg;
}

Status ExifJpeg::ReadSegments()
{
    for (;;) {
        std::uint16_t code = 0;
        Status s = ReadWord(stream_, &code);
        if (s != status::ok)
            return s;
        switch (code) {
        case marker::Fill:
            s = SkipFill();
            break;
        case marker::App1:
            s = HandleApp1();
            break;
        case marker::App2:
            s = HandleApp2();
            break;
        default:
            s = header_.Dispatch(code);
            break;
        }
        // SOS is dispatched to the header before the loop ends.
        if (s != status::ok || code == marker::Sos)
            return s;
    }
}

// FF FF: the second FF starts the next marker.
Status ExifJpeg::SkipFill()
{
    // Two bytes were just read: for a fill at 20 and 21, Tell is 22 and back is 21.
    const std::uint32_t back = stream_.Tell() - 1;
    if (std::int64_t{back} >= std::int64_t{stream_.Size()} - 1)
        return status::notBaselineJpeg;
    return stream_.Seek(back);
}

Status ExifJpeg::HandleApp1()
{
    const std::uint32_t start = stream_.Tell();
    std::uint16_t length = 0;
    if (Status s = ReadWord(stream_, &length))
        return s;
    // Length 8 covers just the length field and the identifier, leaving no TIFF data. An APP1 with
    // another identifier leaves the window null, so a later one can still supply the Exif data.
    if (!app1Window_ && length > 8) {
        static constexpr unsigned char kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
        unsigned char id[6] = {};
        if (Status s = stream_.Read(sizeof id, id))
            return s;
        if (std::memcmp(id, kExifId, sizeof id) == 0) {
            if (Status s = ReadExifStructure())
                return s;
        }
    }
    // Measured from start, because reading the tree may have moved the stream.
    return SeekSegmentEnd(stream_, start, length);
}

// The TIFF structure starts just after the Exif identifier; its offsets may
// reach beyond the segment, so the window runs to the end of the file.
Status ExifJpeg::ReadExifStructure()
{
    app1Window_.reset(new (std::nothrow) WindowStream(stream_, stream_.Tell()));
    if (app1Window_)
        app1Reader_.reset(new (std::nothrow) TiffReader(*app1Window_));
    // The reader is created only if the window was, so this one test covers both allocations.
    if (!app1Reader_) {
        app1Window_.reset();
        return status::outOfMemory;
    }
    if (Status s = ReadTree(*app1Reader_)) {
        app1Reader_.reset();
        app1Window_.reset();
        return s;
    }
    return status::ok;
}

Status ExifJpeg::HandleApp2()
{
    const std::uint32_t start = stream_.Tell();
    std::uint16_t length = 0;
    if (Status s = ReadWord(stream_, &length))
        return s;
    if (app2Count_ == kMaxApp2Segments || length == 0)
        return status::bufferTooSmall;
    // The stored length leaves out the length field: 100 in the file becomes 98.
    app2_[app2Count_++] = {stream_.Tell(), static_cast<std::uint16_t>(length - 2)};
    return SeekSegmentEnd(stream_, start, length);
}

}  // namespace exif
