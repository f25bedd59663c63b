// The guard's own prompt, for when the show is gone: a message and a password entry
// that shows each typed character as "-", in the middle of the black primary screen.
// Enter checks the entry against the stored password; only the right one unlocks.
// There is no time-out and no Cancel: there is no show to go back to.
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
    GuardPrompt(const morlo::core::AppState& state, QWidget* cover);

    QLabel* lblMsg;
    QLineEdit* txtPwd;
    std::function<void()> unlocked;

private:
    void check();

    const morlo::core::AppState& state_;
};

}  // namespace morlo::guard
