/*
 * Loads one TIFF directory into memory, then answers lookups by tag and copies out values. ReadAt
 * takes the entry count and hands it to ReadEntries, which decodes the 12-byte entries, drops
 * those of invalid type and sorts the rest. GetValue and GetUnsigned find an entry by tag and pass
 * it to ReadValues, which copies a short value from the entry itself or seeks to a longer one. The
 * reads go through the borrowed reader and move its stream, even in const methods, and the reader
 * refuses them until it knows the byte order.
 */
#include "Ifd.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace exif {

namespace {

// An entry from its 12 bytes in the file; false when its type is invalid.
bool DecodeEntry(const TiffReader& reader, const unsigned char* raw, IfdEntry& entry)
{
    entry.tag = reader.Decode16(raw);
    entry.type = reader.Decode16(raw + 2);
    entry.count = reader.Decode32(raw + 4);
    if (!IsValidType(entry.type))
        return false;
    const unsigned char* field = raw + 8;
    // IsInline needs type and count, so both are decoded first. Three SHORTs take 6 bytes, so the
    // field is then an offset; offsets and single LONGs decode alike.
    if (!entry.IsInline() || entry.type == TiffLong || entry.type == TiffSLong) {
        entry.value = reader.Decode32(field);
    } else if (entry.type == TiffShort || entry.type == TiffSShort) {
        // Each half is decoded by itself so that a later plain copy gives host order: big-endian
        // bytes 00 05 00 00 become {5, 0}, where one 32-bit decode would put the 5 in the wrong
        // half on a little-endian host.
        const std::uint16_t pair[2] = {reader.Decode16(field), reader.Decode16(field + 2)};
        std::memcpy(&entry.value, pair, 4);
    } else {
        std::memcpy(&entry.value, field, 4);
    }
    return true;
}

}  // namespace

Status Ifd::ReadAt(std::uint32_t offset)
{
    // Entries once loaded are not replaced, so pointers from Find stay good while the directory
    // lives. A failed reading ends in Clear, after which another offset may be tried.
    if (count_ != 0)
        return status::wrongState;
    fileOffset_ = offset;
    Status s = reader_.SeekTo(offset);
    std::uint16_t stored = 0;
    if (s == status::ok)
        s = reader_.ReadShorts(1, &stored);
    if (s == status::ok && stored > kMaxEntries)
        s = status::notTiff;
    if (s == status::ok)
        s = ReadEntries(stored);
    if (s != status::ok)
        Clear();
    return s;
}

Status Ifd::ReadEntries(std::uint16_t stored)
{
    entries_.reset(new (std::nothrow) IfdEntry[stored]);
    if (!entries_)
        return status::outOfMemory;
    count_ = 0;
    constexpr std::uint16_t kBatch = 64;
    for (std::uint16_t done = 0; done < stored;) {
        // 130 entries are read as 64, 64 and 2.
        const std::uint16_t n = std::min<std::uint16_t>(kBatch, stored - done);
        // Zeroed each time: what a short read at the end does not fill stays 0.
        unsigned char raw[kBatch][12] = {};
        if (Status s = reader_.ReadBytes(12u * n, raw))
            return s;
        for (std::uint16_t i = 0; i < n; ++i) {
            // A rejected entry does not advance count_, so the next one overwrites its slot.
            // Entries left zero by a short read have type 0 and drop out here too.
            if (DecodeEntry(reader_, raw[i], entries_[count_]))
                ++count_;
        }
        done += n;
    }
    unsigned char next[4] = {};
    if (Status s = reader_.ReadBytes(sizeof next, next))
        return s;
    nextOffset_ = reader_.Decode32(next);
    auto byTag = [](const IfdEntry& a, const IfdEntry& b) { return a.tag < b.tag; };
    // The sort is stable, so of entries with the same tag the one first in the file stays first
    // and is the one Find returns.
    if (!std::is_sorted(entries_.get(), entries_.get() + count_, byTag))
        std::stable_sort(entries_.get(), entries_.get() + count_, byTag);
    return status::ok;
}

