// The time strip's share of the 70 ms tick: one new time a tick, laid out and measured for the
// span to repaint, then painted; offscreen, in the window's own font.

#include "control_window/time_strip.h"
#include "media/time_codes.h"
#include "platform/desktop/fonts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quillbox;

void BM_TimeStripTick(benchmark::State &state) {
    TimeStrip strip;
    strip.setFont(windowFont());
    strip.resize(400, 20);
    strip.show();
    std::int32_t ms = 0;
    const QString length = formatTime(245000);
    for (auto _ : state) {
        ms += 70;
        strip.setText(QStringLiteral("  ") + formatTime(ms) + u'/' + length);
        strip.repaint();
    }
}
BENCHMARK(BM_TimeStripTick)->Unit(benchmark::kMicrosecond);

} // namespace
