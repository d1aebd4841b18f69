/* Watches the X screen for the first video picture and prints when it came, on the clock that
 * Python's time.monotonic() reads (CLOCK_MONOTONIC). compare_with_peers.py builds and runs it
 * beside each player, because a peer's pipeline cannot be probed from outside.
 *
 *   first_picture SECONDS
 *
 * Prints "ready" once it has read the screen before the player starts, then, every 10 ms, reads
 * the screen's middle row and middle column (a few kilobytes: cheap for the X server) and counts
 * the pixels that changed since then and are clearly coloured. The bench's clips are coloured
 * test patterns drawn across the screen's whole width, while the windows a player shows before
 * its first picture are black, grey or small (Quillbox's control window is green but a fifth of
 * the width). The first reading with half the row and a third of the column coloured is the
 * first picture: its time is printed, or "none" after SECONDS. */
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

/* The middle row, then the middle column, into out (width + height pixels). */
static void readCross(Display *display, Window root, int width, int height, unsigned long *out) {
    XImage *row = XGetImage(display, root, 0, height / 2, (unsigned)width, 1, AllPlanes, ZPixmap);
    XImage *column =
        XGetImage(display, root, width / 2, 0, 1, (unsigned)height, AllPlanes, ZPixmap);
    for (int x = 0; x < width; ++x)
        out[x] = row ? XGetPixel(row, x, 0) : 0;
    for (int y = 0; y < height; ++y)
        out[width + y] = column ? XGetPixel(column, 0, y) : 0;
    if (row)
        XDestroyImage(row);
    if (column)
        XDestroyImage(column);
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
    const int count = width + height;
    unsigned long *before = calloc((size_t)count, sizeof *before);
    unsigned long *current = calloc((size_t)count, sizeof *current);
    if (!before || !current)
        return 1;
    readCross(display, root, width, height, before);
    printf("ready\n");
    fflush(stdout);

    const double end = now() + limit;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    while (now() < end) {
        const double seen = now();
        readCross(display, root, width, height, current);
        int row = 0, column = 0;
        for (int i = 0; i < count; ++i) {
            if (current[i] != before[i] && coloured(current[i]))
                ++*(i < width ? &row : &column);
        }
        if (row * 2 >= width && column * 3 >= height) {
            printf("%.6f\n", seen);
            return 0;
        }
        nanosleep(&pause, NULL);
    }
    printf("none\n");
    return 0;
}
