// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for nodes. Every node is made and freed through here (Node's own operator new and
// delete): blocks of one size class come one after another out of large chunks, each block
// starting on a cache line, and a freed block goes on its class's free list for the next node
// of that size.
//
// Why: the tree's lists are walked in the order nodes were made, and the nodes of one kind (the
// timers, the animation players, the units' limbs) then lie side by side, in the same order, so
// that a step over ten thousand units reads memory in a stream rather than all over the heap;
// and a node's first cache line (see Node) is a whole line. Chunks are kept for the life of the
// process and reused; like the slot table, this is for the thread that runs the scene tree.

#include <cstddef>
#include <vector>

namespace engine {

class NodePool {
public:
    static constexpr std::size_t kLine = 64;         // blocks start on a cache line
    static constexpr std::size_t kLargest = 4096;    // larger nodes come from the heap
    static constexpr std::size_t kChunk = 64 * 1024;  // bytes taken from the heap at a time

    static void* allocate(std::size_t size);
    static void release(void* p, std::size_t size) noexcept;

    // Blocks handed out and not yet released, and bytes held in chunks (for the benchmarks).
    static std::size_t blocks_in_use();
    static std::size_t bytes_reserved();
};

// For what a node keeps beside it and reads every step (an animation's tracks, a walker's
// corners): out of the same pool, so that it too lies in the order the nodes were made.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(NodePool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { NodePool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const { return true; }
};

template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace engine
