// The picture of a video device on a real X display: these tests need one and skip without
// it; ctest runs them under xvfb-run (label "display").

#include "platform/gst/gst_media_service.h"
#include "support/shared_fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace quillbox {
namespace {

using namespace std::chrono_literals;

QByteArray clip(const char *name) {
    return '"' + QFile::encodeName(testing::fixturesDir()) + "/media/" + name + '"';
}

// A colour the test pictures never hold, so a pixel of it is window, not picture.
constexpr unsigned long kBackground = 0xFF00FF;

class GstMediaServiceOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        const char *name = std::getenv("DISPLAY");
        if (!name || !*name)
            GTEST_SKIP() << "needs an X display (ctest runs this under xvfb-run)";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display)
            XCloseDisplay(display);
    }

    Window makeWindow(int width, int height) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width,
                                             height, 0, 0, kBackground);
        XMapRaised(display, w);
        XSync(display, False);
        return w;
    }

    // True when the pixel a few pixels in from each corner, and the centre, is picture.
    bool pictureFills(Window w) {
        XWindowAttributes a;
        XGetWindowAttributes(display, w, &a);
        XImage *image = XGetImage(display, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image)
            return false;
        bool filled = true;
        const int m = 3;
        for (auto [x, y] : {std::pair{m, m},
                            {a.width - 1 - m, m},
                            {m, a.height - 1 - m},
                            {a.width - 1 - m, a.height - 1 - m},
                            {a.width / 2, a.height / 2}})
            filled = filled && (XGetPixel(image, x, y) & 0xFFFFFF) != kBackground;
        XDestroyImage(image);
        return filled;
    }

    unsigned long pixel(Window w, int x, int y) {
        XImage *image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return kBackground;
        const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }

    std::vector<Window> mappedTopLevelWindows() {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        std::vector<Window> mapped;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                mapped.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return mapped;
    }

    // Plays a little and pauses, polling as the tick does, so a new picture is drawn.
    void playAWhile(const QByteArray &alias) {
        s(("play " + alias).constData());
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(70ms);
            s(("status " + alias + " position").constData());
        }
        s(("pause " + alias).constData());
        std::this_thread::sleep_for(150ms);
    }

    std::uint32_t s(const char *command) { return service.sendString(command, reply, 255); }

    Display *display = nullptr;
    GstMediaService service{{.silentAudio = true, .videoWindows = true}};
    char reply[256] = {};
};

// The player's sequence for a video: open, bind to its window, fill it, seek to 0 and play.
// The picture fills a window of its own shape; in a window of another shape it keeps its
// shape, centred between black bars, also after the window changes size; and no window of the
// service's own shows up on the way.
TEST_F(GstMediaServiceOnDisplay, BoundVideoFillsItsWindowKeepingItsShape) {
    const Window w = makeWindow(320, 240); // the 4:3 of the picture
    const auto before = mappedTopLevelWindows().size();
    const QByteArray alias = clip("clip.avi");
    ASSERT_EQ(s(("open " + alias).constData()), MediaService::Ok);
    EXPECT_EQ(mappedTopLevelWindows().size(), before) << "open shows no window";
    ASSERT_EQ(s(("window " + alias + " handle " + QByteArray::number(qulonglong(w))).constData()),
              MediaService::Ok);
    ASSERT_EQ(s(("put " + alias + " destination").constData()), MediaService::Ok);
    s(("seek " + alias + " to 0").constData());
    playAWhile(alias);
    EXPECT_TRUE(pictureFills(w));
    EXPECT_EQ(mappedTopLevelWindows().size(), before) << "a bound video draws in no other window";

    // 500 x 180: the picture is 240 x 180 in the middle, bars of 130 on either side (the test
    // picture itself is not black in its outer thirds, so a stretched one shows there).
    XResizeWindow(display, w, 500, 180);
    XSync(display, False);
    // The first place in the bars that is not black, if any.
    const auto litInBars = [&]() -> std::optional<std::pair<int, int>> {
        for (int y : {3, 60, 90, 120, 176}) {
            for (int x = 0; x < 500; x += 4) {
                if ((x < 126 || x >= 374) && pixel(w, x, y) != 0u)
                    return std::pair{x, y};
            }
        }
        return std::nullopt;
    };
    // A busy machine may take a few plays to draw the first picture at the new size; each try
    // starts again from the beginning, so the short clip cannot run out of pictures first.
    std::optional<std::pair<int, int>> lit;
    for (int tries = 0; tries < 10; ++tries) {
        s(("seek " + alias + " to 0").constData());
        playAWhile(alias);
        if (!(lit = litInBars()))
            break;
    }
    if (lit)
        ADD_FAILURE() << "bar lit at " << lit->first << "," << lit->second;
    EXPECT_NE(pixel(w, 250, 90), kBackground) << "picture in the middle";

    EXPECT_EQ(s(("close " + alias).constData()), MediaService::Ok);
    XDestroyWindow(display, w);
}

