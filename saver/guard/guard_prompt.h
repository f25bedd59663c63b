// The guard's own prompt, for when the show is gone: a message and a password entry
// that shows each typed character as "-", in the middle of the black primary screen.
// Enter has the entry checked (off the event loop, the message saying so meanwhile;
// after a wrong one the next waits, see PasswordGate); only the right one unlocks.
// There is no Cancel: there is no show to go back to. It has no menu or other popup
// of its own (one would take a grab of its own and drop the guard's on closing).
// Drawn by the guard itself, a window of Qt's GUI layer and no widget: the guard
// loads no widget library for it.
#pragma once

#include "saver/core/app_state.h"

#include <QRasterWindow>
#include <QString>
#include <functional>

class QKeyEvent;

namespace morlo::guard {

inline const QString kShowStoppedMessage =
    QStringLiteral("The slideshow has stopped.  Type the password and press Enter to unlock.");

class GuardPrompt : public QRasterWindow {
public:
    explicit GuardPrompt(const morlo::core::AppState& state);

    std::function<void()> unlocked;
    // Keys the X server gives the prompt's own window (the pointer over it), which
    // count as typed on the covers.
    std::function<void(QKeyEvent*)> keyed;

    // A key the user typed anywhere on the covers: edits the entry, or Enter has it
    // checked.
    void type(const QKeyEvent& event);
    // Empty again, with the first message.
    void reset();
    // Shown in the cover; a window another client destroyed or took away while it was
    // hidden is made anew first.
    void bringUp();

    QString message() const { return message_; }
    QString typed() const { return typed_; }
    int cursor() const { return cursor_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void exposeEvent(QExposeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Its window still in the cover, and mapped when `mapped`, as the server has it.
    bool inPlace(bool mapped = true);
    void check();
    void say(const QString& message);

    const morlo::core::AppState& state_;
    QString message_ = kShowStoppedMessage;
    QString typed_;
    int cursor_ = 0;
    bool checkAgain_ = false;
};

}  // namespace morlo::guard
