// Plays one file through the media service for a number of seconds, polling its position the
// way the player's tick does (every 70 ms), then closes it. For comparing the service's cost
// with other players; `--silent` plays the sound into a clocked silent sink; `--window WxH`
// binds the picture to a window of that size at the screen's corner and fills it, as the
// player's full-screen video window does (1280x1024 on a screen of that size).
//
//   quillbox_play [--silent] [--verbose] [--window WxH] FILE [SECONDS]
//
// With QUILLBOX_PLAY_TRACE set, the steps of the start are timed from the program's start on
// stderr: GStreamer ready, the open (sniffing and preroll), the play command and the first
// position past zero (the clock running: sound flows). Beside GST_DEBUG=GST_PLUGIN_LOADING:5,
// GST_STATES:4,playsink:5 (whose times count from GStreamer's start) it tells where an open
// spends its time.

#include "platform/gst/gst_media_service.h"

#include <QByteArray>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

using quillbox::GstMediaService;

int main(int argc, char **argv) {
    const auto launched = std::chrono::steady_clock::now();
    const bool trace = std::getenv("QUILLBOX_PLAY_TRACE") != nullptr;
    auto step = [&](const char *what) {
        if (trace)
            std::fprintf(stderr, "%8.1f ms  %s\n",
                         std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - launched)
                             .count(),
                         what);
    };
    GstMediaService::Options options;
    bool verbose = false;
    unsigned width = 0, height = 0;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        if (std::strcmp(argv[arg], "--silent") == 0)
            options.silentAudio = true;
        else if (std::strcmp(argv[arg], "--verbose") == 0)
            verbose = true;
        else if (std::strcmp(argv[arg], "--window") == 0 && arg + 1 < argc)
            std::sscanf(argv[++arg], "%ux%u", &width, &height);
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: %s [--silent] [--verbose] [--window WxH] FILE [SECONDS]\n",
                     argv[0]);
        return 2;
    }
    const QByteArray alias = QByteArray("\"") + argv[arg] + "\"";
    const double seconds = arg + 1 < argc ? std::atof(argv[arg + 1]) : 20.0;

    GstMediaService service(options);
    step("GStreamer ready (registry, ranks, sound output)");
    char reply[256] = {};
    auto send = [&](const QByteArray &command) {
        return service.sendString(command, reply, int(sizeof reply));
    };

    const auto start = std::chrono::steady_clock::now();
    if (send("open " + alias) != 0) {
        std::fprintf(stderr, "cannot open %s\n", argv[arg]);
        return 1;
    }
    const auto opened = std::chrono::steady_clock::now();
    step("opened (sniffed and prerolled)");
    send("status " + alias + " length");
    std::printf("length %s ms, opened in %.0f ms\n", reply,
                std::chrono::duration<double, std::milli>(opened - start).count());
    Display *display = width && height ? XOpenDisplay(nullptr) : nullptr;
    if (display) {
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
        XMapRaised(display, window);
        XSync(display, False);
        send("window " + alias + " handle " + QByteArray::number(qulonglong(window)));
        send("put " + alias + " destination");
    }
    send("set " + alias + " time format milliseconds");
    send("seek " + alias + " to 0");
    send("play " + alias);
    step("play sent");
    bool moving = false;

    const auto end = opened + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(70));
        send("status " + alias + " position");
        if (!moving && std::atoll(reply) > 0) {
            moving = true;
            step("position past zero");
        }
        if (verbose) {
            const double wall =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened)
                    .count();
            std::printf("%8.0f ms  position %s\n", wall, reply);
        }
    }
    send("status " + alias + " position");
    std::printf("position %s ms after %.1f s\n", reply, seconds);
    send("close " + alias);
    if (display)
        XCloseDisplay(display);
    return 0;
}
