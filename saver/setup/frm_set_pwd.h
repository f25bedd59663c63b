// The password dialog: the old password is checked before anything changes; a new one
// typed twice alike goes into `Password` in its salted form (nothing typed: the
// password goes). Its help texts go to the status line it is given; "Message" opens
// the dialog of the prompt's two messages.
//
//   no password:  New, Retype open; OK opens with the first character in New
//   password set: Old open --text in Old--> New, Retype open --wrong Old left--> locked
#pragma once

#include "platform/forms/status_help.h"
#include "saver/core/app_state.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform::forms {
class Panel3D;
}

namespace morlo::setup {

class frmSetPwd : public QDialog {
    Q_OBJECT
public:
    // `statusLine` is the setup window's `Label4`.
    frmSetPwd(morlo::core::AppState& state, platform::forms::HelpSink statusLine, QWidget* parent = nullptr);
    ~frmSetPwd() override;

    platform::forms::Panel3D* Panel3D2;
    platform::forms::Panel3D* Panel3D1;
    platform::forms::Panel3D* lblPwdOld;
    QLineEdit* txtPwdOld;
    platform::forms::Panel3D* lblPwdNew;
    QLineEdit* txtPwdNew;
    platform::forms::Panel3D* lblPwdRetype;
    QLineEdit* txtPwdRetype;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* Command1;  // Message

    // Set by a mouse press on Cancel or Message: leaving Old then checks nothing.
    bool MouseDownOnExit = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildHelp();
    void Form_Activate();
    void setNewBoxes(bool enabled);
    void txtPwdOld_Change();
    void txtPwdNew_Change();
    void txtPwdOld_LostFocus(Qt::FocusReason reason);
    // True when the old password is right; otherwise says so and locks New and Retype.
    bool checkOldPassword();
    void cmdOk_Click();
    void Command1_Click();

    morlo::core::AppState& state_;
    platform::forms::HelpSink statusLine_;
    platform::forms::StatusHelp* help_ = nullptr;
    QObject* refusedPress_ = nullptr;
};

}  // namespace morlo::setup
