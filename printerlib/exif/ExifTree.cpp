/*
 * Builds the set of directories of one TIFF structure, starting from its header and following
 * offsets from parent to child. The 0th and Exif directories are required, while the others may be
 * absent. ReadTree is all or nothing: it empties the tree before reading and again after a
 * failure.
 */
#include "ExifTree.h"

#include "ExifTags.h"

#include <new>

namespace exif {

namespace {

// The offset a pointer tag holds, when it is one LONG that can be read.
bool PointerIn(const Ifd& ifd, std::uint16_t tag, std::uint32_t* offset)
{
    const IfdEntry* entry = ifd.Find(tag);
    return entry && entry->type == TiffLong && entry->count == 1 &&
           ifd.ReadValues(*entry, 1, offset, sizeof *offset) == status::ok;
}

}  // namespace

Status ExifTree::ReadTree(TiffReader& reader)
{
    FreeAll();
    const Status s = ReadDirectories(reader);
    if (s != status::ok)
        FreeAll();
    return s;
}

void ExifTree::FreeAll()
{
    for (auto& directory : directories_)
        directory.reset();
}

Status ExifTree::ReadDirectories(TiffReader& reader)
{
    if (Status s = reader.ReadHeader())
        return s;
    if (Status s = ReadDirectory(Directory::Zeroth, reader, reader.FirstIfdOffset(),
                                 status::outOfMemory))
        return s;

    std::uint32_t exifOffset = 0;
    // ZerothIfd cannot be null here, since ReadDirectory has just succeeded in storing it.
    if (!PointerIn(*ZerothIfd(), tag::ExifIfdPointer, &exifOffset))
        return status::noExif;
    // A damaged Exif directory counts as a missing one, which makes ExifFile end identification
    // with its jpegWithoutExif or tiffWithoutExif status.
    if (Status s = ReadDirectory(Directory::Exif, reader, exifOffset, status::outOfMemory))
        return s == status::outOfMemory ? s : status::noExif;

    if (Status s = ReadSubDirectory(Directory::Interoperability, reader, ExifIfd(),
                                    tag::InteroperabilityIfdPointer))
        return s;
    // Zero means that no directory follows. A failure to read this one is returned unchanged, not
    // turned into noExif.
    if (const std::uint32_t next = ZerothIfd()->NextIfdOffset(); next != 0) {
        if (Status s = ReadDirectory(Directory::First, reader, next, status::outOfMemory))
            return s;
    }
    if (Status s = ReadSubDirectory(Directory::Gps, reader, ZerothIfd(), tag::GpsInfoIfdPointer))
        return s;
    // Without a 1st directory FirstIfd is null, and this call and the next return ok.
    if (Status s = ReadSubDirectory(Directory::FirstExif, reader, FirstIfd(),
                                    tag::ExifIfdPointer))
        return s;
    return ReadSubDirectory(Directory::FirstGps, reader, FirstIfd(), tag::GpsInfoIfdPointer);
}

Status ExifTree::ReadDirectory(Directory directory, TiffReader& reader, std::uint32_t offset,
                               Status unallocated)
{
    std::unique_ptr<Ifd> ifd(new (std::nothrow) Ifd(reader));
    if (!ifd)
        return unallocated;
    if (Status s = ifd->ReadAt(offset))
        return s;
    // Stored only after ReadAt succeeds, so a slot never holds a half-read directory.
    directories_[Index(directory)] = std::move(ifd);
    return status::ok;
}

// An optional directory: read when its pointer is a readable LONG; any failure
// to read it is 1100, except that running out of memory stays 1002.
Status ExifTree::ReadSubDirectory(Directory directory, TiffReader& reader, const Ifd* parent,
                                  std::uint16_t pointerTag)
{
    std::uint32_t offset = 0;
    if (!parent || !PointerIn(*parent, pointerTag, &offset))
        return status::ok;
    // The last argument makes a failed allocation of the Ifd itself report noExif; an outOfMemory
    // coming from ReadAt is passed on.
    const Status s = ReadDirectory(directory, reader, offset, status::noExif);
    return s == status::ok || s == status::outOfMemory ? s : status::noExif;
}

}  // namespace exif
