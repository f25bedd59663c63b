#include "frm_show.h"

#include "platform/draw/vantor_binding.h"
#include "platform/forms/cursor.h"
#include "platform/forms/file_tree.h"
#include "platform/sound/wave_player.h"
#include "platform/forms/message_box.h"
#include "platform/log/log.h"
#include "platform/x11/shm_presenter.h"
#include "saver/core/data_files.h"
#include "saver/core/effect_numbers.h"
#include "saver/core/pause.h"
#include "saver/core/report_error.h"
#include "saver/core/resume_next.h"
#include "saver/core/slide_rules.h"
#include "saver/core/slide_sound.h"
#include "saver/core/text_numbers.h"
#include "saver/core/window_routines.h"
#include "saver/show/frm_get_pwd.h"
#include "saver/show/overlay_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <tuple>
#include <utility>

namespace morlo::show {

using platform::errors::Code;
using morlo::core::isPasswordOn;
using morlo::core::isYes;
using morlo::core::ShowKind;
using morlo::core::showKind;
using morlo::core::TransitionField;

namespace {
// The show's three ways to run (ShowMode):
//
//                window                  screens and stacking     when locked       the user's input
//   OwnScreens   its own, full screen    covers all, stays on top grab and prompt   ends the show
//   Guarded      in the guard's window   the guard's              prompt            handed on by the guard;
//                                                                                   ends the show
//   Hack         in the host's window    none                     nothing           passes through to the
//                                                                                   host; ends nothing
//
// Wherever the user's input ends the show, the pointer is parked out of sight.
struct ModeRules {
    bool ownsScreens;  // full screen, covers the other screens, stays above others, holds input when locked
    bool listens;      // the user's input ends it (through the prompt when locked), the pointer is parked
};

constexpr ModeRules rulesOf(ShowMode mode) {
    switch (mode) {
    case ShowMode::OwnScreens: return {.ownsScreens = true, .listens = true};
    case ShowMode::Guarded: return {.ownsScreens = false, .listens = true};
    case ShowMode::Hack: return {.ownsScreens = false, .listens = false};
    }
    return {};
}

constexpr int kTimerMaximum = 65535;
constexpr QRgb kMessageCyan = qRgb(0, 255, 255);
constexpr double kKeyMarker = -2;

QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}

void logSkippedSlide(const QString& path, Code code) {
    platform::log::writeRepeated(QStringLiteral("cannot show ") + morlo::core::failureLine(code, {path, {}}));
}
}  // namespace

// Marks the show busy with a slide for its scope.
class frmShow::SlideBusy {
public:
    explicit SlideBusy(frmShow& show) : busy_(show.slideBusy_), outer_(show.slideBusy_) { busy_ = true; }
    ~SlideBusy() { busy_ = outer_; }
    SlideBusy(const SlideBusy&) = delete;
    SlideBusy& operator=(const SlideBusy&) = delete;

private:
    bool& busy_;
    bool outer_;
};

