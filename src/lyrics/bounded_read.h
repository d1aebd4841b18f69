#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>
#include <optional>

namespace quillbox {

// The bytes a read gives, or nothing when it gives none.
using ByteRead = std::function<std::optional<QByteArray>()>;

// Runs `read` on a thread of its own and waits at most `bound` for it: nothing when it has not
// answered by then. A file on a network or FUSE file system that stops answering blocks its
// stat, open or read for as long as the server likes, and the caller (the window's thread)
// must not wait that long.
//
// A read that outlives its wait is left to finish on its own: its thread is detached and owns
// everything it touches (the read and a small shared state), so it neither writes into the
// caller's data nor keeps the program from ending; the kernel ends it with the process. At most
// kMaxStrandedReads such reads may be outstanding at once; while that many are, further reads
// are not started and give nothing at once, so a dead file system costs a few threads, never
// one per media opened.
std::optional<QByteArray> readWithin(ByteRead read, std::chrono::milliseconds bound);

inline constexpr int kMaxStrandedReads = 4;

} // namespace quillbox
