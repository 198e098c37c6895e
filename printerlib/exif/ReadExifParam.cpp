#include "ReadExifParam.h"

#include "ExifFile.h"
#include "FileStream.h"
#include "MemoryStream.h"

#include <cstring>

namespace exif {

namespace {

struct ParamField {
    std::uint16_t tag;
    std::uint16_t type;
    std::size_t offset;
};

// Field order is not tag order: the record's layout is fixed by its users.
constexpr ParamField kFields[] = {
    {0x9203, TiffSRational, offsetof(ExifParam, brightnessNumerator)},
    {0x9208, TiffShort, offsetof(ExifParam, lightSource)},
    {0x9209, TiffShort, offsetof(ExifParam, flash)},
    {0xA401, TiffShort, offsetof(ExifParam, customRendered)},
    {0xA402, TiffShort, offsetof(ExifParam, exposureMode)},
    {0xA403, TiffShort, offsetof(ExifParam, whiteBalance)},
    {0xA404, TiffRational, offsetof(ExifParam, digitalZoomNumerator)},
    {0xA405, TiffShort, offsetof(ExifParam, focalLengthIn35mmFilm)},
    {0xA406, TiffShort, offsetof(ExifParam, sceneCaptureType)},
    {0xA408, TiffShort, offsetof(ExifParam, contrast)},
    {0xA409, TiffShort, offsetof(ExifParam, saturation)},
    {0xA40A, TiffShort, offsetof(ExifParam, sharpness)},
    {0xA40C, TiffShort, offsetof(ExifParam, subjectDistanceRange)},
};

const ParamField* FieldFor(std::uint16_t tag)
{
    for (const ParamField& field : kFields) {
        if (field.tag == tag)
            return &field;
    }
    return nullptr;
}

// A digit gives its value, anything else 0.
int DigitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Exif 2.2 or later: "0220", "0221", "0230", "0300" qualify, "0210" does not.
bool VersionQualifies(const ExifFile& file)
{
    char version[4] = {};
    if (file.ExifVersion(version, sizeof version) != status::ok)
        return false;
    const int major = DigitValue(version[1]);
    const int minor = DigitValue(version[2]);
    return major > 2 || (major == 2 && minor > 1);
}

// Every tag is defined with one value; of an entry with more, the first counts.
void Fill(const Ifd& exifIfd, ExifParam& record)
{
    for (std::uint16_t i = 0; i < exifIfd.EntryCount(); ++i) {
        const IfdEntry& entry = *exifIfd.EntryAt(i);
        const ParamField* field = FieldFor(entry.tag);
        if (!field || entry.type != field->type || entry.count == 0)
            continue;
        unsigned char value[8] = {};
        const std::size_t size = TypeSize(entry.type);
        if (exifIfd.ReadValues(entry, 1, value, size) == status::ok)
            std::memcpy(reinterpret_cast<unsigned char*>(&record) + field->offset, value, size);
    }
}

// Identifies the file and tests its version while the identification lives;
// the directories it built are released on return.
bool IsExif22(ByteStream& stream, bool* jpeg)
{
    ExifFile file(stream);
    if (file.Identify() != status::ok || !VersionQualifies(file))
        return false;
    *jpeg = file.Kind() == FileKind::Jpeg;
    return true;
}

// The record from the second reading; a failed one leaves the record alone.
std::uint32_t RecordFrom(const ExifTree& tree, Status read, ExifParam* record)
{
    if (read == status::outOfMemory)
        return param_status::outOfMemory;
    if (read != status::ok)
        return param_status::unusable;
    ExifParam local = DefaultExifParam();
    Fill(*tree.ExifIfd(), local);
    *record = local;
    return param_status::ok;
}

}  // namespace

ExifParam DefaultExifParam()
{
    ExifParam record{};
    record.flash = 255;
    return record;
}

std::uint32_t ReadExifParam(ByteStream& stream, ExifParam* record)
{
    bool jpeg = false;
    if (!IsExif22(stream, &jpeg)) {
        *record = DefaultExifParam();
        return param_status::unusable;
    }
    // A fresh reader of the identified kind reads the file again from its start.
    if (jpeg) {
        ExifJpeg reader(stream);
        const Status read = reader.Parse();
        return RecordFrom(reader, read, record);
    }
    ExifTiff reader(stream);
    const Status read = reader.Read();
    return RecordFrom(reader, read, record);
}

std::uint32_t ReadExifParam(const char* path, ExifParam* record)
{
    FileStream file;
    if (file.Open(path, "rb") != status::ok)
        return param_status::cannotOpen;
    const std::uint32_t result = ReadExifParam(file, record);
    file.Close();
    return result;
}

std::uint32_t ReadExifParam(const void* data, std::size_t size, ExifParam* record)
{
    MemoryStream memory(data, size);
    return ReadExifParam(memory, record);
}

}  // namespace exif
