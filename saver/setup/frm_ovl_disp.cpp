/*
 * Shows the current slide's picture with its overlay text over the whole screen and lets the user
 * drag the text to a new place, which goes into the slide's record on the drop. OS.Picture2 holds
 * the picture as loaded and OS.Picture1 that picture laid out on the display; Picture1_Paint
 * copies the latter to `screen` and draws shadow and text over it, so a moved text leaves no
 * trace. The label's mouse events arrive through eventFilter, while keys, right click and double
 * click use the window's own handlers.
 */
#include "frm_ovl_disp.h"

#include "platform/forms/fonts.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/status_help.h"
#include "saver/core/data_files.h"
#include "saver/core/slide_rules.h"
#include "saver/core/text_numbers.h"
#include "saver/setup/frm_overlay.h"
#include "saver/setup/overlay_preview.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>
#include <tuple>

namespace morlo::setup {

using morlo::core::OverlayField;
using platform::forms::HelpOn;

namespace {
constexpr int kContext = 13;
constexpr int kHelpLineHeight = 22;  // pixels
constexpr QRgb kShadowGrey = qRgb(128, 128, 128);

// Without a primary screen it falls back to 640 by 480, so the surfaces built from it in the
// constructor still get a usable size.
QRect screenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}
}  // namespace

frmOvlDisp::frmOvlDisp(morlo::core::AppState& state, const platform::forms::ListBox& File1, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), OS(screenRect().width(), screenRect().height()),
      screen(screenRect().width(), screenRect().height(), QStringLiteral("MS Sans Serif"), 12), state_(state),
      file1_(File1) {
    setWindowTitle(QStringLiteral("Overlay Preview"));
    OS.pictures = state_.pictureOptions;
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    Picture1 = std::make_unique<show::SurfaceView>(screen, this);
    Picture1->setGeometry(0, 0, screen.width(), screen.height());
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Label1 = new OverlayLabel(Picture1.get());
    Label1->installEventFilter(this);

    Panel3D1 = new platform::forms::Panel3D(platform::forms::PanelKind::Status, this);
    Panel3D1->setFont(platform::forms::sansSerif(8.25, true));
    Panel3D1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel3D1->installEventFilter(this);

    // The sink drops texts while holdRefusal_ is set; otherwise the next mouse movement could
    // replace the drag refusal before it is read.
    help_ = new platform::forms::StatusHelp(
        this, {{Picture1.get(), kPictureHelp, HelpOn::Mouse, kContext}, {Label1, kLabelHelp, HelpOn::Mouse, kContext}},
        [this](const QString& text) {
            if (!holdRefusal_) setHelpLine(text);
        },
        state_.HelpFile, kContext);
    // Watched so that a press on the picture also ends the hold on the help line; the filter lets
    // the picture's events pass.
    Picture1->installEventFilter(this);

    setGeometry(screenRect());
    setWindowState(Qt::WindowFullScreen);
    Form_Load();
}

frmOvlDisp::~frmOvlDisp() = default;

// A picture that cannot be loaded leaves the display empty; the help line names it.
void frmOvlDisp::Form_Load() {
    OverlayOptionsLoaded = false;
    morlo::core::FillOverlayDefaults(state_);
    std::ignore = LoadSlideImage(*this, LoadMode::Preview);
    Picture1->setFocus();
}

void frmOvlDisp::setHelpLine(const QString& text) { Panel3D1->setCaption(text); }

void frmOvlDisp::placeHelpLine() {
    // With a window 480 high, a label centred at y 300 lies below 240 and sends the line to y 0;
    // one centred at 100 leaves it at 480 - 22 = 458.
    const bool textBelow = Label1->geometry().center().y() > height() / 2;
    Panel3D1->setGeometry(0, textBelow ? 0 : height() - kHelpLineHeight, width(), kHelpLineHeight);
}

void frmOvlDisp::resizeEvent(QResizeEvent*) {
    Picture1->setGeometry(0, 0, width(), height());
    placeHelpLine();
    // The help line is placed before this test, since it must follow the window even when the
    // surfaces already have the right size.
    if (screen.width() == width() && screen.height() == height()) return;
    // The display follows the window; its stored picture is laid out again.
    OS.Picture1.resize(width(), height());
    screen.resize(width(), height());
    const DrawSurface holder = OS.Picture2;
    const QPoint at = morlo::core::centreOffset(size(), QSize(draw_width(holder), draw_height(holder)));
    draw_copy(OS.Picture1.handle(), at.x(), at.y(), draw_width(holder), draw_height(holder), holder, 0, 0);
    Picture1_Paint();
}

// The order matters: the stored picture wipes the last drawing, the shadow goes 3 pixels right of
// and below the label's place, and the text comes last so that it covers the shadow.
void frmOvlDisp::Picture1_Paint() {
    draw_copy(screen.handle(), 0, 0, screen.width(), screen.height(), OS.Picture1.handle(), 0, 0);
    if (morlo::core::isYes(state_.settings.OverlayShadows)) {
        const auto& overlays = state_.tables.SlideOverlays;
        const int k = state_.CurSlide;
        screen.setFontName(overlays.field(k, OverlayField::Font));
        // A size that does not read as a number is passed over, and the surface keeps the one it
        // had.
        if (const auto size = morlo::core::toNumber(overlays.field(k, OverlayField::Size))) screen.setFontSize(*size);
        screen.CurrentX = Label1->x() + 3;
        screen.CurrentY = Label1->y() + 3;
        screen.setForeColor(kShadowGrey);
        screen.print(overlays.field(k, OverlayField::Text));
    }
    Label1->printOn(screen);
    Picture1->update();
}

