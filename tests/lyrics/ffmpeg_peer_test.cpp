// The reader against a second opinion: FFmpeg's own lyric-file demuxer. For well-formed files
// with one stamp per line the two must agree on every time and text. FFmpeg strips blanks at
// the start of a text and sorts lines by time, so the comparison leaves out texts that start
// with a blank and compares in time order. Files with a byte order mark are left out too:
// FFmpeg takes the mark for part of the first line and loses that line.

#include "lyrics/lyric_file.h"
#include "lyrics/qstring_printer.h"
#include "support/test_names.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quillbox {
namespace {

using Cues = std::vector<std::pair<std::int32_t, QString>>;

std::int32_t srtTime(QStringView t) {
    // HH:MM:SS,mmm
    return t.sliced(0, 2).toInt() * 3600000 + t.sliced(3, 2).toInt() * 60000 +
           t.sliced(6, 2).toInt() * 1000 + t.sliced(9, 3).toInt();
}

Cues parseSrt(const QString &srt) {
    Cues cues;
    const QStringList lines = srt.split(u'\n');
    qsizetype i = 0;
    auto line = [&](qsizetype k) {
        return k < lines.size() ? lines[k].chopped(lines[k].endsWith(u'\r') ? 1 : 0) : QString();
    };
    while (i < lines.size()) {
        if (line(i).isEmpty()) {
            ++i;
            continue;
        }
        const QString timing = line(i + 1); // line i is the cue number
        QStringList text;
        for (i += 2; i < lines.size() && !line(i).isEmpty(); ++i)
            text.append(line(i));
        cues.emplace_back(srtTime(timing), text.join(u'\n'));
    }
    return cues;
}

struct PeerCase {
    const char *name;
    QString lyricFile;
    QString charset; // for FFmpeg; empty means UTF-8
};

class FfmpegPeer : public ::testing::TestWithParam<PeerCase> {};

TEST_P(FfmpegPeer, AgreesOnEveryTimeAndText) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";

    const PeerCase &c = GetParam();
    QStringList args{"-nostdin", "-hide_banner", "-loglevel", "error"};
    if (!c.charset.isEmpty())
        args << "-sub_charenc" << c.charset;
    args << "-copyts"
         << "-i" << c.lyricFile << "-f"
         << "srt"
         << "-";
    QProcess process;
    process.start(ffmpeg, args);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const Cues peer = parseSrt(QString::fromUtf8(process.readAllStandardOutput()));

    LyricTable table;
    const QString media = c.lyricFile.left(c.lyricFile.lastIndexOf(u'.')) + ".mp3";
    loadLyricFile(media, table);
    Cues ours;
    for (std::int32_t i = 0; i < table.count; ++i) {
        const LyricLine &l = table.lines[std::size_t(i)];
        if (!l.text.startsWith(u' '))
            ours.emplace_back(l.time, l.text);
    }
    std::stable_sort(ours.begin(), ours.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours, peer);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FfmpegPeer,
    ::testing::Values(PeerCase{"well_formed", QUILLBOX_LYRIC_FIXTURES "/well_formed.lrc", {}},
                      PeerCase{"japanese_utf8", QUILLBOX_LYRIC_FIXTURES "/japanese_utf8.lrc", {}},
                      PeerCase{"japanese_cp932", QUILLBOX_LYRIC_FIXTURES "/japanese_cp932.lrc",
                               "CP932"},
                      PeerCase{"demo_song", QUILLBOX_DEMO_DIR "/ode_to_joy.lrc", {}}),
    testing::RowName());

} // namespace
} // namespace quillbox