frmShow::frmShow(morlo::core::AppState& state, QWidget* parent, ShowStart start)
    : QDialog(parent), visibleArea(0, 0, QStringLiteral("MS Sans Serif"), 13.5), state_(state),
      start_(std::move(start)) {
    setWindowTitle(QStringLiteral("Morlo Slideshow Screensaver"));
    // A hack's input belongs to its host: it passes through the show to the host.
    if (!rulesOf(start_.mode).listens)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                       Qt::WindowDoesNotAcceptFocus);
    else
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setMouseTracking(true);
    Picture1 = std::make_unique<SurfaceView>(visibleArea, this);
    Picture1->hide();
    Picture1->installEventFilter(this);
    Picture1->onFrame = [this] { transitionFrameShown(); };
    // A synchronous sound lets the show hear the user, and ends when the user acts.
    previousSoundPoll_ = platform::sound::setSyncPoll([this] {
        QCoreApplication::processEvents();
        return userEnded();
    });
    connect(&Timer2, &QTimer::timeout, this, &frmShow::Timer2_Timer);
    connect(&MCIWnd1, &platform::sound::MciWnd::modeChanged, this, &frmShow::MCIWnd1_ModeChange);

    const auto& s = state_.settings;
    auto& t = state_.tables;
    int LoadStage = 0;
    morlo::core::ResumeNext next([&](Code code) { openingError(LoadStage, code); });

    const QSize screen = start_.mode == ShowMode::Hack ? start_.hostSize : screenSize();
    setGeometry(0, 0, screen.width(), screen.height());
    if (rulesOf(start_.mode).ownsScreens) setWindowState(Qt::WindowFullScreen);
    LoadStage = 1;
    Timer2.stop();
    state_.flags.ShowActive = true;
    ShowStarted = false;
    index.ImageIndex = -1;
    index.SoundIndex = -1;
    LoadStage = 2;
    OS = std::make_unique<frmOS>(0, 0);
    OS->pictures = state_.pictureOptions;
    File1.setPattern(morlo::core::picturePattern(state_.pictureOptions));
    File1.setSubfolders(state_.pictureOptions.Subfolders);
    int n = 0;
    if (showKind(s.ShowType) != ShowKind::Playlist) {
        next(File1.setPath(s.GFileDir));
        QCoreApplication::processEvents();
        n = File1.ListCount();
        if (File1.limitReached())
            platform::log::write(QStringLiteral("more than %1 pictures under %2: the show takes the first %1")
                                     .arg(platform::forms::kTreeFileLimit)
                                     .arg(s.GFileDir));
    } else {
        n = t.PlayList.upper();
    }
    if (isYes(s.UseOverlay)) {
        if (n > t.SlideOverlays.upper()) t.SlideOverlays.ensure(n + 1);
        morlo::core::FillOverlayDefaults(state_);
    }
    if (isYes(s.UseFX) && n > t.SlideTransitions.upper()) t.SlideTransitions.ensure(n + 1);
    LoadStage = 3;
    if (isYes(s.UseSound) && !s.SoundPath.isEmpty() && showKind(s.ShowType) != ShowKind::Playlist)
        next(File2.setPath(s.SoundPath));
    LoadStage = 4;
    FirstSlide = true;
    QCoreApplication::processEvents();
}

frmShow::~frmShow() {
    releaseFirstPicture();
    platform::sound::setSyncPoll(std::move(previousSoundPoll_));
}

void frmShow::openingError(int stage, Code code) {
    const auto& s = state_.settings;
    if (stage == 2) {
        platform::forms::MsgBox(QStringLiteral("Could not find image path : ") + s.GFileDir + QStringLiteral("."));
    } else if (stage == 3) {
        platform::forms::MsgBox(QStringLiteral("Could not find sound path : ") + s.SoundPath +
                                QStringLiteral(".  Select a new sound path, or disable sound playback."));
    } else if (code != Code::DivisionByZero) {
        reportError(code);
    }
}

void frmShow::resizeEvent(QResizeEvent*) {
    Picture1->setGeometry(0, 0, width(), height());
    // Until the first slide the window is black and nothing else: its surfaces are
    // made for that slide, so that the window comes up without waiting for them.
    if (index.ImageIndex < 0) return;
    const bool resized = visibleArea.width() != width() || visibleArea.height() != height();
    fitSurfaces();
    if (resized) refitSlide();
}

// A surface already of the window's size is kept: made again it would only be cleared.
void frmShow::fitSurfaces() {
    awaitSurfaces();
    if (visibleArea.width() != width() || visibleArea.height() != height()) visibleArea.resize(width(), height());
    QCoreApplication::processEvents();
    if (OS->Picture1.width() != visibleArea.width() || OS->Picture1.height() != visibleArea.height()) {
        OS->restoreHolder();
        OS->Picture1.resize(visibleArea.width(), visibleArea.height());
    }
    QCoreApplication::processEvents();
}

