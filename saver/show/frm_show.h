// The show window: covers the screen, steps through the slides on its timer, brings
// each one to screen with its transition or a plain copy, prints its overlay text,
// plays its sounds, and ends on a key or real mouse movement (through the password
// prompt when the show is protected).
//
//   loaded --first activation--> started/running --key, movement--> aborted
//     running <--refused password-- closing --accepted--> unloaded
#pragma once

#include "platform/forms/file_list.h"
#include "platform/sound/mci_wnd.h"
#include "saver/core/app_state.h"
#include "saver/show/frm_os.h"
#include "saver/show/input_grab.h"
#include "saver/show/print_surface.h"
#include "saver/show/screen_cover.h"
#include "saver/show/slide_order.h"
#include "saver/show/stay_on_top.h"
#include "saver/show/surface_view.h"

#include <QDialog>
#include <QTimer>
#include <memory>

namespace morlo::show {

class frmShow : public QDialog {
    Q_OBJECT
public:
    explicit frmShow(morlo::core::AppState& state, QWidget* parent = nullptr);
    ~frmShow() override;

    // Controls and off-screen partner.
    PrintSurface visibleArea;
    SurfaceView* Picture1;
    platform::forms::FileList File1{QStringLiteral("*.bmp;*.wmf")};
    platform::forms::FileList File2{QStringLiteral("*.wav")};
    QTimer Timer2;
    platform::sound::MciWnd MCIWnd1;
    std::unique_ptr<frmOS> OS;

    // Show state.
    SlideIndexes index;
    bool ShowStarted = false;
    QString FirstSlide = QStringLiteral("True");

    void Form_Activate();
    void Timer2_Timer();
    void ShowSlide();
    void ComposeSlide();
    void CheckActivity(double x, double y);
    void MCIWnd1_ModeChange(const QString& mode);

    // The slide picker; tests replace it.
    Picker pick = [](int n, int last) { return morlo::core::RandomPick(n, last); };

signals:
    void musicStarted();
    void slideShown(int imageIndex);

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { close(); }

private:
    void openingError(int stage, platform::errors::Code code);
    void slideError(platform::errors::Code code, const QString& name);
    void reportError(platform::errors::Code code);
    void startMusic();
    void setSlideTimer();
    bool passwordLetsClose();
    void grabInput(bool on);
    QStringList overlayRecord() const;
    void drawOverlayOn(PrintSurface& surface);
    void showVisibleArea();

    morlo::core::AppState& state_;
    bool grabbing_ = false;
    InputGrab grab_;
    ScreenCovers covers_{this};
    StayOnTop onTop_;
};

}  // namespace morlo::show
