#pragma once

#include <cstdint>

namespace quillbox::bench {

// Heap blocks allocated in this process so far, by any thread: the benchmark programs replace
// malloc, calloc and realloc (Qt's containers, GLib and operator new all come through them).
std::uint64_t allocationCount();

} // namespace quillbox::bench
