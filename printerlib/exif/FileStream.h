#pragma once

#include "ByteStream.h"

#include <cstdio>

namespace exif {

// A file read through the C runtime's buffered files. The owner closes it;
// the destructor closes a file left open.
class FileStream final : public ByteStream {
public:
    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    ~FileStream() override;

    [[nodiscard]] Status Open(const char* path, const char* mode);
    Status Close();

    Status Read(std::uint32_t count, void* destination) override;
    Status Write(std::uint32_t count, const void* source) override;
    std::uint32_t Tell() override;
    Status Seek(std::uint32_t position) override;
    std::uint32_t Size() override;
    Status SeekEnd() override;

private:
    std::FILE* file_ = nullptr;
};

}  // namespace exif
