// Files of gigabytes through the RIFF walker: the input describes a layout (chunk headers, a
// few bytes, holes of up to gigabytes, written zeros), which is written to a sparse file. The
// sniffer's walk and the tag reader's search over that file must give what a plain walk of
// 8-byte steps over the layout gives (computed here from the layout, zero runs in one jump),
// and the sniffer and the tag reader must run through it. A freeze is an input that outlasts
// libFuzzer's -timeout.

#include "fuzz_check.h"
#include "media/open_file_error.h"
#include "media/riff_file.h"
#include "media/riff_info.h"
#include "media/tags.h"
#include "platform/gst/media_sniffer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using quillbox::ChunkInfo;
using quillbox::RiffFile;
using quillbox::RiffSearch;

constexpr std::int64_t kMaxFile = std::int64_t(5) << 30; // past the 4 GiB the format addresses
// Small enough that the walker's bound on the zeros it reads (64 MiB a file) is never met, even
// with a 64 KiB window read at each of the layout's pieces: the plain walk stays the oracle.
constexpr std::int64_t kMaxWrittenZeros = std::int64_t(16) << 20;
constexpr int kMaxPieces = 256;

// Identifiers and types the layouts are made of, so that searches meet what they look for.
constexpr std::array<const char *, 8> kIds = {"RIFF", "LIST", "fmt ", "fact",
                                              "data", "INAM", "JUNK", "\0\0\0\0"};
constexpr std::array<const char *, 4> kTypes = {"WAVE", "RMP3", "INFO", "RMID"};

// A piece of the file: bytes, or zeros (a hole or written).
struct Piece {
    std::int64_t at = 0;
    std::int64_t size = 0;
    QByteArray bytes; // empty for zeros
    bool hole = false;
};

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int64_t half() {
        const std::int64_t low = byte();
        return low | std::int64_t(byte()) << 8;
    }
    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(byte()) << (8 * i);
        return v;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

QByteArray le32(std::uint32_t v) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(v >> (8 * i));
    return bytes;
}

std::vector<Piece> layoutOf(Input &in) {
    std::vector<Piece> pieces;
    std::int64_t end = 0;
    std::int64_t written = 0;
    auto add = [&](Piece piece) {
        if (piece.size <= 0 || end + piece.size > kMaxFile)
            return;
        piece.at = end;
        end += piece.size;
        pieces.push_back(std::move(piece));
    };
    auto bytes = [&](const QByteArray &b) { add({0, b.size(), b, false}); };
    // Every file starts as a RIFF form; its size and the rest are the input's.
    bytes("RIFF" + le32(in.word()) + kTypes[in.byte() % kTypes.size()]);
    while (!in.done() && int(pieces.size()) < kMaxPieces) {
        switch (in.byte() % 4) {
        case 0: { // a chunk header (with a type for RIFF and LIST)
            const char *id = kIds[in.byte() % kIds.size()];
            QByteArray header = QByteArray(id, 4) + le32(in.word());
            if (header.startsWith("RIFF") || header.startsWith("LIST"))
                header += kTypes[in.byte() % kTypes.size()];
            bytes(header);
            break;
        }
        case 1: { // a few bytes of anything
            QByteArray b;
            for (int n = in.byte() % 24; n > 0; --n)
                b += char(in.byte());
            bytes(b);
            break;
        }
        case 2: { // a hole: up to gigabytes, any alignment
            const std::int64_t units = in.half();
            const int shift = in.byte() % 20;
            add({0, (units << shift) + in.byte() % 8, {}, true});
            break;
        }
        case 3: { // written zeros, up to a megabyte a piece
            const std::int64_t size = std::min(in.half() * 16, kMaxWrittenZeros - written);
            written += size;
            add({0, size, {}, false});
            break;
        }
        }
    }
    return pieces;
}

bool writeLayout(const QByteArray &path, const std::vector<Piece> &pieces) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    static const QByteArray zeros(1 << 20, '\0');
    bool ok = true;
    for (const Piece &piece : pieces) {
        if (!piece.bytes.isEmpty()) {
            ok = ok && ::pwrite(fd, piece.bytes.constData(), std::size_t(piece.size), piece.at) ==
                           piece.size;
        } else if (!piece.hole) {
            for (std::int64_t done = 0; ok && done < piece.size; done += zeros.size()) {
                const std::int64_t n = std::min<std::int64_t>(zeros.size(), piece.size - done);
                ok = ::pwrite(fd, zeros.constData(), std::size_t(n), piece.at + done) == n;
            }
        }
    }
    const std::int64_t size = pieces.empty() ? 0 : pieces.back().at + pieces.back().size;
    ok = ok && ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return ok;
}

// The layout read as a file, for the plain walk.
class Model {
public:
    explicit Model(const std::vector<Piece> &pieces) : pieces_(pieces) {
        size_ = pieces.empty() ? 0 : pieces.back().at + pieces.back().size;
    }
    std::int64_t size() const { return size_; }