// Full screen, the picture is scaled to the largest size of its shape: a 4:3 picture on a
// 1280 x 1024 screen fills the width and 960 rows, between bars of 32 rows above and below,
// whatever the order of conversion and scaling before it.
TEST_F(GstMediaServiceOnDisplay, FullScreenPictureKeepsItsShapeBetweenBars) {
    const Screen *screen = DefaultScreenOfDisplay(display);
    if (WidthOfScreen(screen) < 1280 || HeightOfScreen(screen) < 1024)
        GTEST_SKIP() << "needs a screen of 1280 x 1024";
    const Window w = makeWindow(1280, 1024);
    for (const char *file : {"clip.mpg", "clip.avi", "clip.wmv"}) {
        SCOPED_TRACE(file);
        const QByteArray alias = clip(file);
        ASSERT_EQ(s(("open " + alias).constData()), MediaService::Ok);
        s(("window " + alias + " handle " + QByteArray::number(qulonglong(w))).constData());
        s(("put " + alias + " destination").constData());
        // The picture's edges: first and last lit row, leftmost and rightmost lit column.
        struct Edges {
            int first = -1, last = -1, left = 1280, right = -1;
            bool operator==(const Edges &) const = default;
        };
        const auto edges = [&] {
            Edges e;
            XImage *image = XGetImage(display, w, 0, 0, 1280, 1024, AllPlanes, ZPixmap);
            if (!image)
                return e;
            const auto lit = [&](int x, int y) {
                return (XGetPixel(image, x, y) & 0xFFFFFF) > 0x101010;
            };
            for (int y = 0; y < 1024; ++y) {
                for (int x = 0; x < 1280; x += 5) {
                    if (lit(x, y)) {
                        e.first = e.first < 0 ? y : e.first;
                        e.last = y;
                    }
                }
            }
            for (int x = 0; x < 1280; ++x) {
                for (int y = 32; y < 992; y += 5) {
                    if (lit(x, y)) {
                        e.left = std::min(e.left, x);
                        e.right = std::max(e.right, x);
                    }
                }
            }
            XDestroyImage(image);
            return e;
        };
        // A busy machine may take a few plays to draw the first picture at the window's size
        // (each from the beginning, so the short clip cannot run out of pictures first).
        const Edges expected{32, 991, 0, 1279};
        Edges seen;
        for (int tries = 0; tries < 10 && seen != expected; ++tries) {
            s(("seek " + alias + " to 0").constData());
            playAWhile(alias);
            seen = edges();
        }
        const auto [first, last, left, right] = seen;
        EXPECT_EQ(first, 32);
        EXPECT_EQ(last, 991);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(right, 1279);
        EXPECT_EQ(s(("close " + alias).constData()), MediaService::Ok);
    }
    XDestroyWindow(display, w);
}

// Unbound, a video shows in a window of its own at the picture's size once it plays (after
// the player's seek to 0, which flushes the picture), and that window goes at close.
TEST_F(GstMediaServiceOnDisplay, UnboundVideoShowsInAWindowOfItsOwn) {
    const auto before = mappedTopLevelWindows();
    const QByteArray alias = clip("clip.wmv");
    ASSERT_EQ(s(("open " + alias).constData()), MediaService::Ok);
    s(("seek " + alias + " to 0").constData());
    playAWhile(alias);
    XSync(display, False);
    const auto after = mappedTopLevelWindows();
    ASSERT_EQ(after.size(), before.size() + 1);
    const Window own = after.back();
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display, own, &a));
    EXPECT_EQ(a.width, 96);
    EXPECT_EQ(a.height, 72);
    EXPECT_TRUE(pictureFills(own));
    EXPECT_EQ(s(("close " + alias).constData()), MediaService::Ok);
    XSync(display, False);
    EXPECT_EQ(mappedTopLevelWindows().size(), before.size());
}

} // namespace
} // namespace quillbox