// Made while the window comes up, for the window's size: two screenfuls of fresh
// memory, one of them shared with the X server, take longer to make than the first
// picture to decode. Until the first slide nothing else touches them, and its fit
// waits for them.
void frmShow::makeSurfacesAhead() {
    awaitSurfaces();
    const QSize frame = size();
    const auto make = [frame](PrintSurface& s) {
        return std::async(std::launch::async, [&s, frame] {
            if (s.width() != frame.width() || s.height() != frame.height()) s.resize(frame.width(), frame.height());
        });
    };
    visibleMade_ = make(visibleArea);
    composedMade_ = make(OS->Picture1);
}

void frmShow::awaitSurfaces() {
    for (std::future<void>* made : {&visibleMade_, &composedMade_})
        if (made->valid()) made->get();
}

// The slide on screen centred again in the window's new size; a slide being drawn
// draws on, and is centred again when it ends.
void frmShow::refitSlide() {
    if (slideBusy_) {
        refitAfterSlide_ = true;
        return;
    }
    refitAfterSlide_ = false;
    // The holder keeps only what the old size could show, so the picture is read
    // again; one that cannot be read now stays as it was held.
    OS->restoreHolder();
    if (!heldPicture_.isEmpty()) std::ignore = OS->LoadPicture(heldPicture_);
    OS->Picture1.clear();
    ComposeSlide();
    draw_copy(visibleArea.handle(), 0, 0, OS->Picture1.width(), OS->Picture1.height(), OS->Picture1.handle(), 0, 0);
    if (isYes(state_.settings.UseOverlay))
        drawOverlayOn(visibleArea);
    else
        OS->releaseHolder();
    Picture1->repaint();
}

void frmShow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ShowStarted) return;
    // Presented from shared memory, the visible area is all there is to draw: the
    // window itself is kept black by the server and needs no buffer from Qt (a
    // screenful of memory it would only ever clear).
    if (Picture1->presentFromSharedMemory()) {
        setAutoFillBackground(false);
        setAttribute(Qt::WA_PaintOnScreen);
        // Over the first picture's window the server leaves the screen as it is.
        if (!start_.firstPicture) platform::x11::keepBlack(static_cast<uint32_t>(winId()));
        makeSurfacesAhead();
    }
    decodeNextAhead();
    QTimer::singleShot(0, this, &frmShow::Form_Activate);
}

QPaintEngine* frmShow::paintEngine() const {
    return Picture1 && Picture1->presentsFromSharedMemory() ? nullptr : QDialog::paintEngine();
}

void frmShow::Form_Activate() {
    if (ShowStarted) return;
    const auto& s = state_.settings;
    ShowStarted = true;
    if (rulesOf(start_.mode).listens) morlo::core::ParkCursor(state_);
    QCoreApplication::processEvents();
    state_.flags.ShowAborted = false;
    QCoreApplication::processEvents();
    grabInput(true);
    if (start_.firstPicture && start_.firstPicture->userActed()) {
        CheckActivity(kKeyMarker, kKeyMarker);
        if (state_.flags.ShowAborted) closeAfterSlide_ = true;
    }
    {
        // The start-up sound holds the first slide back, as a slide holds the next.
        const SlideBusy busy(*this);
        if (isYes(s.UseSound) && s.SoundRepeat != QLatin1String("True") && FirstSlide &&
            showKind(s.ShowType) != ShowKind::Playlist) {
            state_.CurSoundName = s.SoundName;
            morlo::core::PlaySlideSound(state_);
        }
        if (isYes(s.UseMidi) && FirstSlide) startMusic();
    }
    // The first slide as soon as the window is up and the start-up sound has begun
    // (or, played to its end, has held it back), not a tenth of a second later: the
    // first interval only starts the slides.
    Timer2.start(0);
    closeIfAskedDuringSlide();
}

void frmShow::setSlideTimer() {
    const double interval = morlo::core::Val(state_.settings.Playspeed);
    if (interval < 0 || interval > kTimerMaximum) return;
    if (interval < 1) {
        Timer2.stop();
        return;
    }
    Timer2.setInterval(static_cast<int>(interval));
}