    // The bytes at [offset, offset + count); zeros where the file has none.
    QByteArray bytesAt(std::int64_t offset, int count) const {
        QByteArray out(count, '\0');
        for (const Piece &piece : pieces_) {
            const std::int64_t from = std::max(offset, piece.at);
            const std::int64_t to = std::min(offset + count, piece.at + piece.size);
            for (std::int64_t i = from; i < to && !piece.bytes.isEmpty(); ++i)
                out[qsizetype(i - offset)] = piece.bytes[qsizetype(i - piece.at)];
        }
        return out;
    }

    // The first byte at or after `from` that is not zero, or `end`.
    std::int64_t firstNonZero(std::int64_t from, std::int64_t end) const {
        for (const Piece &piece : pieces_) {
            if (piece.at + piece.size <= from || piece.bytes.isEmpty())
                continue;
            for (std::int64_t i = std::max(from, piece.at); i < piece.at + piece.size; ++i) {
                if (i >= end)
                    return end;
                if (piece.bytes[qsizetype(i - piece.at)] != 0)
                    return i;
            }
        }
        return end;
    }

    struct Found {
        bool ok = false;
        QByteArray id;
        std::uint32_t size = 0;
        std::int64_t dataOffset = 0;
    };

    // The walk of 8-byte steps from header to header, a run of zero headers taken in one jump
    // (each of them is an empty chunk without an identifier, which `wanted` never takes).
    template <typename Wanted> Found find(std::int64_t at, Wanted wanted) const {
        const std::int64_t end = std::min<std::int64_t>(size_, UINT32_MAX);
        while (at + 8 <= end) {
            const QByteArray header = bytesAt(at, 8);
            const QByteArray id = header.left(4);
            const std::uint32_t size = std::uint8_t(header[4]) | std::uint8_t(header[5]) << 8 |
                                       std::uint8_t(header[6]) << 16 |
                                       std::uint32_t(std::uint8_t(header[7])) << 24;
            const bool typed = id == "RIFF" || id == "LIST";
            if (typed && at + 12 > end)
                break;
            const QByteArray type = typed ? bytesAt(at + 8, 4) : QByteArray(4, '\0');
            if (wanted(id, type))
                return {true, id, size, at + 8};
            if (header == QByteArray(8, '\0')) {
                at += 8 * std::max<std::int64_t>(1, (firstNonZero(at + 8, end) - at) / 8);
                continue;
            }
            at += 8 + std::int64_t(size) + (size & 1);
        }
        return {};
    }

private:
    const std::vector<Piece> &pieces_;
    std::int64_t size_ = 0;
};

QByteArray scratchPath() {
    // /dev/shm keeps the file in memory; its holes cost nothing there either.
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QFile::encodeName(dir + QStringLiteral("/fuzz_riff_layout_%1.wav").arg(::getpid()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Input in(data, size);
    const std::vector<Piece> pieces = layoutOf(in);
    static const QByteArray path = scratchPath();
    check(writeLayout(path, pieces));
    const Model model(pieces);
    const QString name = QFile::decodeName(path);

    // The sniffer's walk: chunks of three kinds in turn, each passed by its size.
    RiffFile file;
    check(file.open(name) && file.size() == model.size());
    file.seek(12);
    std::int64_t at = 12;
    ChunkInfo chunk;
    for (int rounds = 0; rounds < 64; ++rounds) {
        const Model::Found expected = model.find(at, [](const QByteArray &id, const QByteArray &) {
            return id == "fmt " || id == "fact" || id == "data";
        });
        const bool found = file.descendToAnyOf(chunk, nullptr, {"fmt ", "fact", "data"});
        check(found == expected.ok);
        if (!found) {
            check(file.position() == at);
            break;
        }
        check(chunk.ckid == QLatin1String(expected.id) && chunk.cksize == expected.size &&
              chunk.dwDataOffset == expected.dataOffset);
        file.ascend(chunk);
        at = file.position();
    }

    // The tag reader's search for the INFO list, on a file of its own (each file is read for
    // its zeros up to a bound, which the two searches together must not meet).
    RiffFile tagFile;
    check(tagFile.open(name) && tagFile.seek(12));
    ChunkInfo list;
    list.fccType = QStringLiteral("INFO");
    const Model::Found info = model.find(12, [](const QByteArray &id, const QByteArray &type) {
        return id == "LIST" && type == "INFO";
    });
    check(tagFile.descend(list, nullptr, RiffSearch::FindList) == info.ok);
    check(!info.ok || list.dwDataOffset == info.dataOffset);

    // The two readers the open runs, whole.
    RiffFile sniffedFile;
    check(sniffedFile.open(name));
    const quillbox::SniffedMedia sniffed = quillbox::sniffMedia(sniffedFile);
    check(sniffed.dataOffset + sniffed.dataSize <= model.size());
    quillbox::Tags tags;
    try {
        quillbox::readRiffInfo(name, tags);
    } catch (const quillbox::OpenFileError &) {
        // a sub-chunk too large for a 16-bit count
    }
    return 0;
}
