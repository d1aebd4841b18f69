// Linked into every program of the sanitizer build (make sanitize).
//
// Shared libraries allocate some memory while they load and drop it on purpose later: GLib's
// constructor allocates the first block of its quark table, and when GStreamer's quarks outgrow
// it, GLib copies them to a larger block and never frees the old one, so that lookups need no
// lock. Debian's GLib has neither frame pointers nor symbols, so LeakSanitizer's stack for that
// block is g_malloc alone, exactly what a GLib object that our code forgets to release would
// show: no suppression can tell the two apart. So allocations made while the libraries load,
// before the program's own constructors run, are not reported; everything after them, ours and
// the libraries' alike, is.

#include <sanitizer/lsan_interface.h>

namespace {

bool loading = false;

void beforeLibrariesLoad() {
    loading = true;
    __lsan_disable();
}

// The dynamic loader runs a program's pre-initialisers before the constructor of any shared
// library, and the program's own constructors after all of them; 101 is the earliest of those.
[[gnu::used, gnu::section(".preinit_array")]] void (*preinit)() = beforeLibrariesLoad;

[[gnu::constructor(101)]] void librariesLoaded() {
    if (loading)
        __lsan_enable();
    loading = false;
}

} // namespace
