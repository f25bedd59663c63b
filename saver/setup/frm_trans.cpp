/*
 * Builds the transition editor, moves one slide's settings between its controls and
 * `SlideTransitions`, and plays a trial run of the chosen effect. The constructor makes the
 * controls, then the help table that points at them, then loads slide `CurSlide`; each step uses
 * what the one before it made. A step to another slide runs `storeTransition`, moves `CurSlide` in
 * the shared `AppState`, and runs `loadTransition`. Preview reads the controls as they stand: it
 * loads two pictures into two surfaces of equal size and lets the engine turn one into the other.
 */
#include "frm_trans.h"

#include "effects/effect_list.h"
#include "platform/draw/vantor_binding.h"
#include "platform/forms/colours.h"
#include "platform/forms/control_array.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/fonts.h"
#include "platform/forms/h_scroll_bar.h"
#include "platform/forms/list_box.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/title_bar_only.h"
#include "platform/forms/twips.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/effect_numbers.h"
#include "saver/core/report_error.h"
#include "saver/core/slide_rules.h"
#include "saver/show/surface_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <cstring>

namespace morlo::setup {

using platform::forms::HelpOn;
using platform::forms::panel;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {

constexpr int kContext = 14;
constexpr int kWidth = 9420;        // twips
constexpr int kStripHeight = 2125;  // twips: the control strip alone
constexpr int kGrownHeight = 7000;  // twips: the preview area uncovered
// The last step is not trimmed: from 2125, 24 steps reach 6925, still under 7000, so a 25th brings
// the window to 7125.
constexpr int kGrowStep = 200;      // twips
constexpr int kBoxWidth = 9300;     // twips, both picture boxes
// With a gap of 60 under the strip the box ends at 2125 + 60 + 4800 = 6985 twips, so the grown
// window shows all of it. A taller box needs a larger `kGrownHeight`.
constexpr int kBoxHeight = 4800;

const QString kSpeedHelp = QStringLiteral(
    "Transition speed.  Note : Transition speed will vary depending on your video capabilities.  Some effects "
    "(like stretch, implode and interlace) might be VERY slow on older video cards.");
const QString kGrainHelp = QStringLiteral(
    " This control sets the number of pixels used in each transition step.  For \"Blinds\" this should be set "
    "fairly \"rough\" so you can actually see the effect.");

QScrollBar* bar(QWidget* parent, int min, int max, int small, int large) {
    auto* b = new platform::forms::HScrollBar(parent);
    b->setRange(min, max);
    b->setSingleStep(small);
    b->setPageStep(large);
    return b;
}

QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFont(sansSerif(8.25, true));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, platform::forms::kLightCyan);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

// A bar's scale caption: its blanks put the two words under the bar's two ends.
void scale(platform::forms::Panel3D* caption) {
    caption->setBevel(platform::forms::Bevel::None);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setFont(sansSerif(8.25));
}

// Enter clicks the focused button only; the dialog has no default button.
QPushButton* button(QWidget* parent, const QString& caption) {
    return platform::forms::pushButton(parent, caption, 8.25, false);
}

}  // namespace

frmTrans::frmTrans(morlo::core::AppState& state, const platform::forms::ListBox& files,
                   platform::forms::HelpSink statusLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state), files_(files),
      statusLine_(std::move(statusLine)) {
    setWindowTitle(QStringLiteral("Select Transition Effect "));
    platform::forms::dialogGrey(this);
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    buildControls();
    buildHelp();
    platform::forms::titleBarOnly(this);
    Form_Load();
}

// Child widgets are otherwise deleted by the base class, after `dispSurface_` and the other
// members are gone. Deleting `DispPic` here puts it first; a deleted child leaves its parent's
// list, so it is not deleted twice.
frmTrans::~frmTrans() {
    // The view lets go of its surface's flush callback, so it goes before the surface.
    delete DispPic;
    // `Picture1` is a bare handle with no owning object, so it has to be released by hand.
    draw_destroy(Picture1);
}

