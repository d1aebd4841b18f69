#include "allocation_counter.h"

#include <atomic>
#include <cstddef>

// glibc's own allocator under its internal names: the replacements below count, then pass on.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
}

namespace {

std::atomic<std::uint64_t> allocations{0};

void count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

std::uint64_t quillbox::bench::allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

extern "C" {

void *malloc(std::size_t size) {
    count();
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size) {
    ::count();
    return __libc_calloc(count, size);
}

void *realloc(void *block, std::size_t size) {
    count();
    return __libc_realloc(block, size);
}

} // extern "C"
