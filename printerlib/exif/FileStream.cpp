/*
 * Serves reads of a file from three cached blocks, with large reads going straight to the runtime.
 * Two positions are kept apart: position_ is where the caller stands, filePosition_ is where the
 * runtime's file stands, and SeekFile brings the second to the first before file access. Read asks
 * BlockAtPosition for a block, which refills the least recently used one through ReadDirect when
 * none fits. Writing and closing drop the blocks and the known size.
 */
#include "FileStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace exif {

namespace {

Status RuntimeStatus(int result)
{
    return result == 0 ? status::ok : status::streamFailure;
}

}  // namespace

FileStream::~FileStream()
{
    // The close status is lost here; an owner who needs it calls Close first.
    Close();
}

Status FileStream::Open(const char* path, const char* mode)
{
    // A stream already open refuses and keeps its current file.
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
    // The block is the buffer; a second one in the runtime would only copy.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    position_ = 0;
    filePosition_ = 0;
    // Sizes over 32 bits are clamped, so a 5 GiB file counts as UINT32_MAX bytes. For anything but
    // a regular file size_ stays empty and Size finds the end by seeking.
    if (S_ISREG(info.st_mode))
        size_ = static_cast<std::uint32_t>(std::clamp<off_t>(info.st_size, 0, UINT32_MAX));
    return status::ok;
}

Status FileStream::Close()
{
    if (!file_)
        return status::ok;
    const int result = std::fclose(file_);
    // Cleared whatever fclose returned, because the FILE must not be used after it even on
    // failure.
    file_ = nullptr;
    size_.reset();
    DropBlocks();
    return RuntimeStatus(result);
}

// A read past the end is short: the bytes not read keep their values.
Status FileStream::Read(std::uint32_t count, void* destination)
{
    if (!file_)
        return status::streamFailure;
    auto* out = static_cast<unsigned char*>(destination);
    if (count > kBlockSize) {
        std::uint32_t got = 0;
        // got is dropped because a short read is no failure.
        return ReadDirect(count, out, &got);
    }
    while (count > 0) {
        Block* block = nullptr;
        if (Status s = BlockAtPosition(&block))
            return s;
        if (!block)
            break;  // at the end
        const std::uint32_t offset = position_ - block->start;
        // A read may cross blocks: at position 8190 in a block of 8192 bytes from 0, a read of 4
        // copies 2 bytes, then the next round fetches a block from 8192 for the other 2.
        const std::uint32_t n = std::min(count, block->length - offset);
        std::memcpy(out, block->bytes.data() + offset, n);
        out += n;
        count -= n;
        position_ += n;
    }
    return status::ok;
}

// The block holding the position, filled from there if none does; none at the end.
Status FileStream::BlockAtPosition(Block** found)
{
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
        // The first test keeps the unsigned subtraction from wrapping; a dropped block has length
        // 0 and never matches.
        if (position_ >= block.start && position_ - block.start < block.length) {
            block.lastUse = ++uses_;
            *found = &block;
            return status::ok;
        }
        if (block.lastUse < oldest->lastUse)
            oldest = &block;
    }
    const std::uint32_t start = position_;
    const std::uint32_t size = Size();
    if (start >= size)
        return status::ok;
    std::uint32_t got = 0;
    oldest->length = 0;
    const Status s = ReadDirect(std::min(kBlockSize, size - start), oldest->bytes.data(), &got);
    // ReadDirect moved the position past the bytes it got. It is put back because Read advances it
    // itself as it copies.
    position_ = start;
    oldest->start = start;
    oldest->length = got;
    oldest->lastUse = ++uses_;
    *found = got > 0 ? oldest : nullptr;
    return s;
}

Status FileStream::ReadDirect(std::uint32_t count, unsigned char* destination, std::uint32_t* got)
{
    *got = 0;
    if (Status s = SeekFile(position_))
        return s;
    *got = static_cast<std::uint32_t>(std::fread(destination, 1, count, file_));
    position_ += *got;
    filePosition_ = position_;
    return RuntimeStatus(std::ferror(file_));
}

Status FileStream::Write(std::uint32_t count, const void* source)
{
    if (!file_)
        return status::streamFailure;
    // The cached bytes may be the ones being replaced, and the file may grow, so both blocks and
    // size are given up before the write.
    DropBlocks();
    size_.reset();
    if (Status s = SeekFile(position_))
        return s;
    position_ += static_cast<std::uint32_t>(std::fwrite(source, 1, count, file_));
    filePosition_ = position_;
    return RuntimeStatus(std::ferror(file_));
}

Status FileStream::SeekFile(std::uint32_t position)
{
    // Reads that follow one another in the file need no seek, as ReadDirect leaves filePosition_
    // at the end of the last one.
    if (position == filePosition_)
        return status::ok;
    if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0)
        return status::streamFailure;
    filePosition_ = position;
    return status::ok;
}

void FileStream::DropBlocks()
{
    // Zero length is enough to make a block unmatched; its bytes and lastUse may stay.
    for (Block& block : blocks_)
        block.length = 0;
}

// Only moves the position; the runtime seeks when a read needs the file.
Status FileStream::Seek(std::uint32_t position)
{
    if (!file_)
        return status::streamFailure;
    // A position past the end is accepted; a small read there finds no block and copies nothing.
    position_ = position;
    return status::ok;
}

std::uint32_t FileStream::Size()
{
    if (!file_)
        return 0;
    if (!size_) {
        // On failure size_ stays empty, so the next call tries again.
        if (fseeko(file_, 0, SEEK_END) != 0)
            return 0;
        const off_t end = ftello(file_);
        // The seek moved the runtime's file, so that is recorded; position_ is untouched and the
        // caller keeps its place.
        filePosition_ = static_cast<std::uint32_t>(std::clamp<off_t>(end, 0, UINT32_MAX));
        size_ = filePosition_;
    }
    return *size_;
}

Status FileStream::SeekEnd()
{
    return Seek(Size());
}

}  // namespace exif
