#include "platform/gst/fluid_midi_renderer.h"

#include "platform/gst/midi_event_budget.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <limits>

namespace quillbox {
namespace {

// FluidSynth 2 is the library with this soname.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2, "the soname below belongs to FluidSynth 2");
constexpr const char *kLibrary = "libfluidsynth.so.3";
// The DLS reader FluidSynth is built with, when it is (already loaded with FluidSynth).
constexpr const char *kInstpatchLibrary = "libinstpatch-1.0.so.2";
constexpr const char *kSoundfontFolder = "/usr/share/sounds/sf2";
constexpr const char *kDefaultSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";
// The player's own limit: a song with more tracks would not load and play silence.
constexpr int kMaxTracks = 128;

// FluidSynth, loaded at the first MIDI song. Linked into the program, it and the ~60 libraries
// it pulls in (SDL, JACK, codecs for its file renderer) would cost every start, MIDI or not,
// ~1.6 MB of memory and their relocation time.
struct Fluid {
    decltype(&new_fluid_settings) newSettings = nullptr;
    decltype(&delete_fluid_settings) deleteSettings = nullptr;
    decltype(&fluid_settings_setint) setInt = nullptr;
    decltype(&fluid_settings_setnum) setNum = nullptr;
    decltype(&fluid_settings_setstr) setStr = nullptr;
    decltype(&new_fluid_synth) newSynth = nullptr;
    decltype(&delete_fluid_synth) deleteSynth = nullptr;
    decltype(&fluid_synth_sfload) sfload = nullptr;
    decltype(&fluid_synth_system_reset) systemReset = nullptr;
    decltype(&fluid_synth_write_float) writeFloat = nullptr;
    decltype(&new_fluid_player) newPlayer = nullptr;
    decltype(&delete_fluid_player) deletePlayer = nullptr;
    decltype(&fluid_player_add_mem) addMem = nullptr;
    decltype(&fluid_player_play) play = nullptr;
    decltype(&fluid_player_seek) seek = nullptr;
    decltype(&fluid_set_log_function) setLogFunction = nullptr;
};

// Null when the library or one of its functions is missing.
const Fluid *fluid() {
    static const Fluid *const loaded = []() -> const Fluid * {
        // Lazy binding: most of what the dependencies offer is never called, and resolving it
        // all up front doubles the cost of the load.
        void *library = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static Fluid f;
        bool complete = true;
        auto resolve = [&](auto &function, const char *name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            complete = complete && function;
        };
        resolve(f.newSettings, "new_fluid_settings");
        resolve(f.deleteSettings, "delete_fluid_settings");
        resolve(f.setInt, "fluid_settings_setint");
        resolve(f.setNum, "fluid_settings_setnum");
        resolve(f.setStr, "fluid_settings_setstr");
        resolve(f.newSynth, "new_fluid_synth");
        resolve(f.deleteSynth, "delete_fluid_synth");
        resolve(f.sfload, "fluid_synth_sfload");
        resolve(f.systemReset, "fluid_synth_system_reset");
        resolve(f.writeFloat, "fluid_synth_write_float");
        resolve(f.newPlayer, "new_fluid_player");
        resolve(f.deletePlayer, "delete_fluid_player");
        resolve(f.addMem, "fluid_player_add_mem");
        resolve(f.play, "fluid_player_play");
        resolve(f.seek, "fluid_player_seek");
        resolve(f.setLogFunction, "fluid_set_log_function");
        if (!complete)
            return nullptr; // the library stays loaded: unloading FluidSynth is not safe
        // Every new synth initialises libinstpatch (FluidSynth's DLS reader) and every deleted
        // one closes it, and each first initialisation registers its types' properties anew
        // and never frees the old ones: ~2.5 kB lost per song opened. Initialised once more
        // here and never closed, it stays up and later synths only count up and down.
        if (void *instpatch = dlopen(kInstpatchLibrary, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD)) {
            if (auto init = reinterpret_cast<void (*)()>(dlsym(instpatch, "ipatch_init")))
                init();
        }
        // FluidSynth writes every complaint about a damaged song or soundfont to stderr; the
        // results of its calls say all the service needs.
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            f.setLogFunction(level, nullptr, nullptr);
        return &f;
    }();
    return loaded;
}

// A SoundFont 2 file by its first bytes. FluidSynth hands anything else to its DLS loader,
// which complains on stderr about every file it cannot read.
bool isSoundfont(const QByteArray &path) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.endsWith("sfbk");
}

int trackCount(const QByteArray &smf) {
    return smf.size() < 12 ? 0 : (std::uint8_t(smf[10]) << 8) | std::uint8_t(smf[11]);
}

} // namespace

