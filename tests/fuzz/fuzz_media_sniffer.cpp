// Any bytes as the head of a media file through the sniffer, and the plain WAVE header it makes
// for a WAVE form: that header with the data behind it must sniff as the same WAVE data.

#include "fuzz_check.h"
#include "media/riff_file.h"
#include "platform/gst/media_sniffer.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    quillbox::RiffFile file;
    check(file.openBytes(bytes));
    const quillbox::SniffedMedia sniffed = quillbox::sniffMedia(file);

    using quillbox::MediaKind;
    const bool riff = sniffed.kind == MediaKind::RiffMidi || sniffed.kind == MediaKind::RiffMp3 ||
                      sniffed.kind == MediaKind::Wave;
    check(!sniffed.waveWithoutData || sniffed.kind == MediaKind::Other);
    if (riff) {
        check(sniffed.dataOffset >= 12 && sniffed.dataSize > 0);
        check(sniffed.dataOffset + sniffed.dataSize <= std::int64_t(size));
    }
    if (sniffed.kind != MediaKind::Wave)
        return 0;

    quillbox::waveFormatTag(sniffed);
    const QByteArray header = quillbox::plainWaveHeader(sniffed);
    if (header.isEmpty())
        return 0;
    const QByteArray plain = header + bytes.sliced(sniffed.dataOffset, sniffed.dataSize);
    quillbox::RiffFile plainFile;
    check(plainFile.openBytes(plain));
    const quillbox::SniffedMedia again = quillbox::sniffMedia(plainFile);
    check(again.kind == MediaKind::Wave);
    check(again.dataOffset == header.size() && again.dataSize == sniffed.dataSize);
    check(again.waveFormat.size() == sniffed.waveFormat.size());
    check(again.factSamples == sniffed.factSamples);
    check(!again.dataBehindZeros);
    return 0;
}
