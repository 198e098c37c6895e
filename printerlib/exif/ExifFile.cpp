/*
 * Decides what kind of photograph a stream holds and what kind of thumbnail it carries. Identify
 * tries the JPEG reader, then the TIFF reader, adopts the directories of the one that succeeded,
 * and classifies the main image and the thumbnail from their tags. The directory pointers are
 * borrowed from the reader held in jpeg_ or tiff_, so they are valid only while that reader lives.
 */
#include "ExifFile.h"

#include "ExifTags.h"

#include <new>

namespace exif {

namespace {

constexpr std::uint32_t kRgb = 2;
constexpr std::uint32_t kYCbCr = 6;
constexpr std::uint16_t kChunky = 1;
constexpr std::uint16_t kPlanar = 2;
constexpr std::uint32_t kMaxJpegThumbnail = 65535;

// Type and count are checked before GetValue so that the value matches the fixed-size variable it
// is read into, such as one SHORT into 16 bits.
bool IsSingle(const Ifd& ifd, std::uint16_t tag, std::uint16_t type)
{
    const IfdEntry* entry = ifd.Find(tag);
    return entry && entry->type == type && entry->count == 1;
}

// PlanarConfiguration, when present, must be one SHORT.
Status ReadPlanar(const Ifd& ifd, std::uint16_t* planar)
{
    // An absent tag leaves *planar untouched, so callers set it to kChunky beforehand.
    if (!ifd.Has(tag::PlanarConfiguration))
        return status::ok;
    if (!IsSingle(ifd, tag::PlanarConfiguration, TiffShort))
        return status::unsupportedLayout;
    return ifd.GetValue(tag::PlanarConfiguration, planar, sizeof *planar);
}

// Reads the file with a fresh reader, kept only when it succeeds. A file
// without Exif data ends identification; any other failure leaves the file
// to the next reader.
template <typename Reader>
Status TryReader(ByteStream& stream, std::unique_ptr<Reader>& held, Status (Reader::*read)(),
                 Status withoutExif)
{
    held.reset(new (std::nothrow) Reader(stream));
    if (!held)
        return status::outOfMemory;
    const Status s = (held.get()->*read)();
    if (s == status::ok)
        return status::ok;
    held.reset();
    // A PNG, say, makes ExifJpeg::Parse return notBaselineJpeg; that becomes ok with held empty,
    // and Identify goes on to the TIFF reader. Callers must therefore test held as well as the
    // status.
    return s == status::noExif ? withoutExif : status::ok;
}

}  // namespace

Status ExifFile::Identify()
{
    if (Status s = TryReader(stream_, jpeg_, &ExifJpeg::Parse, status::jpegWithoutExif))
        return s;
    if (jpeg_) {
        Adopt(*jpeg_);
        kind_ = FileKind::Jpeg;
    } else {
        if (Status s = TryReader(stream_, tiff_, &ExifTiff::Read, status::tiffWithoutExif))
            return s;
        if (tiff_)
            Adopt(*tiff_);
    }
    // Still null when neither reader accepted the stream.
    if (!zeroth_)
        return status::noImage;
    if (!exif_)
        return status::noExif;
    if (kind_ != FileKind::Jpeg) {
        if (Status s = ClassifyTiff())
            return s;
    }
    return ClassifyThumbnail();
}

void ExifFile::Release()
{
    // Cleared before the readers go, because the readers own the directories these point to.
    zeroth_ = first_ = exif_ = nullptr;
    jpeg_.reset();
    tiff_.reset();
}

Status ExifFile::ExifVersion(void* buffer, std::size_t size) const
{
    if (size < 4)
        return status::bufferTooSmall;
    if (!exif_)
        return status::noExif;
    const IfdEntry* entry = exif_->Find(tag::ExifVersion);
    if (!entry)
        return status::tagAbsent;
    if (entry->type != TiffUndefined)
        return status::wrongType;
    // With exactly four bytes required, the four-byte minimum checked above is enough room.
    if (entry->count != 4)
        return status::wrongCount;
    return exif_->ReadValues(*entry, entry->count, buffer, size);
}

void ExifFile::Adopt(const ExifTree& tree)
{
    zeroth_ = tree.ZerothIfd();
    if (zeroth_) {
        exif_ = tree.ExifIfd();
        first_ = tree.FirstIfd();
    }
}

Status ExifFile::ClassifyTiff()
{
    // Only the count is checked here, and the value is read into 32 bits; the thumbnail's tag must
    // also be a SHORT.
    if (!zeroth_->Has(tag::PhotometricInterpretation) ||
        zeroth_->CountOf(tag::PhotometricInterpretation) != 1)
        return status::unsupportedLayout;
    std::uint32_t photometric = 0;
    if (Status s = zeroth_->GetUnsigned(tag::PhotometricInterpretation, &photometric, 1))
        return s;

    if (photometric == kRgb) {
        std::uint16_t planar = kChunky;
        if (Status s = ReadPlanar(*zeroth_, &planar))
            return s;
        if (planar != kChunky && planar != kPlanar)
            return status::unsupportedLayout;
        kind_ = planar == kChunky ? FileKind::TiffRgbChunky : FileKind::TiffRgbPlanar;
        return status::ok;
    }
    if (photometric == kYCbCr) {
        // Set before the subsampling check, so the kind stays TiffYCbCr even when that check
        // fails.
        kind_ = FileKind::TiffYCbCr;
        const IfdEntry* subsampling = zeroth_->Find(tag::YCbCrSubSampling);
        if (!subsampling || subsampling->type != TiffShort || subsampling->count != 2)
            return status::unsupportedLayout;
        std::uint16_t factors[2] = {};
        // The factors are read only to show that they can be; their values are dropped.
        return zeroth_->GetValue(tag::YCbCrSubSampling, factors, sizeof factors);
    }
    return status::unsupportedLayout;
}

Status ExifFile::ClassifyThumbnail()
{
    if (!first_)
        return status::ok;
    // A JPEG offset decides the kind before PhotometricInterpretation is looked at. Without a
    // usable length tag the thumbnail still counts as JPEG and no limit is applied.
    if (IsSingle(*first_, tag::JpegInterchangeFormat, TiffLong)) {
        thumbnail_ = ThumbnailKind::Jpeg;
        if (!IsSingle(*first_, tag::JpegInterchangeFormatLength, TiffLong))
            return status::ok;
        std::uint32_t length = 0;
        if (Status s = first_->GetValue(tag::JpegInterchangeFormatLength, &length, sizeof length))
            return s;
        // A length of 65535 passes and 65536 is refused, though thumbnail_ stays Jpeg.
        return length > kMaxJpegThumbnail ? status::thumbnailTooLong : status::ok;
    }
    // Without one readable SHORT the kind stays as it was, and this is no failure.
    if (!IsSingle(*first_, tag::PhotometricInterpretation, TiffShort))
        return status::ok;
    std::uint16_t photometric = 0;
    if (Status s = first_->GetValue(tag::PhotometricInterpretation, &photometric,
                                    sizeof photometric))
        return s;
    if (photometric == kYCbCr) {
        thumbnail_ = ThumbnailKind::YCbCr;
        return status::ok;
    }
    if (photometric != kRgb)
        return status::unsupportedLayout;
    thumbnail_ = ThumbnailKind::RgbChunky;
    std::uint16_t planar = kChunky;
    // A malformed tag returns unsupportedLayout but keeps RgbChunky; a failed read of the value
    // sets the kind back to None.
    if (Status s = ReadPlanar(*first_, &planar)) {
        if (s != status::unsupportedLayout)
            thumbnail_ = ThumbnailKind::None;
        return s;
    }
    if (planar == kPlanar)
        thumbnail_ = ThumbnailKind::RgbPlanar;
    return status::ok;
}

}  // namespace exif