void frmShow::Timer2_Timer() {
    // A tick that falls due while a slide is still being shown is dropped.
    if (slideBusy_) return;
    const auto& s = state_.settings;
    setSlideTimer();
    if (state_.flags.ShowAborted) return;
    {
        const SlideBusy busy(*this);
        const ShowKind kind = showKind(s.ShowType);
        stepSlide(kind, index, {File1.ListCount(), File2.ListCount(), state_.ValidCount}, pick);
        if (kind == ShowKind::Playlist)
            state_.CurSound = index.SoundIndex;
        else
            state_.CurSoundName = File2.List(index.SoundIndex);
        ShowSlide();
        if (FirstSlide) releaseFirstPicture();
        decodeNextAhead();
        if (isYes(s.UseSound)) {
            if (kind == ShowKind::Playlist || kind == ShowKind::Random ||
                (kind == ShowKind::Sequential && isYes(s.SoundRepeat)))
                morlo::core::PlaySlideSound(state_);
        }
        if (isYes(s.UseMidi) && isYes(s.MidiRepeat) && !FirstSlide) startMusic();
        FirstSlide = false;
    }
    if (refitAfterSlide_) refitSlide();
    closeIfAskedDuringSlide();
}

// Once the first slide is on screen the show's window is all there is; from then on
// the server keeps it black where nothing is drawn.
void frmShow::releaseFirstPicture() {
    if (!start_.firstPicture) return;
    if (isVisible()) {
        Picture1->awaitPresented();
        if (Picture1->presentsFromSharedMemory()) platform::x11::keepBlack(static_cast<uint32_t>(winId()));
    }
    std::exchange(start_.firstPicture, nullptr)->close();
}

bool frmShow::userEnded() const { return state_.flags.StopPause || state_.flags.ShowAborted; }

void frmShow::closeWhenIdle() {
    if (slideBusy_)
        closeAfterSlide_ = true;
    else
        close();
}

void frmShow::closeIfAskedDuringSlide() {
    if (std::exchange(closeAfterSlide_, false)) close();
}

void frmShow::endOnRequest() {
    state_.flags.StopPause = true;
    state_.flags.ShowAborted = true;
    // Not up yet: the first activation closes it when it has run.
    if (ShowStarted)
        closeWhenIdle();
    else
        closeAfterSlide_ = true;
}

// The engine hands control back only when it flushes a frame: the show hears the user
// there, a few dozen times a second and not at every frame, and once the user has ended
// the show the transition runs out without pauses.
void frmShow::transitionFrameShown() {
    constexpr qint64 kListenEveryMs = 20;
    if (!listened_.isValid() || listened_.elapsed() >= kListenEveryMs) {
        QCoreApplication::processEvents();
        listened_.start();
    }
    if (userEnded()) draw_set_interrupted(visibleArea.handle(), 1);
}

QStringList frmShow::overlayRecord() const {
    QStringList r;
    for (int j = 0; j < state_.tables.SlideOverlays.fields(); ++j)
        r << state_.tables.SlideOverlays.field(index.ImageIndex, j);
    return r;
}

void frmShow::drawOverlayOn(PrintSurface& surface) {
    DrawOverlay(surface, overlayRecord(), isYes(state_.settings.OverlayShadows));
}

void frmShow::showVisibleArea() {
    Picture1->show();
    Picture1->repaint();
}

// A slide: its picture decoded and held, the screen blanked first when its transition
// says so, then the picture brought on by its transition or copied. The user may end
// the show between any two steps.
void frmShow::ShowSlide() {
    const auto& f = state_.flags;
    QString name;
    QString path;
    morlo::core::ResumeNext next([&](Code code) { slideError(code, name, path); });

    if (f.ShowAborted) return;
    if (const auto picture = morlo::core::slidePicture(state_, index.ImageIndex, File1.List(index.ImageIndex))) {
        name = picture->name;
        path = picture->path;
    }

    if (f.ShowAborted) return;
    const std::optional<Code> held = holdSlidePicture(path);
    if (!held) return;
    next(*held);
    QCoreApplication::processEvents();

    if (f.ShowAborted) return;
    const int row = index.ImageIndex;
    if (clearsFirst(row)) blankVisibleArea();

    if (f.ShowAborted) return;
    if (hasTransition(row))
        runTransition(row, name, path);
    else
        copySlide();
    // Composed without an overlay, the composition shows the held picture as it is.
    if (!isYes(state_.settings.UseOverlay)) OS->releaseHolder();
    emit slideShown(index.ImageIndex);
}