// Makes the controls before anything reads them: `buildHelp` and `Form_Load` use these pointers
// without testing them. Positions are relative to the panel that holds the control, so moving a
// group panel moves its contents too.
void frmTrans::buildControls() {
    Panel3D1 = panel(PanelKind::Frame, this);
    placeTwips(Panel3D1, 0, 0, kWidth, kStripHeight);

    Panel3D2 = panel(PanelKind::Group, Panel3D1, QStringLiteral("Transition"));
    placeTwips(Panel3D2, 60, 45, 3060, 1410);
    Combo1 = new QComboBox(Panel3D2);
    Combo1->setEditable(false);
    Combo1->setMaxVisibleItems(static_cast<int>(effects::kListLength));
    placeTwips(Combo1, 120, 300, 2820, 330);
    Check3D1 = new QCheckBox(QStringLiteral("Clear &1st Image"), Panel3D2);
    Check3D1->setFont(sansSerif(8.25, true));
    placeTwips(Check3D1, 120, 810, 2820, 315);

    Panel3D3 = panel(PanelKind::Group, Panel3D1, QStringLiteral("Effect Speed"));
    placeTwips(Panel3D3, 3180, 45, 3060, 1410);
    // The upper end, 32767, is the largest value an `int16_t` holds, and `Preview` casts the speed
    // to that type; a wider range would not fit there.
    HScroll1 = bar(Panel3D3, 0, 32767, 20, 200);
    placeTwips(HScroll1, 120, 360, 2280, 255);
    Label1 = valueLabel(Panel3D3);
    placeTwips(Label1, 2460, 360, 540, 255);
    Panel3D5 = panel(PanelKind::Caption, Panel3D3, QStringLiteral("Fast                                Slow"));
    scale(Panel3D5);
    placeTwips(Panel3D5, 120, 660, 2880, 285);

    Panel3D4 = panel(PanelKind::Group, Panel3D1, QStringLiteral("Effect Grain"));
    placeTwips(Panel3D4, 6300, 45, 3060, 1410);
    HScroll2 = bar(Panel3D4, 1, 30, 1, 2);
    HScroll2->setValue(1);
    placeTwips(HScroll2, 120, 360, 2280, 255);
    Label2 = valueLabel(Panel3D4);
    placeTwips(Label2, 2460, 360, 540, 255);
    Panel3D6 = panel(PanelKind::Caption, Panel3D4, QStringLiteral("Smooth                            Rough "));
    scale(Panel3D6);
    placeTwips(Panel3D6, 120, 660, 2880, 285);

    cmdImage = new platform::forms::ControlArray(this);
    QPushButton* previous = button(Panel3D1, QStringLiteral("<<<"));
    placeTwips(previous, 60, 1530, 600, 450);
    Panel3D10 = panel(PanelKind::Caption, Panel3D1);
    placeTwips(Panel3D10, 690, 1530, 2940, 450);
    QPushButton* next = button(Panel3D1, QStringLiteral(">>>"));
    placeTwips(next, 3660, 1530, 600, 450);
    // These ids come back as `index` in `cmdImage_Click`: 0 steps back, 1 steps forward.
    cmdImage->add(0, previous);
    cmdImage->add(1, next);
    Command3D2 = button(Panel3D1, QStringLiteral("&Preview"));
    placeTwips(Command3D2, 4560, 1530, 1440, 450);
    Command3D1 = button(Panel3D1, QStringLiteral("&Cancel"));
    placeTwips(Command3D1, 6180, 1530, 1440, 450);
    cmdOk = button(Panel3D1, QStringLiteral("&OK"));
    placeTwips(cmdOk, 7800, 1530, 1440, 450);

    // The surface is made before the view that refers to it. It has the same pixel size as
    // `Picture1`, which lets the closing copy in `Preview` cover the whole box.
    dispSurface_ = std::make_unique<morlo::show::PrintSurface>(px(kBoxWidth), px(kBoxHeight),
                                                               QStringLiteral("MS Sans Serif"), 8.25);
    DispPic = new morlo::show::SurfaceView(*dispSurface_, this);
    placeTwips(DispPic, 60, kStripHeight + 60, kBoxWidth, kBoxHeight);
    Picture1 = draw_create(px(kBoxWidth), px(kBoxHeight));

    platform::forms::tabOrder({Combo1, Check3D1, HScroll1, HScroll2, previous, next, Command3D2, Command3D1, cmdOk});
    // Key preview: the dialog sees Esc and Enter before whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Qt sends `valueChanged` only when the value differs from the old one, so `loadTransition`
    // also writes the labels itself.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { Label1->setText(QString::number(v)); });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this](int v) { Label2->setText(QString::number(v)); });
    connect(cmdImage, &QButtonGroup::idClicked, this, &frmTrans::cmdImage_Click);
    connect(Command3D2, &QPushButton::clicked, this, &frmTrans::Preview);
    connect(Command3D1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdOk, &QPushButton::clicked, this, &frmTrans::cmdOk_Click);
}