void frmOvlDisp::EditOverlay() {
    if (PreviewLocked) return;
    // Cleared once, before the loop: the options window opens again after each close until
    // something has set the flag in the meantime.
    OverlayOptionsLoaded = false;
    while (!OverlayOptionsLoaded) {
        QCoreApplication::processEvents();
        raise();
        activateWindow();
        Picture1_Paint();
        QCoreApplication::processEvents();
        frmOverlay options(state_, *this, this);
        // The window lives on the stack for one round, so options() may point to it only while
        // exec() runs.
        options_ = &options;
        options.exec();
        options_ = nullptr;
    }
}

void frmOvlDisp::closeUnlessLocked() {
    if (!PreviewLocked) done(QDialog::Accepted);
}

// Gives up the pixels of both stored pictures. Since Form_Load runs only in the constructor, the
// window has nothing to show after this without a new load.
void frmOvlDisp::done(int result) {
    draw_resize(OS.Picture1.handle(), 0, 0);
    draw_resize(OS.Picture2, 0, 0);
    screen.clear();
    QDialog::done(result);
}

void frmOvlDisp::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter act when released; the dialog's own handling of them is kept out.
    if (!event->isAutoRepeat()) pressed_.insert(event->key());
    event->accept();
}

// A key pressed in another window (the options window's OK, the setup window's Set
// Text) does not act here when it is released.
void frmOvlDisp::keyReleaseEvent(QKeyEvent* event) {
    // remove() both tests and forgets the key, so one press gives one action at most.
    if (event->isAutoRepeat() || !pressed_.remove(event->key())) return;
    switch (event->key()) {
    case Qt::Key_Escape: closeUnlessLocked(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: EditOverlay(); break;
    default: break;
    }
}

void frmOvlDisp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) closeUnlessLocked();
}

void frmOvlDisp::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) EditOverlay();
}

bool frmOvlDisp::eventFilter(QObject* watched, QEvent* event) {
    // Must come before the label's handling below, where a refused press sets the hold again.
    if (event->type() == QEvent::MouseButtonPress) holdRefusal_ = false;
    if (watched == Label1) {
        // The label gets other events than mouse ones too; for those the cast gives null and the
        // switch falls to its default. Only the left button's press and release are consumed, so a
        // right click on the label is passed on.
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        switch (mouse ? event->type() : QEvent::None) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) break;
            Label1_MouseDown(mouse);
            return true;
        case QEvent::MouseMove:
            if (dragging_) Label1_MouseMove(mouse);
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() != Qt::LeftButton) break;
            Label1_MouseUp(mouse);
            return true;
        default: break;
        }
    }
    if (watched == Panel3D1 && event->type() == QEvent::MouseButtonPress &&
        static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton)
        Picture1->setFocus();
    return QDialog::eventFilter(watched, event);
}

// Positions are taken on the picture because the label moves during the drag, and with it the
// origin of its own coordinates.
QPoint frmOvlDisp::onPicture(const QMouseEvent* event) const {
    return Label1->mapTo(Picture1.get(), event->position().toPoint());
}

void frmOvlDisp::Label1_MouseDown(const QMouseEvent* event) {
    if (state_.tables.SlideOverlays.field(state_.CurSlide, OverlayField::Position) != QLatin1String("Custom")) {
        // Read at leisure: the movements that follow do not replace it, the next press does.
        setHelpLine(kDragRefused);
        holdRefusal_ = true;
        return;
    }
    dx_ = event->position().x();
    dy_ = event->position().y();
    dragStart_ = Label1->pos();
    dragging_ = true;
}

// The label itself follows the pointer, its grip point kept under it.
void frmOvlDisp::Label1_MouseMove(const QMouseEvent* event) {
    const QPoint p = onPicture(event);
    // Gripped at (10, 4) inside the label, with the pointer at (210, 104) on the picture, the
    // label goes to (200, 100).
    Label1->move(static_cast<int>(std::lround(p.x() - dx_)), static_cast<int>(std::lround(p.y() - dy_)));
    Picture1_Paint();
}

// Dropped where the pointer is; over the help line it goes back to where it was.
void frmOvlDisp::Label1_MouseUp(const QMouseEvent* event) {
    // The release after a refused press ends here, as no drag was begun.
    if (!dragging_) return;
    dragging_ = false;
    const QPoint p = onPicture(event);
    // The help line's rectangle is in window coordinates, so the point is mapped from the picture
    // to the window first.
    if (Panel3D1->geometry().contains(Picture1->mapTo(this, p))) {
        Label1->move(dragStart_);
        Picture1_Paint();
        return;
    }
    Label1->move(static_cast<int>(std::lround(p.x() - dx_)), static_cast<int>(std::lround(p.y() - dy_)));
    // Movements shift only the label; the record changes here, once the drop is accepted.
    auto& overlays = state_.tables.SlideOverlays;
    overlays.setField(state_.CurSlide, OverlayField::Top, QString::number(Label1->y()));
    overlays.setField(state_.CurSlide, OverlayField::Left, QString::number(Label1->x()));
    // The text may have crossed the middle of the window. During the drag the help line keeps its
    // edge, so it does not jump while the user is aiming.
    placeHelpLine();
    Picture1_Paint();
}

}  // namespace morlo::setup
