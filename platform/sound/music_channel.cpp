// Tokens tell one start of the music channel from the next, so an end report that
// arrives late, after a halt or a new start, is dropped.
#include "platform/sound/music_channel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace platform::sound::detail {
namespace {

struct Channel {
    std::vector<MusicListener*> listeners;
    MusicListener* holder = nullptr;
    std::uint64_t lastToken = 0;
    std::atomic<std::uint64_t> playing{0};  // read by the audio thread's end hook
};

Channel& channel() {
    static Channel* c = new Channel;  // never destroyed: the audio thread may outlive statics
    return *c;
}

void endArrived(std::uint64_t token) {
    Channel& c = channel();
    if (token != c.playing.load() || !c.holder) return;
    c.playing = 0;
    MusicListener* holder = c.holder;
    c.holder = nullptr;
    holder->musicEnded();
}

// Runs on the audio thread at the end of a piece, and inside Mix_HaltMusic, where
// `playing` has already been cleared.
void SDLCALL musicFinished() {
    const std::uint64_t token = channel().playing.load();
    QCoreApplication* app = QCoreApplication::instance();
    if (token == 0 || !app) return;
    QMetaObject::invokeMethod(app, [token] { endArrived(token); }, Qt::QueuedConnection);
}

void halt(Channel& c) {
    c.playing = 0;
    c.holder = nullptr;
    Mix_HaltMusic();
}

}  // namespace

void addListener(MusicListener* listener) { channel().listeners.push_back(listener); }

void removeListener(MusicListener* listener) {
    Channel& c = channel();
    if (c.holder == listener) halt(c);
    std::erase(c.listeners, listener);
}

bool playMusic(MusicListener* listener, Mix_Music* music) {
    Channel& c = channel();
    MusicListener* previous = c.holder;
    halt(c);
    if (previous && previous != listener) previous->musicTaken();
    c.playing = ++c.lastToken;
    if (Mix_PlayMusic(music, 0) != 0) {
        c.playing = 0;
        return false;
    }
    c.holder = listener;
    return true;
}

bool holdsChannel(const MusicListener* listener) { return listener && channel().holder == listener; }

void pauseMusic(const MusicListener* listener) {
    if (holdsChannel(listener)) Mix_PauseMusic();
}

void resumeMusic(const MusicListener* listener) {
    if (holdsChannel(listener)) Mix_ResumeMusic();
}

void haltMusic(const MusicListener* listener) {
    if (holdsChannel(listener)) halt(channel());
}

void fadeOutMusic(const MusicListener* listener, int milliseconds) {
    if (holdsChannel(listener)) Mix_FadeOutMusic(milliseconds);
}

void attachMusicChannel() { Mix_HookMusicFinished(musicFinished); }

void releaseMusic() {
    Channel& c = channel();
    halt(c);
    Mix_HookMusicFinished(nullptr);
    const std::vector<MusicListener*> listeners = c.listeners;
    for (MusicListener* l : listeners) l->audioClosing();
}

}  // namespace platform::sound::detail
