// Long runs watching the process's memory: open/play/close cycles of each file given, on the
// media service alone or on the real windows, and long playback of one file.
//
//   quillbox_soak cycles N FILE...    the service alone (silent sink, no video window): open,
//                                     play, three ticks' queries, close
//   quillbox_soak windows N FILE...   the player as the program builds it (control window,
//                                     video window, media controls, Player on the real service
//                                     and its real sinks) under an X display: each file opened
//                                     through the Player, three ticks of 70 ms played (the
//                                     window's own timers run), then a video ended as Esc ends
//                                     it and audio left to the next open. soak_windows.sh runs
//                                     it on a private X server (xvfb-run -a -s "-noreset -screen
//                                     0 1280x1024x24"), session bus and sound server.
//   quillbox_soak play MINUTES FILE   plays in real time (the silent sink keeps the clock);
//                                     a sample a minute, the slope after the first minute
//
// Before N, --warm-up=W changes the warm-up's cycles and --tick-ms=M the tick's length.
//
// Cycles run a warm-up of 200 first (pools, caches and plugins fill up), then N measured ones.
// Memory is the resident set (VmRSS of /proc/self/status), the same after malloc has handed its
// free pages back (malloc_trim), which tells the allocator's slack from memory still held, and
// the bytes malloc has handed out and not had back (mallinfo2, every arena and mmapped block).
// Open descriptors and threads are counted too: a growth there is a leak of its own kind.

#include "control_window/control_window.h"
#include "media/media_channel.h"
#include "media_controls/mpris_player.h"
#include "media_controls/mpris_service.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/key_codes.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/program_lifetime.h"
#include "platform/desktop/screen_metrics.h"
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/text_measure.h"
#include "platform/gst/gst_media_service.h"
#include "platform/gst/gst_warm_up.h"
#include "player/player.h"

#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace quillbox;
using Clock = std::chrono::steady_clock;

int warmUpCycles = 200;
constexpr auto kTick = std::chrono::milliseconds(70);
constexpr int kTicksPerCycle = 3;

long statusKb(const char *field) {
    long value = 0;
    const std::size_t length = std::strlen(field);
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':')
                value = std::atol(line + length + 1);
        std::fclose(status);
    }
    return value;
}

