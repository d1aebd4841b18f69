#include "platform/desktop/unix_signals.h"
#include "support/test_names.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace quillbox::testing {
namespace {

struct SignalCase {
    const char *name;
    int number;
};

class TerminationSignal : public ::testing::TestWithParam<SignalCase> {};

// The signal reaches the unload through the event loop, on this thread, once; afterwards the
// default action is back.
TEST_P(TerminationSignal, RunsTheUnloadFromTheEventLoop) {
    int unloads = 0;
    {
        TerminationSignals endings([&] { ++unloads; }, [] {});
        ASSERT_TRUE(endings.isActive());
        ASSERT_EQ(::raise(GetParam().number), 0);
        EXPECT_EQ(unloads, 0) << "the handler itself must not run the unload";
        QElapsedTimer waited;
        waited.start();
        while (unloads == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(unloads, 1);
    }
    struct sigaction action {};
    ASSERT_EQ(::sigaction(GetParam().number, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal,
                         ::testing::Values(SignalCase{"sigterm", SIGTERM},
                                           SignalCase{"sigint", SIGINT},
                                           SignalCase{"sighup", SIGHUP}),
                         RowName());

// exit() on another thread (Xlib's answer to a lost display on a thread that draws a video)
// ends the process with its status at once: neither the device's close nor any other exit
// handler runs there beside the toolkit's thread. On the toolkit's thread the device closes.
TEST(LostDisplayExit, EndsAtOnceOffTheToolkitsThreadAndClosesTheDeviceOnIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto closeMedia = [] {
        std::fputs("device closed\n", stderr);
        std::fflush(stderr);
    };
    EXPECT_EXIT(
        {
            TerminationSignals endings([] {}, [] { std::abort(); });
            std::thread([] { std::exit(3); }).join();
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            TerminationSignals endings([] {}, closeMedia);
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "device closed");
}

} // namespace
} // namespace quillbox::testing