// The picture at its natural size in the holder (none for an empty path), decoded on
// its own thread; nothing when the user ended the show meanwhile. The composition is
// cleared only once the picture is held: a picture that fails keeps the one before,
// which the holder may take back from the composition. Without an overlay, a picture
// that loads goes straight onto the composition, the holder released there.
std::optional<Code> frmShow::holdSlidePicture(const QString& path) {
    fitSurfaces();
    if (path.isEmpty()) {
        OS->Picture1.clear();
        OS->emptyHolder();
        return Code::None;
    }
    std::optional<platform::pictures::LoadResult> decoded =
        decoder.take(path, frameSize(), OS->request(), [this] { return userEnded(); });
    if (!decoded) return std::nullopt;
    Code loaded = Code::None;
    if (isYes(state_.settings.UseOverlay)) {
        loaded = OS->hold(std::move(*decoded));
        OS->Picture1.clear();
    } else {
        loaded = OS->holdComposed(std::move(*decoded));
    }
    if (loaded == Code::None) heldPicture_ = path;
    return loaded;
}

bool frmShow::clearsFirst(int row) const { return morlo::core::slideClearsFirst(state_, row); }

bool frmShow::hasTransition(int row) const { return morlo::core::slideHasTransition(state_, row); }

void frmShow::blankVisibleArea() {
    Picture1->hide();
    QCoreApplication::processEvents();
    draw_fill_black(visibleArea.handle(), 0, 0, OS->Picture1.width(), OS->Picture1.height());
    showVisibleArea();
}

// The slide comes on through the engine; a failure of the engine is the slide's.
void frmShow::runTransition(int row, const QString& name, const QString& path) {
    const auto& t = state_.tables;
    ComposeSlide();
    const DrawSurface dest = visibleArea.handle();
    const DrawSurface source = OS->Picture1.handle();
    const int w = OS->Picture1.width();
    const int h = OS->Picture1.height();
    const auto grain = static_cast<int16_t>(morlo::core::Val(t.SlideTransitions.field(row, TransitionField::Grain)));
    const auto delay = static_cast<int16_t>(morlo::core::Val(t.SlideTransitions.field(row, TransitionField::Speed)));
    const int16_t effect = morlo::core::ListToEffect(
        static_cast<int16_t>(morlo::core::Val(t.SlideTransitions.field(row, TransitionField::ListPosition))));
    if (Picture1->isHidden()) showVisibleArea();
    QCoreApplication::processEvents();
    int16_t result = 0;
    draw_set_interrupted(dest, userEnded());
    const Code shown = platform::draw::ShowBmp(dest, 0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h), source,
                                               0, 0, effect, delay, grain, &result);
    if (shown != Code::None) slideError(shown, name, path);
    draw_set_interrupted(dest, 0);
    QCoreApplication::processEvents();
    if (isYes(state_.settings.UseOverlay)) drawOverlayOn(visibleArea);
    Picture1->repaint();
}

void frmShow::copySlide() {
    Picture1->hide();
    QCoreApplication::processEvents();
    ComposeSlide();
    visibleArea.clear();
    QCoreApplication::processEvents();
    Picture1->show();
    draw_copy(visibleArea.handle(), 0, 0, OS->Picture1.width(), OS->Picture1.height(), OS->Picture1.handle(), 0, 0);
    if (isYes(state_.settings.UseOverlay)) drawOverlayOn(visibleArea);
    Picture1->repaint();
}

QSize frmShow::frameSize() const { return {OS->Picture1.width(), OS->Picture1.height()}; }