// Panels and labels do not take the focus, so they are listed for the mouse alone and repeat the
// text of the bar they belong to.
void frmTrans::buildHelp() {
    const QString kind = playlistShow() ? QStringLiteral("List") : QStringLiteral("Directory");
    std::vector<platform::forms::HelpEntry> table{
        {Panel3D1, QString(), HelpOn::Mouse, 0},
        {Panel3D2,
         QStringLiteral("Select a transition.  Note : Transitions are optimized for true color mode.  Lower color "
                        "modes (might) create undesirable, or unpredictable results!"),
         HelpOn::Mouse, 0},
        {Combo1, QStringLiteral("List of available transition effects."), HelpOn::Focus, 0},
        {Check3D1,
         QStringLiteral("Clears old image before transition to the new image.  Since images are scaled/centered "
                        "before transition, check here to hide shift that occurs when you display different sized "
                        "images."),
         HelpOn::Both, 0},
        {HScroll1, kSpeedHelp, HelpOn::Focus, 0},
        {Label1, kSpeedHelp, HelpOn::Mouse, 0},
        {Panel3D3, kSpeedHelp, HelpOn::Mouse, 0},
        {Panel3D5, kSpeedHelp, HelpOn::Mouse, 0},
        {HScroll2, kGrainHelp, HelpOn::Focus, 0},
        {Label2, kGrainHelp, HelpOn::Mouse, 0},
        {Panel3D4, kGrainHelp, HelpOn::Mouse, 0},
        {Panel3D6, kGrainHelp, HelpOn::Mouse, 0},
        {(*cmdImage)[0], QStringLiteral("Access the Previous item in the ") + kind, HelpOn::Both, 0},
        {(*cmdImage)[1], QStringLiteral("Access the Next item in the ") + kind, HelpOn::Both, 0},
        {Command3D2,
         QStringLiteral("Preview selected transition.  Note : Preview will only display small portions of large "
                        "images.  To know exactly how the effect will look, you will have to use the SHOW button "
                        "in the setup screen."),
         HelpOn::Both, 0},
        {Command3D1, QStringLiteral("Return to setup screen WITHOUT saving changes."), HelpOn::Both, 0},
        {cmdOk, QStringLiteral("Save changes and return to setup screen."), HelpOn::Both, 0},
    };
    help_ = new platform::forms::StatusHelp(this, std::move(table), statusLine_, state_.HelpFile, kContext);
}

