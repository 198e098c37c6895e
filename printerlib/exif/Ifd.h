#pragma once

#include "IfdEntry.h"
#include "TiffReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace exif {

// One image file directory, held whole in memory and sorted by tag. Values
// longer than 4 bytes stay in the file until asked for. The reader is borrowed.
class Ifd {
public:
    static constexpr std::uint16_t kMaxEntries = 2048;

    explicit Ifd(TiffReader& reader) : reader_(reader) {}

    [[nodiscard]] Status ReadAt(std::uint32_t offset);

    const IfdEntry* Find(std::uint16_t tag) const;
    bool Has(std::uint16_t tag) const { return Find(tag) != nullptr; }
    std::uint16_t TypeOf(std::uint16_t tag) const;
    std::uint32_t CountOf(std::uint16_t tag) const;
    const IfdEntry* EntryAt(std::size_t index) const;
    std::uint16_t EntryCount() const { return count_; }
    std::uint32_t FileOffset() const { return fileOffset_; }
    std::uint32_t NextIfdOffset() const { return nextOffset_; }

    // All values of the tag, in host order; FLOAT and DOUBLE are copied as
    // stored, since no tag this library reads has them.
    [[nodiscard]] Status GetValue(std::uint16_t tag, void* destination, std::size_t size) const;
    // One SHORT or LONG value per element of `destination`, widened to 32 bits.
    [[nodiscard]] Status GetUnsigned(std::uint16_t tag, std::uint32_t* destination,
                                     std::size_t elements) const;
    // The first `count` values of an entry (at most its own count), as GetValue.
    [[nodiscard]] Status ReadValues(const IfdEntry& entry, std::uint32_t count,
                                    void* destination, std::size_t size) const;

private:
    Status ReadEntries(std::uint16_t stored);
    void Clear();

    TiffReader& reader_;
    std::uint32_t fileOffset_ = 0;
    std::uint16_t count_ = 0;
    std::unique_ptr<IfdEntry[]> entries_;
    std::uint32_t nextOffset_ = 0;
};

}  // namespace exif