// In Sequential and Playlist order the next picture is known: it decodes while this
// one is on screen, and the first while the window comes up.
void frmShow::decodeNextAhead() {
    const ShowKind kind = showKind(state_.settings.ShowType);
    if (state_.flags.ShowAborted || (kind != ShowKind::Sequential && kind != ShowKind::Playlist)) return;
    SlideIndexes next = index;
    stepSlide(kind, next, {File1.ListCount(), File2.ListCount(), state_.ValidCount}, pick);
    const auto picture = morlo::core::slidePicture(state_, next.ImageIndex, File1.List(next.ImageIndex));
    // At the size the surfaces take for it: the window's.
    if (picture && !picture->name.isEmpty() && picture->path != heldPicture_)
        decoder.ahead(picture->path, size(), OS->request(size()));
}

void frmShow::ComposeSlide() {
    const QSize held(draw_width(OS->Picture2), draw_height(OS->Picture2));
    const QPoint at = morlo::core::centreOffset(QSize(OS->Picture1.width(), OS->Picture1.height()), held);
    draw_copy(OS->Picture1.handle(), at.x(), at.y(), held.width(), held.height(), OS->Picture2, 0, 0);
    if (isYes(state_.settings.UseOverlay)) drawOverlayOn(OS->Picture1);
    QCoreApplication::processEvents();
}

void frmShow::slideError(Code code, const QString& name, const QString& path) {
    logSkippedSlide(path, code);
    switch (code) {
    case Code::FileNotFound:
    case Code::PathNotFound: {
        QString message;
        if (code == Code::PathNotFound)
            message = QStringLiteral("The Path to ") + name + QStringLiteral(" could not be found.");
        else if (name.isEmpty())
            message = QStringLiteral("No image file selected.");
        else
            message = QStringLiteral("The file ") + name + QStringLiteral(" could not be found.");
        visibleArea.clear();
        visibleArea.setForeColor(kMessageCyan);
        showVisibleArea();
        visibleArea.CurrentX = visibleArea.width() / 2.0 - visibleArea.textWidth(message) / 2;
        visibleArea.CurrentY = height() / 2.0;
        visibleArea.print(message);
        Picture1->repaint();
        morlo::core::Pause(state_, 2, clock);
        break;
    }
    case Code::SubscriptOutOfRange:
    case Code::DivisionByZero:
    case Code::TypeMismatch:
    case Code::InvalidPropertyValue:
    case Code::ObjectNotFound: break;
    default: reportError(code, path);
    }
}

void frmShow::reportError(Code code, const QString& path) {
    // The grab stays: the box is one of the program's windows and gets its input.
    morlo::core::ReportError(code, {path, {}});
}

void frmShow::CheckActivity(double x, double y) {
    // A hack's host decides what the user's input does.
    if (!rulesOf(start_.mode).listens) return;
    auto& f = state_.flags;
    if (x == f.ParkX || y == f.ParkY) return;
    f.ParkX = x;
    f.ParkY = y;
    if (!f.ShowActive || f.ParkX == kKeyMarker) {
        f.StopPause = true;
        f.ShowAborted = true;
        return;
    }
    morlo::core::Pause(state_, 1, clock);
    f.ShowActive = false;
}

void frmShow::keyPressEvent(QKeyEvent*) {
    CheckActivity(kKeyMarker, kKeyMarker);
    if (state_.flags.ShowAborted) closeWhenIdle();
}

void frmShow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (p.x() < width() - 1 && p.y() < height() - 1) {
        CheckActivity(p.x(), p.y());
        if (state_.flags.ShowAborted) closeWhenIdle();
    }
}

