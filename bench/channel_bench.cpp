// One status query as the tick makes it, through the command channel into a service that
// parses the command with the vocabulary and writes its digits as the GStreamer service does,
// with no playback behind it: what the player's own side of a query costs, in time and in
// heap allocations (the counter "allocations/query").

#include "allocation_counter.h"

#include "media/command_vocabulary.h"
#include "media/media_channel.h"

#include <benchmark/benchmark.h>
#include <charconv>

namespace {

using quillbox::MediaChannel;
using quillbox::MediaService;

class DigitsService : public MediaService {
public:
    std::uint32_t sendString(const QByteArray &command, char *reply, int replyLength) override {
        reply[0] = '\0';
        const quillbox::ParsedCommand parsed = quillbox::parseMediaCommand(command);
        if (parsed.result != Ok)
            return parsed.result;
        position_ += 70;
        const auto [end, error] = std::to_chars(reply, reply + replyLength - 1, position_);
        *end = '\0';
        return Ok;
    }

private:
    std::int64_t position_ = 0;
};

void BM_StatusQuery(benchmark::State &state) {
    DigitsService service;
    MediaChannel channel(service);
    channel.deviceName = quillbox::deviceNameFor(QStringLiteral("/home/user/Music/a song.mp3"));
    channel.position(); // the first query composes the device's status commands
    const std::uint64_t before = quillbox::bench::allocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(channel.position());
    state.counters["allocations/query"] = benchmark::Counter(
        double(quillbox::bench::allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_StatusQuery);

} // namespace

BENCHMARK_MAIN();
