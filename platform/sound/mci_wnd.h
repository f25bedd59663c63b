// The MCI window control that plays the MIDI file: a file name and commands in,
// music out of the mixer's music channel, the control's mode back. Mode changes are
// posted to the object's thread, as the control's notifications were. GUI thread only;
// the end of a piece reaches it through the application's event loop.
//
//   "not ready" --file name--> "open" --Play--> "playing" --end or Stop--> "stopped"
//   "stopped" --Play--> "playing" (after Stop from where it stopped, after the end from
//   the start); a new file name closes and opens again; Close --> "not ready".
// The synthesiser itself reports the end seconds after the last note has faded; the
// piece is faded out instead at the file's own length, and that is its end.
#pragma once

#include "platform/errors/errors.h"
#include "platform/sound/music_channel.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace platform::sound {

class MciWnd : public QObject, private detail::MusicListener {
    Q_OBJECT
public:
    explicit MciWnd(QObject* parent = nullptr);
    ~MciWnd() override;  // closes

    // Opens the file (".MID" format 0 or 1, or ".RMI"); the music playing stops. A
    // missing or unplayable file leaves the mode "not ready", with no message.
    void setFileName(const QString& name);
    QString fileName() const { return fileName_; }

    // "Play", "Stop" and "Close", in any case; anything else sets lastError() to
    // InvalidPropertyValue and changes nothing.
    void setCommand(const QString& command);

    // "not ready", "open", "playing" or "stopped".
    QString mode() const;

    // Why the last file name or command did not take effect; None when it did. "Play"
    // without an open file keeps the file name's error.
    platform::errors::Code lastError() const { return error_; }
    double lengthSeconds() const;  // of the open file, 0 when none

signals:
    void modeChanged(const QString& mode);

private:
    enum class State { NotReady, Open, Playing, Stopped };
    struct Track;

    void musicEnded() override;
    void musicTaken() override;
    void audioClosing() override;

    void play();
    void close();
    void setState(State state);
    void setModeText(const QString& text);  // a mode's text; any other text changes nothing

    QString fileName_;
    State state_ = State::NotReady;
    bool paused_ = false;  // stopped by "Stop": "Play" goes on from there
    platform::errors::Code error_ = platform::errors::Code::None;
    std::unique_ptr<Track> track_;
    QTimer endTimer_;         // fires at the end of the piece's notes
    qint64 remainingMs_ = 0;  // of the piece, while it is stopped by "Stop"
};

// Test seam: while set, no MciWnd touches the audio device. Every file name and command
// goes to `recorder` ("FileName" or "Command", the value), and the mode becomes the
// one it returns (an empty text keeps the mode). Returns the recorder it replaces.
using MciRecorder = std::function<QString(const MciWnd& wnd, const QString& property, const QString& value)>;
MciRecorder setMciRecorderForTests(MciRecorder recorder);

}  // namespace platform::sound
