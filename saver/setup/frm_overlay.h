// The overlay text options: message, font and size, colour and position of the current
// slide's overlay text, and the shadow switch of all overlay texts. Every change goes at
// once into the slide's record (and `OverlayShadows`) in memory and is redrawn on the
// preview screen behind the window; the picture buttons step to the previous or next
// slide, for which the preview screen opens the window again. Help texts go to the
// preview screen's help line.
#pragma once

#include "saver/core/app_state.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform::forms {
class ControlArray;
class Panel3D;
class StatusHelp;
}  // namespace platform::forms

namespace morlo::setup {

class frmOvlDisp;

class frmOverlay : public QDialog {
    Q_OBJECT
public:
    frmOverlay(morlo::core::AppState& state, frmOvlDisp& preview, QWidget* parent = nullptr);
    ~frmOverlay() override;

    platform::forms::Panel3D* Panel3D4;
    platform::forms::Panel3D* Panel3D3;
    QPlainTextEdit* Text1;
    platform::forms::Panel3D* Panel3D10;
    QLabel* Label3;
    platform::forms::ControlArray* cmdImage;  // 0 "< < <", 1 "> > >"
    platform::forms::Panel3D* Panel3D1;
    platform::forms::ControlArray* Option3D1;  // 0 Center, 1 Top, 2 Custom, 3 Bottom
    platform::forms::Panel3D* Panel3D2;
    QPushButton* cmdFont;
    QPushButton* cmdColor;
    QCheckBox* chkShad;
    platform::forms::Panel3D* Panel3D5;
    QPushButton* cmdOk;

    void LoadOverlayControls();

    // Every close, whichever way, unlocks the preview screen.
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildHelp();
    void Form_Load();
    void Text1_Change();
    void Option3D1_Click(int index);
    void chkShad_Click();
    void cmdColor_Click();
    void cmdFont_Click();
    void cmdImage_Click(int index);
    QString field(int j) const;
    void setField(int j, const QString& value);

    morlo::core::AppState& state_;
    frmOvlDisp& preview_;
    platform::forms::StatusHelp* help_ = nullptr;
};

}  // namespace morlo::setup