bool frmShow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1.get() && event->type() == QEvent::MouseMove) {
        const QPointF p = static_cast<QMouseEvent*>(event)->position();
        // The parked pointer sits within ten pixels of the right and bottom edges.
        if (p.x() + Picture1->x() < width() - 10 && p.y() + Picture1->y() < height() - 10) {
            CheckActivity(p.x(), p.y());
            if (state_.flags.ShowAborted) closeWhenIdle();
        }
        return true;
    }
    if (watched == Picture1.get() && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmShow::passwordLetsClose() {
    auto& f = state_.flags;
    awaitSurfaces();
    platform::forms::ShowCursor(true);
    {
        frmGetPwd prompt(state_, this);
        prompt.exec();
    }
    platform::forms::ShowCursor(false);
    draw_copy(visibleArea.handle(), 0, 0, OS->Picture1.width(), OS->Picture1.height(), OS->Picture1.handle(), 0, 0);
    Picture1->repaint();
    if (f.PasswordAccepted) {
        if (start_.passwordAccepted) start_.passwordAccepted();
        return true;
    }
    f.ShowAborted = false;
    f.ShowActive = true;
    f.StopPause = false;
    morlo::core::ParkCursor(state_);
    return false;
}

void frmShow::closeEvent(QCloseEvent* event) {
    // Closed already: a handler that was waiting when the show closed (the grace
    // second of a movement) asks again as it returns, and gets no second prompt.
    if (ShowStarted && !isVisible()) {
        event->accept();
        return;
    }
    if (rulesOf(start_.mode).listens && isPasswordOn(state_.settings) && ShowStarted && !passwordLetsClose()) {
        event->ignore();
        return;
    }
    Timer2.stop();
    if (isYes(state_.settings.UseSound)) platform::sound::sndPlaySound(nullptr, platform::sound::SND_ASYNC);
    MCIWnd1.setCommand(QStringLiteral("Close"));
    grabInput(false);
    releaseFirstPicture();
    event->accept();
    done(QDialog::Rejected);
}

void frmShow::startMusic() {
    const auto& s = state_.settings;
    MCIWnd1.setFileName(morlo::core::joinPath(morlo::core::asDirectory(s.MidiPath), s.MidiName));
    MCIWnd1.setCommand(QStringLiteral("Play"));
    emit musicStarted();
}

void frmShow::MCIWnd1_ModeChange(const QString& mode) {
    const auto& s = state_.settings;
    if (mode == QLatin1String("stopped") && isYes(s.UseMidi) && s.MidiRepeat == QLatin1String("False"))
        startMusic();
}

// The other screens' covers hand what the user does there on to the show, as if it
// had happened on it: the show judges movement by where it is, not by which screen.
CoverInput frmShow::coverInput() {
    return {[this](QKeyEvent* e, bool) {
                if (e->type() == QEvent::KeyPress) QCoreApplication::sendEvent(this, e);
            },
            [this](QMouseEvent* e, bool) {
                if (e->type() != QEvent::MouseMove) return;
                QMouseEvent moved(QEvent::MouseMove, e->position(), e->globalPosition(), e->button(), e->buttons(),
                                  e->modifiers());
                QCoreApplication::sendEvent(this, &moved);
            }};
}

// A show on its own screens covers them all and stays above other programs' windows;
// a protected one also holds keyboard and pointer at the X server, prompt and boxes
// included, from its first activation until it closes. A guarded show leaves all that
// to its guard and tells it when it takes input.
void frmShow::grabInput(bool on) {
    // A hack's host owns the screen and the input.
    if (!rulesOf(start_.mode).listens) return;
    // Locked, only what the user does counts: nothing another client sends.
    if (on && isPasswordOn(state_.settings) && !realInput_)
        realInput_.emplace();
    else if (!on)
        realInput_.reset();
    if (!rulesOf(start_.mode).ownsScreens) {
        if (on && start_.inputReady) start_.inputReady();
        return;
    }
    if (on && isVisible()) {
        covers_.showAll();
        onTop_.start([this] {
            std::vector<QWindow*> bases;
            for (ScreenCover* c : covers_.all()) bases.push_back(c);
            bases.push_back(windowHandle());
            return bases;
        });
    } else if (!on) {
        onTop_.stop();
        covers_.hideAll();
    }
    const bool wanted = on && isPasswordOn(state_.settings) && isVisible();
    if (wanted == grabbing_) return;
    grabbing_ = wanted;
    if (wanted)
        grab_.start({[this] {
                         QWidget* modal = QApplication::activeModalWidget();
                         return (modal ? modal : this)->windowHandle();
                     },
                     [this](QPoint) { return windowHandle(); }});
    else
        grab_.stop();
}

}  // namespace morlo::show