QByteArrayList systemSoundfonts() {
    QByteArrayList found;
    if (QFileInfo(QString::fromLatin1(kDefaultSoundfont)).isReadable())
        found.append(kDefaultSoundfont);
    const QFileInfoList others =
        QDir(QString::fromLatin1(kSoundfontFolder))
            .entryInfoList({"*.sf2", "*.sf3"}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &info : others) {
        const QByteArray path = QFile::encodeName(info.absoluteFilePath());
        if (path != kDefaultSoundfont)
            found.append(path);
    }
    return found;
}

std::unique_ptr<FluidMidiRenderer> FluidMidiRenderer::create(const ConstantTempoSong &song,
                                                             const QByteArrayList &soundfonts) {
    const Fluid *f = fluid();
    if (!f || song.lengthMs <= 0 || song.lengthMs > std::numeric_limits<int>::max() ||
        trackCount(song.smf) > kMaxTracks)
        return nullptr;
    std::unique_ptr<FluidMidiRenderer> renderer(new FluidMidiRenderer);
    // A song too dense to be rendered in time plays what can be: the open waits for the first
    // block, and a seek for the block in progress.
    renderer->smf_ = keepWithinRenderBudget(song.smf);
    renderer->lengthMs_ = song.lengthMs;
    renderer->settings_ = f->newSettings();
    if (!renderer->settings_)
        return nullptr;
    // Sound as GStreamer's MIDI decoder makes it: 44.1 kHz, gain 0.2, 256 voices, reverb
    // and chorus on (the library's defaults, set here so that they stay).
    f->setNum(renderer->settings_, "synth.sample-rate", kSampleRate);
    f->setNum(renderer->settings_, "synth.gain", 0.2);
    f->setInt(renderer->settings_, "synth.polyphony", 256);
    f->setInt(renderer->settings_, "synth.reverb.active", 1);
    f->setInt(renderer->settings_, "synth.chorus.active", 1);
    f->setInt(renderer->settings_, "synth.dynamic-sample-loading", 1);
    // Locking the loaded samples in memory gains nothing here and fails without the right.
    f->setInt(renderer->settings_, "synth.lock-memory", 0);
    // The player's clock is the samples written, not the wall clock: GStreamer paces us.
    f->setStr(renderer->settings_, "player.timing-source", "sample");
    renderer->synth_ = f->newSynth(renderer->settings_);
    if (!renderer->synth_)
        return nullptr;
    bool loaded = false;
    for (const QByteArray &soundfont : soundfonts) {
        // Resetting the presets selects the power-on instruments (a piano on every channel,
        // drums on channel 10), so a song that plays without choosing one is heard.
        if (isSoundfont(soundfont) &&
            f->sfload(renderer->synth_, soundfont.constData(), 1) != FLUID_FAILED) {
            loaded = true;
            break;
        }
    }
    if (!loaded || !renderer->startPlayer(0))
        return nullptr;
    return renderer;
}

FluidMidiRenderer::~FluidMidiRenderer() {
    const Fluid *f = fluid();
    if (player_)
        f->deletePlayer(player_);
    if (synth_)
        f->deleteSynth(synth_);
    if (settings_)
        f->deleteSettings(settings_);
}

// A new player from the start of the song, on its way to the millisecond. Once at its end,
// FluidSynth's player cannot be started again, so every seek makes a new one; the synth is
// reset first, so that nothing of where it was (a held note, a controller the song sets only
// later) carries over.
bool FluidMidiRenderer::startPlayer(std::int64_t ms) {
    const Fluid *f = fluid();
    if (player_)
        f->deletePlayer(player_);
    player_ = nullptr;
    f->systemReset(synth_);
    player_ = f->newPlayer(synth_);
    if (!player_ || f->addMem(player_, smf_.constData(), size_t(smf_.size())) != FLUID_OK)
        return false;
    // Before it plays, the player takes any seek (the song is read at its first step).
    if (ms > 0)
        f->seek(player_, int(ms));
    return f->play(player_) == FLUID_OK;
}

std::int64_t FluidMidiRenderer::lengthFrames() const {
    return lengthMs_ * kSampleRate / 1000;
}

std::int64_t FluidMidiRenderer::positionFrames() const {
    std::lock_guard lock(mutex_);
    return positionFrames_;
}

int FluidMidiRenderer::render(float *out, int frames) {
    std::lock_guard lock(mutex_);
    const int count = int(std::clamp<std::int64_t>(lengthFrames() - positionFrames_, 0, frames));
    if (count > 0)
        fluid()->writeFloat(synth_, count, out, 0, kChannels, out, 1, kChannels);
    positionFrames_ += count;
    return count;
}

void FluidMidiRenderer::seek(std::int64_t ms) {
    std::lock_guard lock(mutex_);
    ms = std::clamp<std::int64_t>(ms, 0, lengthMs_);
    positionFrames_ = ms * kSampleRate / 1000;
    // Should no new player start (out of memory), the reset synth plays silence to the end.
    startPlayer(ms);
}

} // namespace quillbox
