// The show window: covers the screen, steps through the slides on its timer, brings
// each one to screen with its transition or a plain copy, prints its overlay text,
// plays its sounds, and ends on a key or real mouse movement (through the password
// prompt when the show is protected).
//
//   loaded --first activation--> started/running --key, movement--> aborted
//     running <--refused password-- closing --accepted--> unloaded
//
// One slide at a time: from its tick to its last sound (transition, pauses, boxes
// included) a slide is busy; ticks falling due then are dropped, and a close the user
// asks for then follows when the slide ends, which the user's input hastens.
#pragma once

#include "platform/forms/file_list.h"
#include "platform/sound/mci_wnd.h"
#include "platform/sound/wave_player.h"
#include "platform/x11/first_picture_window.h"
#include "platform/x11/input_grab.h"
#include "platform/x11/real_input.h"
#include "platform/x11/stay_on_top.h"
#include "saver/core/app_state.h"
#include "saver/core/pause.h"
#include "saver/show/frm_os.h"
#include "saver/show/picture_worker.h"
#include "saver/show/print_surface.h"
#include "saver/show/screen_cover.h"
#include "saver/show/slide_order.h"
#include "saver/show/surface_view.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace morlo::show {

// The show's three ways to run: on screens of its own, in its guard's window (a
// protected show behind its guard), in a window another program owns (a display
// hack's). What each does is the table at the head of frm_show.cpp.
enum class ShowMode { OwnScreens, Guarded, Hack };

struct ShowStart {
    ShowMode mode = ShowMode::OwnScreens;
    QSize hostSize;  // Hack: the host window's size
    // Guarded: what the guard hears: the show takes input; the right password closed it.
    std::function<void()> inputReady;
    std::function<void()> passwordAccepted;
    // The first slide's picture on screen already, in a window of its own: the show's
    // window comes up over it without clearing and lets it go once the first slide is
    // on screen; what the user pressed on it counts as pressed on the show.
    platform::x11::FirstPictureWindow* firstPicture = nullptr;
};

class frmShow : public QDialog {
    Q_OBJECT
public:
    explicit frmShow(morlo::core::AppState& state, QWidget* parent = nullptr, ShowStart start = {});
    ~frmShow() override;

    // Controls and off-screen partner.
    PrintSurface visibleArea;
    std::unique_ptr<SurfaceView> Picture1;  // after its surface, so that it goes first
    platform::forms::FileList File1{QStringLiteral("*.bmp;*.wmf")};
    platform::forms::FileList File2{QStringLiteral("*.wav")};
    QTimer Timer2;
    platform::sound::MciWnd MCIWnd1;
    std::unique_ptr<frmOS> OS;

    // Show state.
    SlideIndexes index;
    bool ShowStarted = false;
    bool FirstSlide = true;

    void Form_Activate();
    void Timer2_Timer();
    void ShowSlide();
    void ComposeSlide();
    void CheckActivity(double x, double y);
    void MCIWnd1_ModeChange(const QString& mode);
    // The show is told to end (by a signal, or its host window went away): it closes
    // as soon as the running slide has stopped, which it does at its next check.
    void endOnRequest();

    // What the covers of the other screens do with the user's input: hand it to the show.
    CoverInput coverInput();

    // Decodes the slides' pictures off the event loop; tests slow its loader down.
    PictureWorker decoder{&frmOS::load};

    // The slide picker and the clock of the show's waits; tests replace them.
    Picker pick = [](int n, int last) { return morlo::core::RandomPick(n, last); };
    morlo::core::DayClock clock = morlo::core::secondsSinceMidnight;

signals:
    void musicStarted();
    void slideShown(int imageIndex);

protected:
    QPaintEngine* paintEngine() const override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { close(); }

private:
    void openingError(int stage, platform::errors::Code code);
    void slideError(platform::errors::Code code, const QString& name, const QString& path);
    void reportError(platform::errors::Code code, const QString& path = {});
    void startMusic();
    void setSlideTimer();
    bool passwordLetsClose();
    void grabInput(bool on);
    QStringList overlayRecord() const;
    void drawOverlayOn(PrintSurface& surface);
    void showVisibleArea();
    std::optional<platform::errors::Code> holdSlidePicture(const QString& path);
    bool clearsFirst(int row) const;
    bool hasTransition(int row) const;
    void blankVisibleArea();
    void runTransition(int row, const QString& name, const QString& path);
    void copySlide();
    bool userEnded() const;
    void closeWhenIdle();
    void closeIfAskedDuringSlide();
    void refitSlide();
    void fitSurfaces();
    void makeSurfacesAhead();
    void awaitSurfaces();
    void transitionFrameShown();
    QSize frameSize() const;
    void decodeNextAhead();
    void releaseFirstPicture();

    class SlideBusy;
    QElapsedTimer listened_;  // since the last pass of the event loop during a transition
    bool slideBusy_ = false;
    bool closeAfterSlide_ = false;
    bool refitAfterSlide_ = false;
    QString heldPicture_;  // the file the picture holder was last loaded from
    platform::sound::SyncPoll previousSoundPoll_;

    morlo::core::AppState& state_;
    ShowStart start_;
    bool grabbing_ = false;
    platform::x11::InputGrab grab_;
    std::optional<platform::x11::RealInputOnly> realInput_;
    ScreenCovers covers_{coverInput(), ScreenCovers::Primary::LeftToTheShow};
    platform::x11::StayOnTop onTop_;
    // The surfaces being made for the first slide; last, so that it is waited for first.
    std::future<void> visibleMade_, composedMade_;
};

}  // namespace morlo::show
