/* Watches the X screen for the first video picture and prints when it came, on the clock that
 * Python's time.monotonic() reads (CLOCK_MONOTONIC). compare_with_peers.py builds and runs it
 * beside each player, because a peer's pipeline cannot be probed from outside.
 *
 *   first_picture SECONDS
 *
 * Prints "ready" once it has read the screen before the player starts, then, every 10 ms, reads
 * three rows across the middle of the screen (15 kB: cheap for the X server) and counts the
 * pixels that changed since then and are clearly coloured. The bench's clips are coloured
 * test patterns drawn across the screen's whole width, while the windows a player shows before
 * its first picture are black, grey or small (Quillbox's control window is green but a fifth of
 * the width). The first reading with half of each row coloured is the first picture: its time is
 * printed, or "none" after SECONDS. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int coloured(unsigned long pixel) {
    const int r = (int)(pixel >> 16) & 0xff, g = (int)(pixel >> 8) & 0xff, b = (int)pixel & 0xff;
    int hi = r > g ? r : g, lo = r < g ? r : g;
    hi = hi > b ? hi : b;
    lo = lo < b ? lo : b;
    return hi - lo > 64;
}

/* Rows at two fifths, a half and three fifths of the screen's height, one after the other. */
static void readRows(Display *display, Window root, int width, int height, unsigned long *out) {
    for (int r = 0; r < 3; ++r) {
        XImage *row = XGetImage(display, root, 0, height * (4 + r) / 10, (unsigned)width, 1,
                                AllPlanes, ZPixmap);
        for (int x = 0; x < width; ++x)
            out[r * width + x] = row ? XGetPixel(row, x, 0) : 0;
        if (row)
            XDestroyImage(row);
    }
}

int main(int argc, char **argv) {
    const double limit = argc > 1 ? atof(argv[1]) : 30.0;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first_picture: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    const int count = 3 * width;
    unsigned long *before = calloc((size_t)count, sizeof *before);
    unsigned long *current = calloc((size_t)count, sizeof *current);
    if (!before || !current)
        return 1;
    readRows(display, root, width, height, before);
    printf("ready\n");
    fflush(stdout);

    const double end = now() + limit;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    while (now() < end) {
        const double seen = now();
        readRows(display, root, width, height, current);
        int full = 0;
        for (int r = 0; r < 3; ++r) {
            int changed = 0;
            for (int x = r * width; x < (r + 1) * width; ++x)
                changed += current[x] != before[x] && coloured(current[x]);
            full += changed * 2 >= width;
        }
        if (full == 3) {
            printf("%.6f\n", seen);
            return 0;
        }
        nanosleep(&pause, NULL);
    }
    printf("none\n");
    return 0;
}