int openDescriptors() {
    int count = 0;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (const dirent *entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count - 1; // the listing's own
}

struct Memory {
    long rssKb = 0;
    long trimmedRssKb = 0;
    long heapKb = 0;
    int descriptors = 0;
    long threads = 0;
};

// Trims last: the figures before it are what the process holds as it runs.
Memory memoryNow() {
    Memory m;
    m.rssKb = statusKb("VmRSS");
    const struct mallinfo2 info = mallinfo2();
    m.heapKb = long((info.uordblks + info.hblkhd) / 1024);
    m.descriptors = openDescriptors();
    m.threads = statusKb("Threads");
    malloc_trim(0);
    m.trimmedRssKb = statusKb("VmRSS");
    return m;
}

const char *baseName(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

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

void printHeader() {
    std::printf("%-12s %6s | %-32s | %-21s | %-21s | %4s %4s %6s\n", "", "", "resident (kB)",
                "resident trimmed (kB)", "heap in use (kB)", "fds", "thr", "");
    std::printf("%-12s %6s | %10s %10s %10s | %10s %10s | %10s %10s | %4s %4s %6s\n", "file",
                "cycles", "growth", "per 1000", "fit/1000", "growth", "per 1000", "growth",
                "per 1000", "+", "+", "s");
}

// Runs warm-up and counted cycles of one file and prints its line; false when a cycle fails.
// Besides the two ends, the resident set is sampled twenty times on the way (untrimmed, so the
// samples leave the allocator as it is): the slope of a line through them ("fit") is less at the
// mercy of where the last cycle left the allocator than the difference of the ends.
bool soakOne(const char *file, int count, const std::function<bool()> &cycle) {
    Memory before;
    const auto started = Clock::now();
    const int sampleEvery = std::max(1, count / 20);
    std::vector<double> at, rss;
    for (int i = 0; i < warmUpCycles + count; ++i) {
        if (i == warmUpCycles)
            before = memoryNow();
        if (i >= warmUpCycles && (i - warmUpCycles) % sampleEvery == 0) {
            at.push_back(i - warmUpCycles);
            // The first is from before the trim, as all the others are.
            rss.push_back(double(i == warmUpCycles ? before.rssKb : statusKb("VmRSS")));
        }
        if (!cycle()) {
            std::fprintf(stderr, "cycle %d of %s failed\n", i, file);
            return false;
        }
    }
    const Memory after = memoryNow();
    const auto per1000 = [count](long kb) { return double(kb) * 1000.0 / count; };
    at.push_back(count);
    rss.push_back(double(after.rssKb));
    std::printf("%-12s %6d | %10ld %10.0f %10.0f | %10ld %10.0f | %10ld %10.0f | %4d %4ld %6.0f\n",
                baseName(file), count, after.rssKb - before.rssKb,
                per1000(after.rssKb - before.rssKb), 1000.0 * slope(at, rss),
                after.trimmedRssKb - before.trimmedRssKb,
                per1000(after.trimmedRssKb - before.trimmedRssKb), after.heapKb - before.heapKb,
                per1000(after.heapKb - before.heapKb), after.descriptors - before.descriptors,
                after.threads - before.threads,
                std::chrono::duration<double>(Clock::now() - started).count());
    std::fflush(stdout);
    return true;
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

int serviceCycles(int count, char **files, int fileCount) {
    GstMediaService service({.silentAudio = true, .videoWindows = false});
    printHeader();
    int failures = 0;
    for (int f = 0; f < fileCount; ++f) {
        Device device(service, files[f]);
        const bool ok = soakOne(files[f], count, [&device] {
            if (device.send("open") != 0)
                return false;
            device.send("play");
            for (int t = 0; t < kTicksPerCycle; ++t)
                device.tick();
            device.send("close");
            return true;
        });
        failures += !ok;
    }
    return failures ? 1 : 0;
}

// A refusal box would wait for a user who is not there: the soak counts it as a failed cycle.
class NoBoxes : public MessageBoxes {
public:
    int shown = 0;
    void showPlain(const QString &text) override {
        std::fprintf(stderr, "message box: %s\n", qUtf8Printable(text));
        ++shown;
    }
    void showInformation(const QString &text, const QString &) override { showPlain(text); }
};

class NoDialog : public FileOpenDialog {
public:
    bool showOpen() override { return false; }
};

// The single-instance lock is the program's; a soak may run beside a player.
class SoakLifetime : public ProgramLifetime {
public:
    bool anotherInstanceRunning() override { return false; }
    void end() override { std::exit(0); }
};

// The player as main.cpp builds it, on the real service with its real sinks and with the media
// controls on the session bus (when there is one), less the dialogs that would wait for a user.
class PlayerRig {
public:
    PlayerRig()
        : channel_(service_), player_(channel_), cell_(screen_),
          window_(ControlWindowServices{player_, pointer_, dialog_, messages_, program_, cell_,
                                        screenSaver_, monitors_, screen_, QString()}),
          mediaControls_(player_) {
        window_.load();
        mediaControlsOnBus_ = std::make_unique<MprisService>(mediaControls_);
    }

    // One open, the ticks it plays, and for a video the Esc that ends it.
    bool cycle(const char *file, std::chrono::milliseconds tick) {
        const QString path = QFile::decodeName(file);
        const int boxes = messages_.shown;
        player_.openFile(path, Player::titleOfPath(path));
        QApplication::processEvents();
        if (!player_.mediaOpen() || messages_.shown != boxes)
            return false;
        for (int t = 0; t < kTicksPerCycle; ++t) {
            QEventLoop loop;
            QTimer::singleShot(tick, &loop, &QEventLoop::quit);
            loop.exec();
            window_.tick();
        }
        if (player_.videoMode())
            window_.videoWindow().keyDown(Key::Escape, Modifier::None);
        QApplication::processEvents();
        return true;
    }

private:
    ScreenMetrics screen_ = primaryScreenMetrics();
    GstMediaService service_;
    MediaChannel channel_;
    Player player_;
    QtPointer pointer_;
    NoDialog dialog_;
    NoBoxes messages_;
    SoakLifetime program_;
    FontCellMeasure cell_;
    DesktopScreenSaver screenSaver_;
    DesktopMonitors monitors_{screen_};
    ControlWindow window_;
    MprisPlayer mediaControls_;
    std::unique_ptr<MprisService> mediaControlsOnBus_;
};

int windowCycles(int argc, char **argv, int count, std::chrono::milliseconds tick, char **files,
                 int fileCount) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "windows needs an X display: run it under xvfb-run\n");
        return 2;
    }
    startGstWarmUp();
    QApplication app(argc, argv);
    registerFontSubstitutes();
    PlayerRig rig;
    printHeader();
    int failures = 0;
    for (int f = 0; f < fileCount; ++f)
        failures += !soakOne(files[f], count, [&] { return rig.cycle(files[f], tick); });
    // As the program ends: at once, without destructors, so a leak checker run over the soak
    // sees everything the cycles left held as still reachable.
    std::fflush(nullptr);
    std::_Exit(failures ? 1 : 0);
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
        const long rssKb = statusKb("VmRSS");
        const long heapKb = long(mallinfo2().uordblks / 1024);
        std::printf("%8d %12lld %10ld %10ld\n", minute, position, rssKb, heapKb);
        std::fflush(stdout);
        if (minute >= 1) { // the first minute fills the pipeline's queues and pools
            at.push_back(minute);
            rss.push_back(double(rssKb));
            heap.push_back(double(heapKb));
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
    int first = 2;
    auto tick = std::chrono::milliseconds(kTick);
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strncmp(argv[first], "--tick-ms=", 10) == 0)
            tick = std::chrono::milliseconds(std::atoi(argv[first] + 10));
        else if (std::strncmp(argv[first], "--warm-up=", 10) == 0)
            warmUpCycles = std::atoi(argv[first] + 10);
    }
    const bool cycleArguments = argc - first >= 2;
    if (cycleArguments && std::strcmp(argv[1], "cycles") == 0)
        return serviceCycles(std::atoi(argv[first]), argv + first + 1, argc - first - 1);
    if (cycleArguments && std::strcmp(argv[1], "windows") == 0)
        return windowCycles(1, argv, std::atoi(argv[first]), tick, argv + first + 1,
                            argc - first - 1);
    if (argc == 4 && std::strcmp(argv[1], "play") == 0)
        return play(std::atof(argv[2]), argv[3]);
    std::fprintf(stderr,
                 "usage: %s cycles [--warm-up=W] N FILE... | "
                 "windows [--warm-up=W] [--tick-ms=M] N FILE... | play MINUTES FILE\n",
                 argv[0]);
    return 2;
}
