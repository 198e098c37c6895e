#pragma once

#include "ByteStream.h"

namespace exif {

// A view of another stream whose position 0 lies at `base` in it. It runs to
// the end of the inner stream. The inner stream is borrowed and must outlive it.
class WindowStream final : public ByteStream {
public:
    WindowStream(ByteStream& inner, std::uint32_t base) : inner_(inner), base_(base) {}

    Status Read(std::uint32_t count, void* destination) override;
    Status Write(std::uint32_t count, const void* source) override;
    std::uint32_t Tell() override;
    Status Seek(std::uint32_t position) override;
    std::uint32_t Size() override;
    Status SeekEnd() override;

private:
    ByteStream& inner_;
    std::uint32_t base_;
};

}  // namespace exif
