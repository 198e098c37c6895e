#pragma once

#include "MV820API.h"

#include <cstddef>

namespace mv820 {

// A global memory block locked for the lifetime of this object.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : block_(block), bytes_(GlobalLock(block)) {}
    ~LockedBlock()
    {
        if (bytes_)
            GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    explicit operator bool() const { return bytes_ != nullptr; }
    size_t size() const { return GlobalSize(block_); }
    // The packed DIB's header, when the block is large enough to hold one.
    BITMAPINFOHEADER* header() const
    {
        return bytes_ && size() >= sizeof(BITMAPINFOHEADER) ? static_cast<BITMAPINFOHEADER*>(bytes_)
                                                            : nullptr;
    }

private:
    HGLOBAL block_;
    void* bytes_;
};

} // namespace mv820
