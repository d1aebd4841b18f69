#include "platform/desktop/unix_signals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status) clash with Qt names.
#include <X11/Xlib.h>

namespace quillbox {

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// [0] is read by the event loop, [1] written by the handler. Plain ints: a signal handler may
// touch nothing else.
int pipeEnds[2] = {-1, -1};

// What closes the device when the toolkit calls exit(); empty while no object lives.
std::function<void()> *closeAtExit = nullptr;
// The thread the object was made on, the toolkit's: the only one the device may be closed from.
std::atomic<pthread_t> toolkitThread;
// Set once the end is under way, so that a second road out (another thread, or an X call made
// while the device closes) ends the process at once instead of running the handlers again.
std::atomic<bool> ending{false};
XIOErrorHandler previousIOErrorHandler = nullptr;

bool onToolkitThread() {
    return pthread_equal(pthread_self(), toolkitThread.load()) != 0;
}

extern "C" void writeSignalNumber(int signal) {
    const int saved = errno;
    const char number = char(signal);
    // Non-blocking: a pipe full of unread signals drops this one rather than hang the thread
    // the signal interrupted; one in the pipe is enough to end the program.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

// Runs before every exit handler registered ahead of it. exit() on another thread (a library's
// way out) would run the handlers and the static destructors there, beside the toolkit's
// thread, which goes on with the same objects: that thread ends the process as it stands
// instead. On the toolkit's thread the device closes, and the handlers after this one are left
// out as well: the media threads may still run and use what they would destroy.
extern "C" void closeMediaAtExit(int status, void *) {
    if (!closeAtExit)
        return;
    if (!onToolkitThread() || ending.exchange(true)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    if (*closeAtExit)
        (*closeAtExit)();
    std::fflush(nullptr);
    std::_Exit(status);
}

// Every Xlib connection of the process lands here when the X server goes, also those of the
// media threads that draw the video: Xlib's own answer, exit() on that thread, runs the exit
// handlers there while the toolkit's thread runs them too (a crash in the static destructors,
// "Timers cannot be stopped from another thread"). Only the toolkit's thread takes the road
// that closes the device; any other ends the process at once, with the status a lost display
// has.
extern "C" int endOnLostDisplay(Display *display) {
    if (closeAtExit && onToolkitThread() && !ending.load()) {
        if (previousIOErrorHandler)
            previousIOErrorHandler(display);
        std::exit(1);
    }
    ending.store(true);
    std::fputs("quillbox: the connection to the X display broke\n", stderr);
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> unload,
                                       std::function<void()> closeMedia, QObject *parent)
    : QObject(parent), unload_(std::move(unload)) {
    static bool exitHookRegistered = false;
    if (!exitHookRegistered)
        exitHookRegistered = ::on_exit(closeMediaAtExit, nullptr) == 0;
    toolkitThread.store(pthread_self());
    closeAtExit = new std::function<void()>(std::move(closeMedia));
    // After the toolkit has set its own (when it opened the display), which it chains to.
    previousIOErrorHandler = XSetIOErrorHandler(endOnLostDisplay);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a system call the signal interrupts goes on instead of failing with
    // EINTR somewhere in the toolkit or the media framework.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { signalArrived(); });
}

TerminationSignals::~TerminationSignals() {
    XSetIOErrorHandler(previousIOErrorHandler);
    previousIOErrorHandler = nullptr;
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete notifier_;
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
    delete closeAtExit;
    closeAtExit = nullptr;
}

void TerminationSignals::signalArrived() {
    char number = 0;
    while (::read(pipeEnds[0], &number, 1) == 1) {
    }
    unload_();
}

} // namespace quillbox
