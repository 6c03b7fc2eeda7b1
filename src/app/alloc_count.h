#pragma once
// Heap allocations counted by the taxi binary's own operator new (main.cpp): calls and bytes since
// the process started. Other programs that link the app library (the tests) count nothing.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace app {

struct AllocTally {
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
    AllocTally operator-(const AllocTally& o) const { return {calls - o.calls, bytes - o.bytes}; }
};

namespace alloc_count {
// Written by the counting operator new; relaxed, since only totals between two frames are read.
inline std::atomic<std::uint64_t> calls{0};
inline std::atomic<std::uint64_t> bytes{0};
// Set once by the binary that replaces operator new.
inline std::atomic<bool> counting{false};

inline void Note(std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
}
}  // namespace alloc_count

// Whether this program counts its allocations at all.
inline bool AllocationsCounted() {
    return alloc_count::counting.load(std::memory_order_relaxed);
}
inline AllocTally AllocationsSoFar() {
    return {alloc_count::calls.load(std::memory_order_relaxed),
            alloc_count::bytes.load(std::memory_order_relaxed)};
}

}  // namespace app
