// The main of the benchmarks that run the real widgets: offscreen unless QT_QPA_PLATFORM names
// another platform, with the window's fonts registered as the program registers them.

#include "platform/desktop/fonts.h"
#include "support/offscreen_platform.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    quillbox::testing::useOffscreenPlatform();
    QApplication app(argc, argv);
    quillbox::registerFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
