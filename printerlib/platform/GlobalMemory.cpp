// Global memory blocks behind opaque handles. Handles are numbers, never
// addresses, and are not reused, so a stale or made-up handle only misses the
// table.

#include "MV820API.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// Invariant: `freed` is true only while `locks` is above 0. A block freed with no lock held leaves
// the table at once, and one freed under a lock leaves at the unlock that brings `locks` to 0.
struct Block {
    std::unique_ptr<std::byte[]> bytes;
    size_t size = 0;
    int locks = 0;
    bool freed = false; // freed while locked: released at the last unlock
};

class BlockTable {
public:
    HGLOBAL add(size_t size)
    {
        // The trailing `()` zeroes the block, and nothrow turns a failed allocation into a null
        // handle. Both happen before the mutex is taken, so a large picture does not hold up other
        // threads.
        std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[size]());
        if (!bytes)
            return nullptr;
        std::lock_guard lock(mutex_);
        // Incremented before use, so the first identifier is 1 and no block gets the null handle,
        // which means failure to callers.
        const uintptr_t id = ++lastId_;
        blocks_.emplace(id, Block{std::move(bytes), size});
        return handleOf(id);
    }

    void* lock(HGLOBAL handle)
    {
        std::lock_guard lock(mutex_);
        Block* block = live(handle);
        if (!block)
            return nullptr;
        ++block->locks;
        return block->bytes.get();
    }

    // Returns the locks still held. An unknown handle or an unlocked block also gives 0. It
    // searches the table itself because live() hides freed blocks, and those still need their last
    // unlock: after two locks and a free, the unlocks return 1, then 0 and erase the block.
    int unlock(HGLOBAL handle)
    {
        std::lock_guard lock(mutex_);
        auto it = blocks_.find(idOf(handle));
        if (it == blocks_.end() || it->second.locks == 0)
            return 0;
        const int left = --it->second.locks;
        if (left == 0 && it->second.freed)
            blocks_.erase(it);
        return left;
    }

    bool free(HGLOBAL handle)
    {
        std::lock_guard lock(mutex_);
        auto it = blocks_.find(idOf(handle));
        if (it == blocks_.end() || it->second.freed)
            return false;
        if (it->second.locks > 0)
            it->second.freed = true;
        else
            blocks_.erase(it);
        return true;
    }

    size_t size(HGLOBAL handle)
    {
        std::lock_guard lock(mutex_);
        const Block* block = live(handle);
        return block ? block->size : 0;
    }

private:
    static uintptr_t idOf(HGLOBAL handle) { return reinterpret_cast<uintptr_t>(handle); }
    static HGLOBAL handleOf(uintptr_t id) { return reinterpret_cast<HGLOBAL>(id); }

    // Called with mutex_ held; the pointer is good only until the entry is erased.
    Block* live(HGLOBAL handle)
    {
        auto it = blocks_.find(idOf(handle));
        return it == blocks_.end() || it->second.freed ? nullptr : &it->second;
    }

    std::mutex mutex_;
    std::unordered_map<uintptr_t, Block> blocks_;
    uintptr_t lastId_ = 0;
};

// Never destroyed: a job still running at exit reads its image.
BlockTable& table()
{
    static BlockTable& instance = *new BlockTable;
    return instance;
}

} // namespace

extern "C" {

MV820_EXPORT HGLOBAL GlobalAlloc(uint32_t /*flags*/, size_t bytes)
{
    return bytes == 0 ? nullptr : table().add(bytes);
}

MV820_EXPORT void* GlobalLock(HGLOBAL block) { return table().lock(block); }

MV820_EXPORT int GlobalUnlock(HGLOBAL block) { return table().unlock(block); }

// Null means success; a handle that is unknown or already freed comes back unchanged.
MV820_EXPORT HGLOBAL GlobalFree(HGLOBAL block) { return table().free(block) ? nullptr : block; }

MV820_EXPORT size_t GlobalSize(HGLOBAL block) { return table().size(block); }

} // extern "C"
