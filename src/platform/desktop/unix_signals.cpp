#include "platform/desktop/unix_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillbox {

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// [0] is read by the event loop, [1] written by the handler. Plain ints: a signal handler may
// touch nothing else.
int pipeEnds[2] = {-1, -1};

// What closes the device when the toolkit calls exit(); empty while no object lives.
std::function<void()> *closeAtExit = nullptr;

extern "C" void writeSignalNumber(int signal) {
    const int saved = errno;
    const char number = char(signal);
    // Non-blocking: a pipe full of unread signals drops this one rather than hang the thread
    // the signal interrupted; one in the pipe is enough to end the program.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

extern "C" void closeMediaAtExit() {
    if (closeAtExit && *closeAtExit)
        (*closeAtExit)();
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> unload,
                                       std::function<void()> closeMedia, QObject *parent)
    : QObject(parent), unload_(std::move(unload)) {
    static bool exitHookRegistered = false;
    if (!exitHookRegistered)
        exitHookRegistered = std::atexit(closeMediaAtExit) == 0;
    closeAtExit = new std::function<void()>(std::move(closeMedia));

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
