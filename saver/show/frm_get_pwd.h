// The password prompt a protected show opens before it ends: a correct password
// within 15 seconds lets the show close; anything else sends the user back to it.
#pragma once

#include "saver/core/app_state.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::forms {
class Panel3D;
}

namespace morlo::show {

class frmGetPwd : public QDialog {
public:
    explicit frmGetPwd(morlo::core::AppState& state, QWidget* parent = nullptr);

    platform::forms::Panel3D* Panel3D3;
    platform::forms::Panel3D* Panel3D7;
    QLabel* lblMsg;
    platform::forms::Panel3D* Panel3D2;
    QLineEdit* txtPwd;
    platform::forms::Panel3D* Panel3D6;
    QPushButton* cmdOk;
    platform::forms::Panel3D* Panel3D4;
    QPushButton* cmdCancel;
    QTimer Timer1;

    void cmdOk_Click();
    void cmdCancel_Click();
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void reject() override { cmdCancel_Click(); }

private:
    void answered(bool right);

    morlo::core::AppState& state_;
    bool checkAgain_ = false;
};

}  // namespace morlo::show
