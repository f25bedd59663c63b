// The guard's own prompt, for when the show is gone: a message and a password entry
// that shows each typed character as "-", in the middle of the black primary screen.
// Enter has the entry checked (off the event loop, the message saying so meanwhile;
// after a wrong one the next waits, see PasswordGate); only the right one unlocks.
// There is no Cancel: there is no show to go back to. It has no menu or other popup
// of its own (one would take a grab of its own and drop the guard's on closing).
#pragma once

#include "saver/core/app_state.h"

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;

namespace morlo::guard {

inline const QString kShowStoppedMessage =
    QStringLiteral("The slideshow has stopped.  Type the password and press Enter to unlock.");

class GuardPrompt : public QFrame {
public:
    explicit GuardPrompt(const morlo::core::AppState& state);

    QLabel* lblMsg;
    QLineEdit* txtPwd;
    std::function<void()> unlocked;

    // A key the user typed anywhere on the covers, given to the entry.
    void type(const QKeyEvent& event);

private:
    void check();

    const morlo::core::AppState& state_;
    bool checkAgain_ = false;
};

}  // namespace morlo::guard
