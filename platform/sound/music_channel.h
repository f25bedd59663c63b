// The mixer's one music channel and who holds it. The end of a piece is reported by
// the mixer on its audio thread; it is carried to the GUI thread and handed to the
// listener whose piece it was, unless another piece has started since. GUI thread only.
#pragma once

struct _Mix_Music;

namespace platform::sound::detail {

class MusicListener {
public:
    virtual void musicEnded() = 0;    // the listener's piece played to its end
    virtual void musicTaken() = 0;    // another listener's piece took the channel
    virtual void audioClosing() = 0;  // the device closes: free what was loaded for it

protected:
    ~MusicListener() = default;
};

void addListener(MusicListener* listener);
void removeListener(MusicListener* listener);  // halts its piece if it plays

// Plays `music` from its start for `listener`; false when the mixer refuses.
bool playMusic(MusicListener* listener, _Mix_Music* music);
bool holdsChannel(const MusicListener* listener);
void pauseMusic(const MusicListener* listener);   // only when it holds the channel
void resumeMusic(const MusicListener* listener);  // only when it holds the channel
void haltMusic(const MusicListener* listener);    // the channel becomes free
// Fades the piece out; at the end of the fade it ends as if it had played through.
void fadeOutMusic(const MusicListener* listener, int milliseconds);

void attachMusicChannel();  // the device has opened
void releaseMusic();        // the device is about to close

}  // namespace platform::sound::detail
