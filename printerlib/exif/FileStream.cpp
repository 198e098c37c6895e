#include "FileStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

namespace exif {

namespace {

// Positions beyond 32 bits are pinned to the largest one.
std::uint32_t Position32(off_t position)
{
    if (position < 0)
        return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(position, UINT32_MAX));
}

Status RuntimeStatus(int result)
{
    return result == 0 ? status::ok : status::streamFailure;
}

}  // namespace

FileStream::~FileStream()
{
    Close();
}

Status FileStream::Open(const char* path, const char* mode)
{
    if (file_)
        return status::streamFailure;
    file_ = std::fopen(path, mode);
    if (!file_)
        return status::streamFailure;
    // A directory opens on Linux but is no file to read.
    struct stat info {};
    if (fstat(fileno(file_), &info) != 0 || S_ISDIR(info.st_mode)) {
        Close();
        return status::streamFailure;
    }
    return status::ok;
}

Status FileStream::Close()
{
    if (!file_)
        return status::ok;
    const int result = std::fclose(file_);
    file_ = nullptr;
    return RuntimeStatus(result);
}

Status FileStream::Read(std::uint32_t count, void* destination)
{
    if (!file_)
        return status::streamFailure;
    std::fread(destination, 1, count, file_);
    return RuntimeStatus(std::ferror(file_));
}

Status FileStream::Write(std::uint32_t count, const void* source)
{
    if (!file_)
        return status::streamFailure;
    std::fwrite(source, 1, count, file_);
    return RuntimeStatus(std::ferror(file_));
}

std::uint32_t FileStream::Tell()
{
    return file_ ? Position32(ftello(file_)) : 0;
}

Status FileStream::Seek(std::uint32_t position)
{
    if (!file_)
        return status::streamFailure;
    return RuntimeStatus(fseeko(file_, static_cast<off_t>(position), SEEK_SET));
}

std::uint32_t FileStream::Size()
{
    if (!file_)
        return 0;
    const off_t here = ftello(file_);
    if (here < 0 || fseeko(file_, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return Position32(end);
}

Status FileStream::SeekEnd()
{
    if (!file_)
        return status::streamFailure;
    return RuntimeStatus(fseeko(file_, 0, SEEK_END));
}

}  // namespace exif
