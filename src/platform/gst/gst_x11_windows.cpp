/*
 * Keeps one X connection for the whole process, opened on the first instance() call and never
 * closed, and tracks window sizes in sizes_, keyed by window id. A window counts as watched only
 * after size() has stored its size and selected structure events on it; resized() then drains the
 * queued events and updates the stored size of every watched window. createHidden, show and
 * destroy manage the service's own windows on the same connection, and destroy also stops the
 * watching.
 */
#include "platform/gst/gst_x11_windows.h"

#include <X11/Xlib.h>
#include <cstdlib>

namespace quillbox {
namespace {

// A window that vanished (the player closed it first) must not end the process: Xlib's
// default error handler exits.
int ignoreXErrors(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

X11Windows::X11Windows(void *display) : display_(display) {
    deleteWindow_ = XInternAtom(static_cast<Display *>(display), "WM_DELETE_WINDOW", False);
}

X11Windows *X11Windows::instance() {
    // The lambda runs once: a missing or unreachable display yields null for the rest of the
    // process, with no later retry.
    static X11Windows *windows = []() -> X11Windows * {
        const char *name = std::getenv("DISPLAY");
        if (!name || !*name)
            return nullptr;
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return nullptr;
        XSetErrorHandler(ignoreXErrors);
        return new X11Windows(display);
    }();
    return windows;
}

bool X11Windows::size(std::uint64_t window, Size &out) {
    auto *display = static_cast<Display *>(display_);
    XWindowAttributes attributes{};
    // Fails for a window that no longer exists; the installed error handler keeps that from ending
    // the process.
    if (!XGetWindowAttributes(display, Window(window), &attributes))
        return false;
    // Resizes are then reported as ConfigureNotify events, read without waiting.
    XSelectInput(display, Window(window), StructureNotifyMask);
    XFlush(display);
    out = {attributes.width, attributes.height};
    // Overwrites any earlier entry, so calling it again re-reads the size from the server.
    sizes_.insert(window, out);
    // out and the stored size are set even when a side is 0, yet the call reports false.
    return out.width > 0 && out.height > 0;
}

bool X11Windows::resized(std::uint64_t window, Size &out) {
    auto *display = static_cast<Display *>(display_);
    bool changed = false;
    // XPending flushes and never blocks, so the loop only drains what has already arrived.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.format == 32 &&
            static_cast<unsigned long>(event.xclient.data.l[0]) == deleteWindow_) {
            XUnmapWindow(display, event.xclient.window);
            continue;
        }
        if (event.type != ConfigureNotify)
            continue;
        const XConfigureEvent &c = event.xconfigure;
        auto it = sizes_.find(std::uint64_t(c.window));
        // Moves also send ConfigureNotify; an unchanged size, or a window that is not watched, is
        // skipped.
        if (it == sizes_.end() || (it->width == c.width && it->height == c.height))
            continue;
        *it = {c.width, c.height};
        // Other watched windows still get their stored sizes updated, but only the asked window
        // sets the result.
        changed = changed || std::uint64_t(c.window) == window;
    }
    if (changed)
        out = sizes_.value(window);
    return changed;
}

void X11Windows::forget(std::uint64_t window) {
    sizes_.remove(window);
}

std::uint64_t X11Windows::createHidden() {
    auto *display = static_cast<Display *>(display_);
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0,
                            BlackPixel(display, screen), BlackPixel(display, screen));
    // Without this protocol a window manager closing the window would cut our connection.
    Atom protocols[] = {Atom(deleteWindow_)};
    XSetWMProtocols(display, window, protocols, 1);
    XFlush(display);
    return window;
}

void X11Windows::show(std::uint64_t window, Size size, const QByteArray &title) {
    auto *display = static_cast<Display *>(display_);
    // A 0x0 size becomes 1x1, because X rejects windows with a zero side.
    XResizeWindow(display, Window(window), unsigned(std::max(size.width, 1)),
                  unsigned(std::max(size.height, 1)));
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(title.constData()),
                    int(title.size()));
    XStoreName(display, Window(window), title.constData());
    XMapRaised(display, Window(window));
    XFlush(display);
}

void X11Windows::destroy(std::uint64_t window) {
    auto *display = static_cast<Display *>(display_);
    sizes_.remove(window);
    XDestroyWindow(display, Window(window));
    XFlush(display);
}

} // namespace quillbox
