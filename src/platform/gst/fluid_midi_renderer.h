#pragma once

#include "platform/gst/midi_tempo_rewrite.h"

#include <QByteArray>
#include <QByteArrayList>
#include <cstdint>
#include <memory>
#include <mutex>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_player_t fluid_player_t;

namespace quillbox {

// The soundfonts a MIDI song may be played with, best first: the system's default General MIDI
// soundfont (the link the soundfont packages keep), then every other soundfont in the system's
// soundfont folder.
QByteArrayList systemSoundfonts();

// A song played by FluidSynth into memory: interleaved stereo float samples at kSampleRate.
//
// Only the samples of the instruments the song selects are loaded (FluidSynth's dynamic sample
// loading): a full General MIDI soundfont costs the few megabytes a song uses, not the whole
// file. The song is the constant-tempo rewrite, whose ticks are milliseconds, so a seek and the
// length need no tempo map here; the rewrite also turns damaged and SMPTE-timed songs, which
// FluidSynth's own reader refuses whole, into files it plays.
//
// render and seek may be called from different threads, never at once with each other
// (GStreamer's streaming thread and a seek); a mutex keeps that true.
class FluidMidiRenderer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // The song with the first of the soundfonts that loads; null when none loads or the song
    // cannot be played (FluidSynth's player takes at most 128 tracks and int ticks).
    static std::unique_ptr<FluidMidiRenderer> create(const ConstantTempoSong &song,
                                                     const QByteArrayList &soundfonts);
    ~FluidMidiRenderer();
    FluidMidiRenderer(const FluidMidiRenderer &) = delete;
    FluidMidiRenderer &operator=(const FluidMidiRenderer &) = delete;

    std::int64_t lengthMs() const { return lengthMs_; }
    std::int64_t lengthFrames() const;
    // The frame the next render starts at.
    std::int64_t positionFrames() const;

    // Writes up to `frames` frames (kChannels floats each) and returns how many it wrote: fewer
    // at the end of the song, 0 after it.
    int render(float *out, int frames);
    // Moves to the millisecond, clamped to the song; notes that sound there are cut, the
    // instruments, controllers and pitch bends in force are set as the song left them.
    void seek(std::int64_t ms);

private:
    FluidMidiRenderer() = default;
    bool startPlayer(std::int64_t ms);

    QByteArray smf_;
    std::int64_t lengthMs_ = 0;
    std::int64_t positionFrames_ = 0;
    fluid_settings_t *settings_ = nullptr;
    fluid_synth_t *synth_ = nullptr;
    fluid_player_t *player_ = nullptr;
    mutable std::mutex mutex_;
};

} // namespace quillbox