void frmTrans::Form_Load() {
    heightTwips_ = kStripHeight;
    setFixedSize(px(kWidth), px(heightTwips_));
    moveToTop();
    for (const auto& entry : effects::kEditorList)
        Combo1->addItem(QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
    // Needs the filled `Combo1`: `loadTransition` compares the stored list position with its item
    // count.
    loadTransition(state_.CurSlide);
}

// Centres the whole frame, borders included: a screen 1920 wide and a frame 640 wide give x = 640.
// At the top edge the window has room to grow downwards in `Preview`.
void frmTrans::moveToTop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 0;
    move((screenWidth - frameGeometry().width()) / 2, 0);
}

// The frame's size is known once the window is up.
void frmTrans::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // skipping it leaves the window where the user has dragged it.
    if (!event->spontaneous()) moveToTop();
}

bool frmTrans::playlistShow() const {
    return morlo::core::showKind(state_.settings.ShowType) == morlo::core::ShowKind::Playlist;
}

QString frmTrans::entryName(int k) const {
    return playlistShow() ? state_.tables.PlayList.field(k, morlo::core::PathField::FileName) : files_.List(k);
}

QString frmTrans::entryPath(int k) const {
    const auto picture = morlo::core::slidePicture(state_, k, entryName(k));
    return picture ? picture->path : QString();
}

// Shows slide `k` and leaves `CurSlide` to the caller. `ensure` comes before `record` so that
// there is a record `k` to read.
void frmTrans::loadTransition(int k) {
    auto& table = state_.tables.SlideTransitions;
    table.ensure(k);
    const auto setting = morlo::core::readTransition(table.record(k));
    // A position the list does not have (39) keeps the list's selection.
    if (setting.listPosition < Combo1->count()) Combo1->setCurrentIndex(setting.listPosition);
    // The bars hold a value to their range, so the labels are read back from the bars and not from
    // the record: a stored grain of 0 shows as 1.
    HScroll1->setValue(setting.speed);
    Label1->setText(QString::number(HScroll1->value()));
    HScroll2->setValue(setting.grain);
    Label2->setText(QString::number(HScroll2->value()));
    Check3D1->setChecked(setting.clearFirst);

    if (k > 0) previousName_ = entryName(k - 1);
    Panel3D10->setCaption(previousName_ + QStringLiteral(" > ") + entryName(k));

    // Forward stays enabled up to `k = n - 2`: with `n` = 5 it is on at slide 3 and off at slide
    // 4.
    const int n = playlistShow() ? state_.tables.PlayList.upper() : files_.ListCount();
    (*cmdImage)[0]->setEnabled(k >= 1);
    (*cmdImage)[1]->setEnabled(!(k > n - 2));
}

// Takes the values from the controls, so they must still belong to slide `k`; called after another
// slide is loaded, it would write that slide's settings into `k`.
void frmTrans::storeTransition(int k) {
    morlo::core::TransitionSetting setting;
    setting.listPosition = Combo1->currentIndex();
    setting.speed = HScroll1->value();
    setting.grain = HScroll2->value();
    setting.clearFirst = Check3D1->isChecked();
    state_.tables.SlideTransitions.ensure(k);
    state_.tables.SlideTransitions.setRecord(k, morlo::core::transitionRecord(setting));
}

// Stores first, because `loadTransition` overwrites the controls. Edits are thus kept at each
// step, and a later Cancel does not take them back.
void frmTrans::cmdImage_Click(int index) {
    const int k = state_.CurSlide;
    storeTransition(k);
    int next = index == 0 ? k - 1 : k + 1;
    // In a directory show, a blank name at the next position sends the step round to slide 0.
    if (index == 1 && !playlistShow() && files_.List(next).isEmpty()) next = 0;
    state_.CurSlide = next;
    loadTransition(next);
}

void frmTrans::cmdOk_Click() {
    storeTransition(state_.CurSlide);
    accept();
}

