// The dialog of the password prompt's two messages: OK writes both texts into
// `PwdMessage1` and `PwdMessage2`, each line break made one blank (the settings file
// holds a message on one line); Cancel and Esc change nothing.
#pragma once

#include "platform/forms/status_help.h"
#include "saver/core/app_state.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace platform::forms {
class Panel3D;
}

namespace morlo::setup {

class frmPwdMsg : public QDialog {
    Q_OBJECT
public:
    // `statusLine` is the setup window's `Label4`.
    frmPwdMsg(morlo::core::AppState& state, platform::forms::HelpSink statusLine, QWidget* parent = nullptr);
    ~frmPwdMsg() override;

    platform::forms::Panel3D* Panel3D3;
    platform::forms::Panel3D* Panel3D1;
    QPlainTextEdit* Text1;
    platform::forms::Panel3D* Panel3D2;
    QPlainTextEdit* Text2;
    QPushButton* Command3D1;  // OK
    QPushButton* Command3D2;  // Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command3D1_Click();

    morlo::core::AppState& state_;
    platform::forms::StatusHelp* help_ = nullptr;
};

}  // namespace morlo::setup
