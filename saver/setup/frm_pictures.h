// The "Picture Options" dialog: which files the show takes as pictures, how it sizes
// them to the screen, and whether the picture directory's subfolders count too. OK
// stores the choice in the picture options; Cancel and Esc store nothing.
#pragma once

#include "platform/forms/control_array.h"
#include "platform/forms/status_help.h"
#include "saver/core/app_state.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace platform::forms {
class Panel3D;
}

namespace morlo::setup {

class frmPictures : public QDialog {
    Q_OBJECT
public:
    // `statusLine` is the setup window's `Label4`.
    frmPictures(morlo::core::AppState& state, platform::forms::HelpSink statusLine, QWidget* parent = nullptr);
    ~frmPictures() override;

    platform::forms::Panel3D* Panel3D1;
    platform::forms::Panel3D* Frame3D1;       // "Pictures"
    platform::forms::ControlArray* Option1;  // by PictureSet
    platform::forms::Panel3D* Frame3D2;       // "Size on the screen"
    platform::forms::ControlArray* Option2;  // by ScaleRule
    QCheckBox* Check3D1;                      // subfolders
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();
    bool tabStep(QObject* watched, bool forward);

    morlo::core::AppState& state_;
    platform::forms::StatusHelp* help_ = nullptr;
};

}  // namespace morlo::setup