void frmTrans::loadInto(DrawSurface box, int k) {
    const QString path = entryPath(k);
    const int boxWidth = draw_width(box);
    const int boxHeight = draw_height(box);
    // `boundedTo` takes the smaller of each side, so the picture is cut, not scaled: in a box of
    // 620 by 320, a picture of 1000 by 300 keeps its top-left 620 by 300.
    const auto topLeft = [boxWidth, boxHeight](QSize natural) {
        return QRect(QPoint(0, 0), natural.boundedTo(QSize(boxWidth, boxHeight)));
    };
    platform::pictures::LoadRequest request;
    request.formats = morlo::core::pictureFormats(state_.pictureOptions);
    request.keep = topLeft;
    const auto loaded = platform::pictures::LoadPicture(path, request);
    // Returns before the box is blackened, which is what keeps the old contents after a failed
    // load.
    if (loaded.error != platform::errors::Code::None) return;
    const QImage& img = loaded.image;
    draw_fill_black(box, 0, 0, boxWidth, boxHeight);
    uint32_t* pixels = draw_pixels(box);
    if (!pixels) return;
    // Width and height are held to the smaller of picture and box, so neither is overrun. A pixel
    // takes 4 bytes, and rows in the box lie `boxWidth` pixels apart without padding: row 2 of a
    // box 620 wide starts at pixel 1240.
    const int w = std::min(img.width(), boxWidth);
    for (int y = 0; y < std::min(img.height(), boxHeight); ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * boxWidth, img.constScanLine(y), static_cast<size_t>(w) * 4);
}

// Shows the previous picture for a second, runs the effect over it, and ends on the current
// picture. The choices are tried without touching the slide's record. A second run skips the
// growing, as the height is already reached.
void frmTrans::Preview() {
    setCursor(Qt::WaitCursor);
    while (heightTwips_ < kGrownHeight) {
        heightTwips_ += kGrowStep;
        setFixedHeight(px(heightTwips_));
        // Lets the window resize and repaint at each step, so the growth is seen.
        QCoreApplication::processEvents();
    }
    const int k = state_.CurSlide;
    const DrawSurface disp = dispSurface_->handle();
    loadInto(disp, k - 1);
    loadInto(Picture1, k);
    // Blanks the old picture after it was loaded, so the effect starts from an empty box.
    if (Check3D1->isChecked()) dispSurface_->clear();
    DispPic->repaint();
    // A test show that ended leaves its abort mark behind; this wait belongs to no show.
    state_.flags.ShowAborted = false;
    state_.flags.StopPause = false;
    morlo::core::Pause(state_, 1, clock_);
    // Only what the engine draws from here on is painted frame by frame.
    draw_take_changed(disp);
    const auto effect = morlo::core::ListToEffect(static_cast<int16_t>(Combo1->currentIndex()));
    const auto code = platform::draw::ShowBmp(disp, 0, 0, static_cast<int16_t>(draw_width(Picture1)),
                                              static_cast<int16_t>(draw_height(Picture1)), Picture1, 0, 0, effect,
                                              static_cast<int16_t>(HScroll1->value()),
                                              static_cast<int16_t>(HScroll2->value()), nullptr);
    // Copies the whole picture over whatever the effect left, so the preview ends on the exact
    // target even when `ShowBmp` returns an error.
    draw_copy(disp, 0, 0, draw_width(Picture1), draw_height(Picture1), Picture1, 0, 0);
    draw_take_changed(disp);
    DispPic->repaint();
    unsetCursor();
    if (code != platform::errors::Code::None) morlo::core::ReportError(code);
}

// `accept` and `reject` both end here, so the two surfaces are blanked whichever way the dialog
// closes. The window's height is left as it is.
void frmTrans::done(int result) {
    dispSurface_->clear();
    draw_fill_black(Picture1, 0, 0, draw_width(Picture1), draw_height(Picture1));
    QDialog::done(result);
}

// Returning true stops the key here, so the focused control does not also act on it. Other events
// go on to the base class.
bool frmTrans::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        platform::forms::dialogKey(watched, static_cast<QKeyEvent*>(event), [this] { reject(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

}  // namespace morlo::setup
