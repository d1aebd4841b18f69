// Long runs of the media service, watching the process's memory: open/play/close cycles on
// each file given, and long playback of one file, both with the silent sink and the tick's
// queries (a position and a length every 70 ms, as the player asks them).
//
//   quillbox_soak cycles N FILE...    N cycles per file; growth after a warm-up of 200
//   quillbox_soak play MINUTES FILE   plays in real time (the silent sink keeps the clock);
//                                     a sample a minute, the slope after the first minute
//
// Memory is the resident set (VmRSS of /proc/self/status) and the bytes malloc has handed out
// and not had back (mallinfo2), which shows growth without the allocator's own slack.

#include "platform/gst/gst_media_service.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <vector>

namespace {

using quillbox::GstMediaService;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpCycles = 200;
constexpr auto kTick = std::chrono::milliseconds(70);

struct Memory {
    long rssKb = 0;
    long heapKb = 0;
};

Memory memoryNow() {
    Memory m;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                m.rssKb = std::atol(line + 6);
        std::fclose(status);
    }
    m.heapKb = long(mallinfo2().uordblks / 1024);
    return m;
}

class Device {
public:
    Device(GstMediaService &service, const char *path)
        : service_(service), name_(QByteArray("\"") + path + '"') {}

    std::uint32_t send(const char *verb, const char *rest = "") {
        return service_.sendString(QByteArray(verb) + ' ' + name_ + rest, reply_, sizeof reply_);
    }
    long long status(const char *item) {
        send("status", item);
        return std::atoll(reply_);
    }
    // One tick of the player: where it is, and how long the media is.
    long long tick() {
        status(" length");
        return status(" position");
    }

private:
    GstMediaService &service_;
    QByteArray name_;
    char reply_[64] = {};
};

// Least-squares slope of y over x.
double slope(const std::vector<double> &x, const std::vector<double> &y) {
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

int cycles(int count, char **files, int fileCount) {
    GstMediaService service({.silentAudio = true, .videoWindows = false});
    std::printf("%-28s %8s %12s %12s %14s %14s\n", "file", "cycles", "rss growth", "heap growth",
                "rss per cycle", "heap per cycle");
    int failures = 0;
    for (int f = 0; f < fileCount; ++f) {
        Device device(service, files[f]);
        Memory before;
        const auto started = Clock::now();
        for (int i = 0; i < kWarmUpCycles + count; ++i) {
            if (i == kWarmUpCycles)
                before = memoryNow();
            if (device.send("open") != 0) {
                std::fprintf(stderr, "cannot open %s\n", files[f]);
                ++failures;
                break;
            }
            device.send("play");
            for (int t = 0; t < 3; ++t)
                device.tick();
            device.send("close");
        }
        const Memory after = memoryNow();
        const char *base = std::strrchr(files[f], '/');
        std::printf("%-28s %8d %9ld kB %9ld kB %11.2f kB %11.2f kB   (%.0f s)\n",
                    base ? base + 1 : files[f], count, after.rssKb - before.rssKb,
                    after.heapKb - before.heapKb, double(after.rssKb - before.rssKb) / count,
                    double(after.heapKb - before.heapKb) / count,
                    std::chrono::duration<double>(Clock::now() - started).count());
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}

int play(double minutes, const char *file) {
    GstMediaService service({.silentAudio = true, .videoWindows = false});
    Device device(service, file);
    if (device.send("open") != 0) {
        std::fprintf(stderr, "cannot open %s\n", file);
        return 1;
    }
    const long long length = device.status(" length");
    if (length < minutes * 60000) {
        std::fprintf(stderr, "%s lasts %lld ms, less than the %.1f minutes asked\n", file, length,
                     minutes);
        return 1;
    }
    device.send("play");
    const auto start = Clock::now();
    std::vector<double> at, rss, heap;
    std::printf("%8s %12s %10s %10s\n", "minute", "position ms", "rss kB", "heap kB");
    for (int minute = 0; minute <= int(minutes); ++minute) {
        const auto sampleAt = start + std::chrono::minutes(minute);
        auto next = Clock::now();
        long long position = 0;
        while (Clock::now() < sampleAt) {
            position = device.tick();
            next += kTick;
            std::this_thread::sleep_until(next);
        }
        const Memory m = memoryNow();
        std::printf("%8d %12lld %10ld %10ld\n", minute, position, m.rssKb, m.heapKb);
        std::fflush(stdout);
        if (minute >= 1) { // the first minute fills the pipeline's queues and pools
            at.push_back(minute);
            rss.push_back(double(m.rssKb));
            heap.push_back(double(m.heapKb));
        }
    }
    device.send("close");
    if (at.size() >= 2)
        std::printf("slope after the first minute: rss %.1f kB/min, heap %.1f kB/min; "
                    "an hour at that rate: rss %.0f kB, heap %.0f kB\n",
                    slope(at, rss), slope(at, heap), 60 * slope(at, rss), 60 * slope(at, heap));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && std::strcmp(argv[1], "cycles") == 0)
        return cycles(std::atoi(argv[2]), argv + 3, argc - 3);
    if (argc == 4 && std::strcmp(argv[1], "play") == 0)
        return play(std::atof(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: %s cycles N FILE... | play MINUTES FILE\n", argv[0]);
    return 2;
}
