// The transition editor: the effect, speed, grain and clear-first switch of slide
// `CurSlide`, read from and written to its record of `SlideTransitions` (on OK and on
// every step to another slide; Cancel and Esc write nothing). Preview grows the window
// and runs the real engine from the previous slide's picture to this one's, every
// frame painted as it is drawn. Its help texts go to the status line it is given.
//
//   strip only (2125 twips) --Preview--> grown to 7125, preview area open until closed
#pragma once

#include "platform/forms/status_help.h"
#include "saver/core/app_state.h"
#include "saver/core/pause.h"
#include "saver/show/print_surface.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace platform::forms {
class ControlArray;
class ListBox;
class Panel3D;
}  // namespace platform::forms

namespace morlo::show {
class SurfaceView;
}

namespace morlo::setup {

class frmTrans : public QDialog {
    Q_OBJECT
public:
    // `files` is the setup window's file list (the slides of a directory show);
    // `statusLine` its `Label4`.
    frmTrans(morlo::core::AppState& state, const platform::forms::ListBox& files,
             platform::forms::HelpSink statusLine, QWidget* parent = nullptr);
    ~frmTrans() override;

    // The clock of the preview's one-second wait.
    void setPauseClock(morlo::core::DayClock clock) { clock_ = std::move(clock); }

    platform::forms::Panel3D* Panel3D1;  // background of the control strip
    platform::forms::Panel3D* Panel3D2;  // "Transition"
    QComboBox* Combo1;
    QCheckBox* Check3D1;
    platform::forms::Panel3D* Panel3D3;  // "Effect Speed"
    QScrollBar* HScroll1;
    QLabel* Label1;
    platform::forms::Panel3D* Panel3D5;
    platform::forms::Panel3D* Panel3D4;  // "Effect Grain"
    QScrollBar* HScroll2;
    QLabel* Label2;
    platform::forms::Panel3D* Panel3D6;
    platform::forms::ControlArray* cmdImage;  // (0) "<<<", (1) ">>>"
    platform::forms::Panel3D* Panel3D10;
    QPushButton* Command3D2;  // Preview
    QPushButton* Command3D1;  // Cancel
    QPushButton* cmdOk;
    morlo::show::SurfaceView* DispPic;
    // The current picture, the preview's source; never on screen.
    DrawSurface Picture1 = 0;

    // The window's height in twips: the strip alone, or grown by Preview.
    int heightTwips() const { return heightTwips_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildHelp();
    void Form_Load();
    void moveToTop();
    void loadTransition(int k);
    void storeTransition(int k);
    void cmdImage_Click(int index);
    void Preview();
    void cmdOk_Click();
    bool playlistShow() const;
    QString entryName(int k) const;
    QString entryPath(int k) const;
    // Loads a slide's picture into a box from its top-left corner; on failure the
    // box keeps what it showed.
    void loadInto(DrawSurface box, int k);

    morlo::core::AppState& state_;
    const platform::forms::ListBox& files_;
    platform::forms::HelpSink statusLine_;
    platform::forms::StatusHelp* help_ = nullptr;
    morlo::core::DayClock clock_ = morlo::core::secondsSinceMidnight;
    std::unique_ptr<morlo::show::PrintSurface> dispSurface_;
    QString previousName_;
    int heightTwips_ = 0;
};

}  // namespace morlo::setup
