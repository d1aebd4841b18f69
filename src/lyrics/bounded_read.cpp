#include "lyrics/bounded_read.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace quillbox {
namespace {

// Reads started and not yet returned, the one in progress included. Trivially destructible, so
// a stranded thread that returns while the program ends still finds it.
std::atomic<int> running{0};

struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::optional<QByteArray> bytes;
};

} // namespace

std::optional<QByteArray> readWithin(ByteRead read, std::chrono::milliseconds bound) {
    // Counts the read this call is about to start; with the limit of stranded reads reached
    // (the reads of earlier calls still running), it starts none.
    if (running.fetch_add(1) >= kMaxStrandedReads) {
        running.fetch_sub(1);
        return std::nullopt;
    }
    auto answer = std::make_shared<Answer>();
    try {
        std::thread([answer, read = std::move(read)] {
            std::optional<QByteArray> bytes;
            try {
                bytes = read();
            } catch (...) {
                // Out of memory inside the read: no bytes.
            }
            {
                std::lock_guard lock(answer->mutex);
                answer->bytes = std::move(bytes);
                answer->done = true;
            }
            answer->ready.notify_all();
            running.fetch_sub(1);
        }).detach();
    } catch (const std::system_error &) {
        running.fetch_sub(1); // no thread to be had: no read
        return std::nullopt;
    }
    std::unique_lock lock(answer->mutex);
    if (!answer->ready.wait_for(lock, bound, [&] { return answer->done; }))
        return std::nullopt;
    return std::move(answer->bytes);
}

} // namespace quillbox
