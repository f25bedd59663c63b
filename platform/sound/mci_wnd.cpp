// The MIDI control's state machine over the music channel. The piece is loaded when
// the file name is set, so "Play" starts at once.
#include "platform/sound/mci_wnd.h"

#include "platform/sound/audio_device.h"
#include "platform/sound/midi_data.h"

#include <QMetaObject>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>

namespace platform::sound {

using platform::errors::Code;

namespace {

constexpr int kReleaseFadeMs = 500;  // lets the last notes die away
// Indexed by the numeric value of State, in mode() and back in setModeText(), so the order must
// match the enum.
constexpr std::array<const char*, 4> kModes = {"not ready", "open", "playing", "stopped"};

std::mutex recorderMutex;
MciRecorder& recorderSlot() {
    static MciRecorder* r = new MciRecorder;
    return *r;
}

// Returns a copy, so the recorder runs without the lock and may itself install another one without
// deadlock.
MciRecorder currentRecorder() {
    std::lock_guard lock(recorderMutex);
    return recorderSlot();
}

}  // namespace

// The loaded piece; the mixer reads the bytes while it plays, so they stay beside it.
struct MciWnd::Track {
    MidiData data;
    Mix_Music* music = nullptr;
    // The destructor body runs before the members are destroyed, so the music is freed while its
    // bytes still exist.
    ~Track() {
        if (music) Mix_FreeMusic(music);
    }
};

MciWnd::MciWnd(QObject* parent) : QObject(parent) {
    detail::addListener(this);
    endTimer_.setSingleShot(true);
    // The timer runs for the length of the piece. Its end only starts the fade; the state stays
    // Playing until musicEnded() is called.
    connect(&endTimer_, &QTimer::timeout, this, [this] { detail::fadeOutMusic(this, kReleaseFadeMs); });
}

MciWnd::~MciWnd() { detail::removeListener(this); }

QString MciWnd::mode() const { return QString::fromLatin1(kModes[size_t(state_)]); }

double MciWnd::lengthSeconds() const { return track_ ? track_->data.seconds : 0; }

void MciWnd::setFileName(const QString& name) {
    if (MciRecorder recorder = currentRecorder()) {
        fileName_ = name;
        setModeText(recorder(*this, QStringLiteral("FileName"), name));
        return;
    }
    // Unloads the old piece and clears its error first, so an error set below belongs to the new
    // name; an empty name just unloads.
    close();
    fileName_ = name;
    if (name.isEmpty()) return;

    auto track = std::make_unique<Track>();
    track->data = readMidiFile(name);
    if (track->data.code != Code::None) {
        error_ = track->data.code;
        return;
    }
    if (!openAudio().open) {
        error_ = Code::DeviceUnavailable;
        return;
    }
    const QByteArray& smf = track->data.smf;
    // SDL does not copy this memory, so `smf` has to live as long as the music. The 1 in the next
    // call hands `rw` to the mixer, which frees it on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(smf.constData(), int(smf.size()));
    track->music = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
    if (!track->music) {
        error_ = Code::InvalidFileFormat;
        return;
    }
    track_ = std::move(track);
    setState(State::Open);
}

void MciWnd::setCommand(const QString& command) {
    if (MciRecorder recorder = currentRecorder()) {
        setModeText(recorder(*this, QStringLiteral("Command"), command));
        return;
    }
    const QString verb = command.trimmed().toLower();
    if (verb == QLatin1String("play")) {
        play();
    } else if (verb == QLatin1String("stop")) {
        error_ = Code::None;
        if (state_ != State::Playing) return;
        detail::pauseMusic(this);
        // Read before stop(), since an inactive timer reports -1. A 60 s piece stopped after 20 s
        // leaves about 40000 ms; if the timer has already fired, the result is 0.
        remainingMs_ = std::max<qint64>(0, endTimer_.remainingTime());
        endTimer_.stop();
        paused_ = true;
        setState(State::Stopped);
    } else if (verb == QLatin1String("close")) {
        close();
        fileName_.clear();
    } else {
        error_ = Code::InvalidPropertyValue;
    }
}

// Without an open file the error of the file name stands.
void MciWnd::play() {
    if (!track_) return;
    error_ = Code::None;
    if (state_ == State::Playing) return;
    // A pause can be resumed only while this control still holds the channel; otherwise the piece
    // starts over with its full time.
    if (paused_ && detail::holdsChannel(this)) {
        detail::resumeMusic(this);
        endTimer_.start(std::chrono::milliseconds(remainingMs_));
    } else if (detail::playMusic(this, track_->music)) {
        endTimer_.start(std::chrono::milliseconds(qint64(track_->data.seconds * 1000)));
    } else {
        error_ = Code::DeviceUnavailable;
        return;
    }
    paused_ = false;
    setState(State::Playing);
}

// The music is halted before track_ frees it. fileName_ is left to the callers, which set or clear
// it afterwards.
void MciWnd::close() {
    endTimer_.stop();
    detail::haltMusic(this);
    track_.reset();
    paused_ = false;
    error_ = Code::None;
    setState(State::NotReady);
}

void MciWnd::musicEnded() {
    endTimer_.stop();
    paused_ = false;
    setState(State::Stopped);
}

// Dropping the pause makes the next play start from the beginning. A piece that is merely open
// stays open.
void MciWnd::musicTaken() {
    endTimer_.stop();
    paused_ = false;
    if (state_ == State::Playing) setState(State::Stopped);
}

// The file name stays, but play() does nothing until setFileName() loads a piece again.
void MciWnd::audioClosing() {
    endTimer_.stop();
    track_.reset();
    paused_ = false;
    if (state_ != State::NotReady) error_ = Code::DeviceUnavailable;
    setState(State::NotReady);
}

void MciWnd::setState(State state) {
    if (state == state_) return;
    state_ = state;
    const QString text = mode();
    // Queued, so handlers run from the event loop after the current command is done. The text is
    // captured now because the state may change first: play and stop in a row still report
    // "playing", then "stopped".
    QMetaObject::invokeMethod(this, [this, text] { emit modeChanged(text); }, Qt::QueuedConnection);
}

// Text that matches no mode leaves the state as it is.
void MciWnd::setModeText(const QString& text) {
    for (size_t i = 0; i < kModes.size(); ++i)
        if (text == QLatin1String(kModes[i])) setState(State(i));
}

MciRecorder setMciRecorderForTests(MciRecorder recorder) {
    std::lock_guard lock(recorderMutex);
    // After the swap the parameter holds the previous recorder, which the caller can install
    // again.
    std::swap(recorderSlot(), recorder);
    return recorder;
}

}  // namespace platform::sound