void Ifd::Clear()
{
    entries_.reset();
    count_ = 0;
    fileOffset_ = 0;
    nextOffset_ = 0;
}

const IfdEntry* Ifd::Find(std::uint16_t tag) const
{
    // Entries are sorted, so the search ends at the first larger tag.
    for (std::uint16_t i = 0; i < count_ && entries_[i].tag <= tag; ++i) {
        if (entries_[i].tag == tag)
            return &entries_[i];
    }
    return nullptr;
}

std::uint16_t Ifd::TypeOf(std::uint16_t tag) const
{
    // 0 is no valid type, so it can only mean that the tag is absent.
    const IfdEntry* entry = Find(tag);
    return entry ? entry->type : 0;
}

std::uint32_t Ifd::CountOf(std::uint16_t tag) const
{
    const IfdEntry* entry = Find(tag);
    return entry ? entry->count : 0;
}

const IfdEntry* Ifd::EntryAt(std::size_t index) const
{
    return index < count_ ? &entries_[index] : nullptr;
}

Status Ifd::GetValue(std::uint16_t tag, void* destination, std::size_t size) const
{
    const IfdEntry* entry = Find(tag);
    if (!entry)
        return status::tagAbsent;
    return ReadValues(*entry, entry->count, destination, size);
}

Status Ifd::ReadValues(const IfdEntry& entry, std::uint32_t count, void* destination,
                       std::size_t size) const
{
    if (!IsValidType(entry.type))
        return status::wrongType;
    count = std::min(count, entry.count);
    const std::uint64_t bytes = ValueBytes(entry.type, count);
    if (bytes > size)
        return status::bufferTooSmall;
    // The entry's full count decides where the value lies, not the count asked for: one SHORT out
    // of three is still read from the file.
    if (entry.IsInline()) {
        std::memcpy(destination, &entry.value, bytes);
        return status::ok;
    }
    // The sum is 64-bit: offset 0xFFFFFFF0 plus 32 bytes stays beyond any stream size instead of
    // wrapping to 16.
    if (entry.value + bytes > reader_.Stream().Size())
        return status::notTiff;
    if (Status s = reader_.SeekTo(entry.value))
        return s;
    switch (entry.type) {
    case TiffShort:
    case TiffSShort:
        return reader_.ReadShorts(count, destination);
    case TiffLong:
    case TiffSLong:
        return reader_.ReadLongs(count, destination);
    case TiffRational:
    case TiffSRational:
        return reader_.ReadRationals(count, destination);
    default:
        return reader_.ReadBytes(static_cast<std::uint32_t>(bytes), destination);
    }
}

Status Ifd::GetUnsigned(std::uint16_t tag, std::uint32_t* destination,
                        std::size_t elements) const
{
    const IfdEntry* entry = Find(tag);
    if (!entry)
        return status::tagAbsent;
    const std::size_t size = elements * sizeof(std::uint32_t);
    if (entry->type == TiffLong)
        return ReadValues(*entry, entry->count, destination, size);
    if (entry->type != TiffShort)
        return status::wrongType;
    // ReadValues checks only the bytes as stored: room for 2 elements is 8 bytes and would admit 4
    // SHORTs, which need 16 once widened.
    if (entry->count > elements)
        return status::bufferTooSmall;
    if (Status s = ReadValues(*entry, entry->count, destination, size))
        return s;
    // Widen in place, last first, so no short is overwritten before it is read.
    const auto* shorts = reinterpret_cast<const unsigned char*>(destination);
    // With shorts 5 and 7, i = 1 reads bytes 2-3 and writes bytes 4-7, then i = 0 reads bytes 0-1
    // and writes bytes 0-3.
    for (std::uint32_t i = entry->count; i-- > 0;) {
        std::uint16_t value;
        std::memcpy(&value, shorts + 2 * i, sizeof value);
        destination[i] = value;
    }
    return status::ok;
}

}  // namespace exif
