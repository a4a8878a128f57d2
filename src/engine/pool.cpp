// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pool.hpp"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ATALAYA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ATALAYA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ATALAYA_POISON(p, n) ((void)(p), (void)(n))
#define ATALAYA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;  // blocks given back, the last one first
    char* next = nullptr;       // the untouched rest of the newest chunk
    char* end = nullptr;
};

// Constant-initialised and with nothing to destroy, so that nodes may be made and freed at any
// moment of the program's start and end (as the slot table).
struct Pools {
    SizeClass classes[NodePool::kLargest / NodePool::kLine];
    std::size_t in_use = 0;
    std::size_t reserved = 0;
    char* region = nullptr;  // what is left of the newest region that chunks are cut from
    char* region_end = nullptr;
};
constinit Pools pools;

// Chunks are cut from regions of 2 MB on a 2 MB boundary, which Linux may back with one huge
// page each: a walk over ten thousand units then costs a handful of TLB entries, not thousands.
constexpr std::size_t kRegion = 2 * 1024 * 1024;

char* new_chunk() {
    if (pools.region == pools.region_end) {
        char* r = nullptr;
#if defined(__linux__)
        void* m = mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            // Keep the aligned 2 MB inside, give the rest back.
            char* base = static_cast<char*>(m);
            r = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + kRegion - 1) & ~(kRegion - 1));
            if (r > base) munmap(base, static_cast<std::size_t>(r - base));
            if (r + kRegion < base + 2 * kRegion) munmap(r + kRegion, static_cast<std::size_t>(base + 2 * kRegion - (r + kRegion)));
            madvise(r, kRegion, MADV_HUGEPAGE);
        }
#endif
        if (!r) r = static_cast<char*>(::operator new(kRegion, std::align_val_t{NodePool::kLine}));
        pools.region = r;
        pools.region_end = r + kRegion;
        pools.reserved += kRegion;
    }
    char* c = pools.region;
    pools.region += NodePool::kChunk;
    return c;
}

std::size_t block_of(std::size_t size) { return (size + NodePool::kLine - 1) / NodePool::kLine * NodePool::kLine; }

}  // namespace

void* NodePool::allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t block = block_of(size);
    SizeClass& c = pools.classes[block / kLine - 1];
    ++pools.in_use;
    if (FreeBlock* f = c.free) {
        ATALAYA_UNPOISON(f, block);
        c.free = f->next;
        return f;
    }
    if (static_cast<std::size_t>(c.end - c.next) < block) {
        // A new chunk; whatever the last one had left over (less than a block) is not used.
        c.next = new_chunk();
        c.end = c.next + kChunk / block * block;
        ATALAYA_POISON(c.next, kChunk);
    }
    void* p = c.next;
    c.next += block;
    ATALAYA_UNPOISON(p, block);
    return p;
}

void NodePool::release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p, size);
        return;
    }
    const std::size_t block = block_of(size);
    SizeClass& c = pools.classes[block / kLine - 1];
    auto* f = static_cast<FreeBlock*>(p);
    f->next = c.free;
    c.free = f;
    --pools.in_use;
    ATALAYA_POISON(p, block);  // a node read after its free is caught in the sanitizer builds
}

std::size_t NodePool::blocks_in_use() { return pools.in_use; }
std::size_t NodePool::bytes_reserved() { return pools.reserved; }

}  // namespace engine
