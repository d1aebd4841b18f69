#pragma once

#include "lyrics/lyric_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <chrono>
#include <functional>
#include <optional>

namespace quillbox {

// The two names a lyric file of `mediaPath` may have, in the order they are tried: the path up
// to and including its last "." followed by "lrc", then by "txt". Without any "." the names are
// the bare "lrc" and "txt", relative to the current folder; a dot in a folder name counts too
// ("/album.2/song" gives "/album.lrc"), exactly as the search from the end finds it.
QStringList lyricFileCandidates(const QString &mediaPath);

// The first candidate that is an ordinary file (hidden files and folders count as absent), or
// an empty text when there is none.
QString findLyricFile(const QString &mediaPath);

// Adds every timed item of the list to the table in list order (no sorting), growing the table
// when it is full. An item is timed when its first "]" is its tenth character: its time is the
// stamp at characters 2-9 read by lyricTimeToMs, its text everything after the "]". Other items
// are skipped silently.
void addTimedItems(const QStringList &items, LyricTable &table);

// Loads the lyric file that belongs to `mediaPath` into the table, after the lines already in it
// (the open-file command sets count to 0 first). No lyric file: nothing changes. The file
// is UTF-8 when it is valid UTF-8 as a whole (a byte order mark is dropped), CP932 otherwise.
//
// A lyric file that cannot be opened or read (no read permission, an I/O error) counts as
// absent, and so does one of more than kMaxLyricFileBytes, and one whose finding, opening and
// reading together take longer than kLyricReadBound (a network or FUSE file system that does
// not answer): nothing changes and the media still opens. Nothing here throws, so no lyric file
// can end the open-file command.
void loadLyricFile(const QString &mediaPath, LyricTable &table);

// The bytes of the lyric file that belongs to `mediaPath`, or nothing when there is none, it
// cannot be read or is too large. May block as long as the file system does.
std::optional<QByteArray> readLyricFile(const QString &mediaPath);

// loadLyricFile with the read given: it runs on a thread of its own (bounded_read.h), so it
// must own what it uses.
using LyricFileRead = std::function<std::optional<QByteArray>(const QString &mediaPath)>;
void loadLyricFile(const QString &mediaPath, LyricTable &table, const LyricFileRead &read);

// Far beyond any real lyric file (a long song's timed lines take a few kilobytes), and small
// enough that the table it makes stays a few tens of megabytes and every key stays quick.
inline constexpr qint64 kMaxLyricFileBytes = 1024 * 1024;

// A local disk gives a lyric file in well under a millisecond, a busy network share in tens;
// the wait stays short of what a user notices as a frozen window.
inline constexpr std::chrono::milliseconds kLyricReadBound{300};

} // namespace quillbox
