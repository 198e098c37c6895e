#include "PeerReaders.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <exiv2/exiv2.hpp>
#include <libexif/exif-data.h>

namespace {

// libexif reads Exif data from JPEG files only; a TIFF file is handed to it
// as the Exif block it is.
ExifData* LoadTiff(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes = {'E', 'x', 'i', 'f', 0, 0};
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
    return exif_data_new_from_data(bytes.data(), unsigned(bytes.size()));
}

ExifData* Load(const std::string& path, bool tiff)
{
    return tiff ? LoadTiff(path) : exif_data_new_from_file(path.c_str());
}

template <typename Value, typename Read>
void Take(ExifData* data, ExifTag tag, ExifFormat accepted, Read read, Value* field)
{
    const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], tag);
    if (entry && entry->format == accepted && entry->components >= 1)
        *field = read(entry->data, exif_data_get_byte_order(data));
}

}  // namespace

void ReadWithLibexif(const std::string& path, bool tiff)
{
    if (ExifData* data = Load(path, tiff))
        exif_data_unref(data);
}

void ReadWithExiv2(const std::string& path)
{
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
}

bool LibexifRecord(const std::string& path, bool tiff, ExifParam* record)
{
    ExifData* data = Load(path, tiff);
    if (!data)
        return false;
    auto readShort = [](const unsigned char* bytes, ExifByteOrder order) { return exif_get_short(bytes, order); };
    const struct {
        ExifTag tag;
        uint16_t* field;
    } shorts[] = {
        {EXIF_TAG_CUSTOM_RENDERED, &record->customRendered},
        {EXIF_TAG_LIGHT_SOURCE, &record->lightSource},
        {EXIF_TAG_FLASH, &record->flash},
        {EXIF_TAG_EXPOSURE_MODE, &record->exposureMode},
        {EXIF_TAG_WHITE_BALANCE, &record->whiteBalance},
        {EXIF_TAG_SCENE_CAPTURE_TYPE, &record->sceneCaptureType},
        {EXIF_TAG_SHARPNESS, &record->sharpness},
        {EXIF_TAG_FOCAL_LENGTH_IN_35MM_FILM, &record->focalLengthIn35mmFilm},
        {EXIF_TAG_SUBJECT_DISTANCE_RANGE, &record->subjectDistanceRange},
        {EXIF_TAG_CONTRAST, &record->contrast},
        {EXIF_TAG_SATURATION, &record->saturation},
    };
    for (const auto& s : shorts)
        Take(data, s.tag, EXIF_FORMAT_SHORT, readShort, s.field);

    ExifSRational brightness{record->brightnessNumerator, record->brightnessDenominator};
    Take(data, EXIF_TAG_BRIGHTNESS_VALUE, EXIF_FORMAT_SRATIONAL, exif_get_srational, &brightness);
    record->brightnessNumerator = brightness.numerator;
    record->brightnessDenominator = brightness.denominator;
    ExifRational zoom{record->digitalZoomNumerator, record->digitalZoomDenominator};
    Take(data, EXIF_TAG_DIGITAL_ZOOM_RATIO, EXIF_FORMAT_RATIONAL, exif_get_rational, &zoom);
    record->digitalZoomNumerator = zoom.numerator;
    record->digitalZoomDenominator = zoom.denominator;
    exif_data_unref(data);
    return true;
}
