// What the largest lyric file the player accepts costs the user: the time of each key that
// re-finds the current line (Shift+arrows, N, X, C), the time of the open-file command that
// reads it and shows its first line, and the peak memory it adds on top of the player's own.
//
// The real control window on the real media service (silent sink), with the window's real
// font and cell. The keys go through the window's own key handler; a file is chosen through a
// dialog whose answer is set before Enter is pressed, as a user would pick it.
//
// Peak memory is the kernel's high-water mark of the resident set: it is reset to the current
// size just before the open (write "5" to /proc/self/clear_refs), so the figure is the peak of
// that open alone. Run each memory benchmark in a process of its own (lyrics_bench.sh does),
// so nothing earlier in the same process lends it pages.

#include "control_window/control_window.h"
#include "lyrics/lyric_file.h"
#include "media/media_channel.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/key_codes.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/program_lifetime.h"
#include "platform/desktop/screen_metrics.h"
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/text_measure.h"
#include "platform/gst/gst_media_service.h"
#include "player/player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace quillbox;

// The two shapes a lyric file of the largest accepted size can take: as many timed lines as fit
// (every one at 0:00, so a sync passes them all), or one timed line holding the whole file.
enum class LyricShape { ManyLines, OneLine };

QByteArray largestLyricFile(LyricShape shape) {
    QByteArray bytes;
    if (shape == LyricShape::ManyLines) {
        const QByteArray line = "[00:00.00]x\n";
        while (bytes.size() + line.size() <= kMaxLyricFileBytes)
            bytes += line;
    } else {
        // Words of a real line, so both the split rule and the label's wrap find blanks.
        bytes = "[00:00.00]";
        const QByteArray word = "lalala ";
        while (bytes.size() + word.size() <= kMaxLyricFileBytes)
            bytes += word;
    }
    return bytes;
}

// The user's choice in the file-open dialog, made before the dialog is asked.
class ChosenInAdvance : public FileOpenDialog {
public:
    QString choice;
    bool showOpen() override {
        fileName = choice;
        fileTitle = choice.mid(choice.lastIndexOf(u'/') + 1);
        return true;
    }
};

// The player as main.cpp builds it, in a folder holding a song without lyrics ("plain.mp3")
// and the same song with the largest lyric file of one shape beside it ("song.mp3").
class PlayerRig {
public:
    explicit PlayerRig(LyricShape shape)
        : service_(GstMediaService::Options{.silentAudio = true, .videoWindows = false}),
          channel_(service_), player_(channel_), cell_(screen_) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
        const QString tone = QStringLiteral(QUILLBOX_MEDIA_FIXTURES "/tone.mp3");
        QFile::copy(tone, path("plain.mp3"));
        QFile::copy(tone, path("song.mp3"));
        QFile lyrics(path("song.lrc"));
        if (lyrics.open(QIODevice::WriteOnly))
            lyrics.write(largestLyricFile(shape));
        lyrics.close();
        window_ = std::make_unique<ControlWindow>(
            ControlWindowServices{player_, pointer_, dialog_, messages_, program_, cell_,
                                  screenSaver_, monitors_, screen_, QString()});
        window_->load();
    }

    QString path(const char *name) const { return folder_.filePath(QLatin1String(name)); }

    void open(const char *name) {
        dialog_.choice = path(name);
        window_->keyDown(Key::Enter, 0);
        QApplication::processEvents();
    }

    ControlWindow &window() { return *window_; }
    const Player &player() const { return player_; }

private:
    QTemporaryDir folder_;
    ScreenMetrics screen_ = primaryScreenMetrics();
    GstMediaService service_;
    MediaChannel channel_;
    Player player_;
    QtPointer pointer_;
    ChosenInAdvance dialog_;
    QtMessageBoxes messages_;
    RealProgramLifetime program_;
    FontCellMeasure cell_;
    DesktopScreenSaver screenSaver_;
    DesktopMonitors monitors_{screen_};
    std::unique_ptr<ControlWindow> window_;
};

struct KeyPress {
    int code;
    int modifiers;
};

// Each key that runs a sync over the lyric table, pressed in turn; one iteration is one key.
// Shift+Right first, so the position lies past every line and each later sync passes them all.
void BM_KeyWithLargestLyricFile(benchmark::State &state) {
    const auto shape = LyricShape(state.range(0));
    PlayerRig player(shape);
    player.open("song.mp3");
    const KeyPress keys[] = {{Key::Right, Modifier::Shift}, {Key::N, 0}, {Key::N, 0},
                             {Key::Left, Modifier::Shift},  {Key::X, 0}, {Key::C, 0}};
    std::size_t next = 0;
    for (auto _ : state) {
        const KeyPress key = keys[next++ % std::size(keys)];
        player.window().keyDown(key.code, key.modifiers);
        // The key counts as done when the window has painted what it shows.
        player.window().repaint();
    }
    state.SetLabel(shape == LyricShape::ManyLines ? "lines" : "one_line");
    state.counters["lines"] = player.player().lyricTable().count;
}
BENCHMARK(BM_KeyWithLargestLyricFile)
    ->Arg(int(LyricShape::ManyLines))
    ->Arg(int(LyricShape::OneLine))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole open-file command, from Enter to the painted window: the media opened and played
// and the lyric file read, its first line shown (the open's own tick shows a line at 0:00).
// Arg 0: the song without lyrics (the reference), 1 and 2: with the largest lyric file of
// each shape.
void BM_OpenFile(benchmark::State &state) {
    const bool withLyrics = state.range(0) != 0;
    const auto shape = state.range(0) == 2 ? LyricShape::OneLine : LyricShape::ManyLines;
    PlayerRig player(shape);
    for (auto _ : state) {
        player.open(withLyrics ? "song.mp3" : "plain.mp3");
        player.window().repaint();
    }
    state.SetLabel(!withLyrics                      ? "no_lyrics"
                   : shape == LyricShape::ManyLines ? "lines"
                                                    : "one_line");
}
BENCHMARK(BM_OpenFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

long statusKilobytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// The peak resident memory of one open-file command above the player's own: the player has
// played the song without lyrics, then the high-water mark is reset and the given file opened,
// its lyric line shown and painted. Arg 0: the song without lyrics (the reference), 1 and 2:
// the song with the largest lyric file of each shape.
void BM_PeakMemoryOfOneOpen(benchmark::State &state) {
    const bool withLyrics = state.range(0) != 0;
    const auto shape = state.range(0) == 2 ? LyricShape::OneLine : LyricShape::ManyLines;
    PlayerRig player(shape);
    player.open("plain.mp3");
    player.window().tick();
    player.window().repaint();
    double peakMb = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKilobytes("VmRSS");
        player.open(withLyrics ? "song.mp3" : "plain.mp3");
        player.window().tick();
        player.window().repaint();
        peakMb = double(statusKilobytes("VmHWM") - before) / 1024.0;
    }
    state.SetLabel(!withLyrics                      ? "no_lyrics"
                   : shape == LyricShape::ManyLines ? "lines"
                                                    : "one_line");
    state.counters["peak_above_player_MB"] = peakMb;
}
BENCHMARK(BM_PeakMemoryOfOneOpen)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
