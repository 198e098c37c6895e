#pragma once

#include "ByteStream.h"

#include <array>
#include <cstdio>
#include <optional>

namespace exif {

// A file read through the C runtime's files. The owner closes it; the
// destructor closes a file left open.
//
// Parsers make many small reads and seeks in a few places of a file, and
// read them twice, while the runtime turns every seek into a system call. So
// the stream keeps its own position and a few blocks of the file: a seek
// only moves the position, and a read is served from the blocks; the least
// recently used one is refilled (seek and read) when a read falls outside
// them all. The size is taken when the file opens and kept until a write.
class FileStream final : public ByteStream {
public:
    static constexpr std::uint32_t kBlockSize = 8192;
    static constexpr std::size_t kBlocks = 3;

    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    ~FileStream() override;

    [[nodiscard]] Status Open(const char* path, const char* mode);
    Status Close();

    Status Read(std::uint32_t count, void* destination) override;
    Status Write(std::uint32_t count, const void* source) override;
    std::uint32_t Tell() override { return position_; }
    Status Seek(std::uint32_t position) override;
    std::uint32_t Size() override;
    Status SeekEnd() override;

private:
    struct Block {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        std::uint32_t lastUse = 0;
        std::array<unsigned char, kBlockSize> bytes;
    };

    Status ReadDirect(std::uint32_t count, unsigned char* destination, std::uint32_t* got);
    Status BlockAtPosition(Block** block);
    Status SeekFile(std::uint32_t position);
    void DropBlocks();

    std::FILE* file_ = nullptr;
    std::uint32_t position_ = 0;
    std::uint32_t filePosition_ = 0;  // the runtime's, to seek only when it differs
    std::optional<std::uint32_t> size_;
    std::array<Block, kBlocks> blocks_;
    std::uint32_t uses_ = 0;
};

}  // namespace exif
