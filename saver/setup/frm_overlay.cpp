/*
 * Edits the overlay record of the current slide while the preview window shows the result. The
 * handlers write each change straight into `SlideOverlays` at `CurSlide`, or into the shadow
 * setting, and then call `PlaceOverlay` for the preview. There is no pending copy, so OK and Esc
 * both keep what was entered. The step buttons move `CurSlide` and have the preview load that
 * slide; `LoadOverlayControls` fills the controls from its record. The preview's
 * `OverlayOptionsLoaded` flag is raised before the controls are filled, and `done` releases its
 * `PreviewLocked`.
 */
#include "frm_overlay.h"

#include "platform/forms/colours.h"
#include "platform/forms/common_dialogs.h"
#include "platform/forms/control_array.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/fonts.h"
#include "platform/forms/list_box.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/status_help.h"
#include "platform/forms/title_bar_only.h"
#include "platform/forms/twips.h"
#include "saver/core/slide_rules.h"
#include "saver/core/text_numbers.h"
#include "saver/setup/frm_ovl_disp.h"
#include "saver/setup/overlay_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace morlo::setup {

using morlo::core::OverlayField;
using platform::forms::HelpOn;
using platform::forms::panel;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::pushButton;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {
constexpr int kContext = 13;
constexpr int kRaise = 1000;  // twips above the centre
constexpr int kShownTail = 30;  // characters of the picture's path

const QString kText1Help = QStringLiteral(
    "Enter text you want to overlay on this image.  Any message up to 250 characters can be entered, but may not "
    "fit on screen.");
const QString kTopHelp =
    QStringLiteral("Selecting \"Top\" will horizontally center your text at the top of the image.");
const QString kBottomHelp =
    QStringLiteral("Selecting \"Bottom\" will horizontally center your text at the bottom of the image.");
const QString kCenterHelp =
    QStringLiteral("Selecting \"Center\" will center your text both vertically and horizontally.");
const QString kCustomHelp = QStringLiteral("Selecting \"Custom\" lets you drag text to any location on the image.");
const QString kFontHelp = QStringLiteral(
    "Selects font style and size for overlay text.  Only available SCREEN fonts will be displayed.");
const QString kColorHelp = QStringLiteral(
    "Set text color.  Note: In 256 color mode, overlays use the image palette.  If image has 256 shades of BLUE, "
    "you won't see RED text.");
const QString kShadHelp = QStringLiteral("Add shadowing to (all) overlay text messages. ");
const QString kOkHelp = QStringLiteral("Save changes, and return to preview screen.");

// The record keeps one line per field: each line break of the box becomes one blank.
QString oneLine(QString text) {
    // The pair goes first, so that it counts as one break: "a\r\nb" becomes "a b", where replacing
    // the characters singly would leave two blanks. Enter is filtered out of the box, but pasted
    // text can still bring breaks in.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar brk : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(brk, QLatin1Char(' '));
    return text;
}

// Empties Qt's whole stack of override cursors, since each `setOverrideCursor` needs a restore of
// its own.
void normalPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Qt gives the main key and the one on the keypad different codes.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }
}  // namespace

// `buildHelp` and `Form_Load` need the controls, so `buildControls` runs first. `Form_Load`
// already writes to the preview, and both references must outlive the dialog.
frmOverlay::frmOverlay(morlo::core::AppState& state, frmOvlDisp& preview, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      preview_(preview) {
    setWindowTitle(QStringLiteral("Overlay Text Options"));
    setFixedSize(px(6135), px(2475));
    platform::forms::dialogGrey(this);
    buildControls();
    buildHelp();
    platform::forms::titleBarOnly(this);
    Form_Load();
}

frmOverlay::~frmOverlay() = default;

void frmOverlay::buildControls() {
    Panel3D4 = panel(PanelKind::Frame, this);
    placeTwips(Panel3D4, 0, 0, 6135, 2475);

    Panel3D3 = panel(PanelKind::Group, Panel3D4, QStringLiteral("MESSAGE"));
    placeTwips(Panel3D3, 150, 150, 3165, 1305);
    Text1 = new QPlainTextEdit(Panel3D3);
    placeTwips(Text1, 60, 240, 3030, 975);
    // Tab moves on to the next control instead of putting a tab character into the message.
    Text1->setTabChangesFocus(true);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette cyan = Text1->palette();
    cyan.setColor(QPalette::Base, platform::forms::kLightCyan);
    Text1->setPalette(cyan);

    Panel3D10 = panel(PanelKind::Frame, Panel3D4);
    placeTwips(Panel3D10, 150, 1680, 3165, 675);
    Label3 = new QLabel(Panel3D10);
    Label3->setFont(sansSerif(8.25));
    placeTwips(Label3, 45, 60, 3045, 240);
    cmdImage = new platform::forms::ControlArray(this);
    QPushButton* previous = pushButton(Panel3D10, QStringLiteral("< < <"), 9.75);
    placeTwips(previous, 45, 315, 1525, 275);
    QPushButton* next = pushButton(Panel3D10, QStringLiteral("> > >"), 9.75);
    placeTwips(next, 1560, 315, 1525, 275);
    // These ids arrive in `cmdImage_Click` as its index: 0 steps back, 1 steps forward.
    cmdImage->add(0, previous);
    cmdImage->add(1, next);

    Panel3D1 = panel(PanelKind::Group, Panel3D4, QStringLiteral("POSITION"));
    placeTwips(Panel3D1, 3420, 120, 1215, 1335);
    Option3D1 = new platform::forms::ControlArray(this, platform::forms::Exclusive::Yes);
    // Listed from top to bottom as on screen, while `index` is the id that `LoadOverlayControls`
    // selects by. The caption is more than a label: `Option3D1_Click` stores it as the record's
    // position, and loading compares against the same words, so a changed caption would no longer
    // match existing records.
    const struct {
        int index;
        const char* caption;
        int top, width;
    } options[] = {{1, "Top", 300, 645}, {3, "Bottom", 550, 915}, {0, "Center", 800, 855}, {2, "Custom", 1050, 915}};
    for (const auto& o : options) {
        auto* option = new QRadioButton(QString::fromLatin1(o.caption), Panel3D1);
        option->setFont(sansSerif(8.25, true));
        placeTwips(option, 120, o.top, o.width, 225);
        Option3D1->add(o.index, option);
    }

    Panel3D2 = panel(PanelKind::Group, Panel3D4, QStringLiteral("STYLE"));
    placeTwips(Panel3D2, 4740, 150, 1215, 1305);
    cmdFont = pushButton(Panel3D2, QStringLiteral("Font"), 8.25);
    placeTwips(cmdFont, 120, 300, 975, 280);
    cmdColor = pushButton(Panel3D2, QStringLiteral("Color"), 8.25);
    placeTwips(cmdColor, 120, 600, 975, 280);
    chkShad = new QCheckBox(QStringLiteral("Shadows"), Panel3D2);
    chkShad->setFont(sansSerif(8.25, true));
    chkShad->setChecked(true);
    placeTwips(chkShad, 90, 900, 1035, 315);

    Panel3D5 = panel(PanelKind::Buttons, Panel3D4);
    placeTwips(Panel3D5, 4200, 1860, 1695, 435);
    cmdOk = pushButton(Panel3D5, QStringLiteral("&OK"), 9.75);
    placeTwips(cmdOk, 60, 60, 1575, 300);

    // The position buttons follow their order on screen, hence the ids 1, 3, 0, 2.
    platform::forms::tabOrder({Text1, previous, next, (*Option3D1)[1], (*Option3D1)[3], (*Option3D1)[0],
                               (*Option3D1)[2], cmdFont, cmdColor, cmdOk, chkShad});
    Label3->setFocusPolicy(Qt::NoFocus);

    // Key preview: the window sees Esc before whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    connect(Text1, &QPlainTextEdit::textChanged, this, &frmOverlay::Text1_Change);
    // Neither `idClicked` nor `clicked` is emitted when code calls `setChecked`, so
    // `LoadOverlayControls` calls the two handlers itself.
    connect(Option3D1, &QButtonGroup::idClicked, this, &frmOverlay::Option3D1_Click);
    connect(chkShad, &QCheckBox::clicked, this, &frmOverlay::chkShad_Click);
    connect(cmdColor, &QPushButton::clicked, this, &frmOverlay::cmdColor_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmOverlay::cmdFont_Click);
    connect(cmdImage, &QButtonGroup::idClicked, this, &frmOverlay::cmdImage_Click);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

void frmOverlay::buildHelp() {
    // Chosen once, when the dialog is built: the help for the step buttons speaks of a list or a
    // directory according to the kind of show.
    const QString in = morlo::core::showKind(state_.settings.ShowType) == morlo::core::ShowKind::Playlist
                           ? QStringLiteral("List")
                           : QStringLiteral("Directory");
    std::vector<platform::forms::HelpEntry> table{
        {Panel3D4, QString(), HelpOn::Mouse, 0},
        {Text1, kText1Help, HelpOn::Both, kContext},
        {(*cmdImage)[0], QStringLiteral("Access the Previous image in the ") + in, HelpOn::Both, kContext},
        {(*cmdImage)[1], QStringLiteral("Access the Next image in the ") + in, HelpOn::Both, kContext},
        {(*Option3D1)[1], kTopHelp, HelpOn::Both, kContext},
        {(*Option3D1)[3], kBottomHelp, HelpOn::Both, kContext},
        {(*Option3D1)[0], kCenterHelp, HelpOn::Both, kContext},
        {(*Option3D1)[2], kCustomHelp, HelpOn::Both, kContext},
        {cmdFont, kFontHelp, HelpOn::Both, kContext},
        {cmdColor, kColorHelp, HelpOn::Both, kContext},
        {chkShad, kShadHelp, HelpOn::Both, 0},
        {cmdOk, kOkHelp, HelpOn::Both, kContext},
    };
    // The dialog has no status line of its own; its help texts appear on the preview window's
    // line.
    help_ = new platform::forms::StatusHelp(
        this, std::move(table), [this](const QString& text) { preview_.setHelpLine(text); }, state_.HelpFile,
        kContext);
}

// Every step goes on whatever the one before it did.
void frmOverlay::Form_Load() {
    preview_.OverlayOptionsLoaded = true;
    // The wait pointer is not restored in this method: it lasts until the window is activated or,
    // failing that, until `done`.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::forms::CenterForm(this);
    // The shift starts from the position `CenterForm` has just set, so it cannot come earlier.
    move(x(), y() - px(kRaise));
    LoadOverlayControls();
    Text1->setFocus();
    // The end of the path holds the file name, so a long path loses its beginning: of 42
    // characters the first 12 go. A shorter path is shown whole.
    Label3->setText(preview_.CurImagePath.right(kShownTail));
}

// Shows the record of `CurSlide` in the controls. It serves the opening and also a step to a
// picture that would not load, so it must leave nothing of the previous slide in the controls.
void frmOverlay::LoadOverlayControls() {
    auto& overlays = state_.tables.SlideOverlays;
    const int k = state_.CurSlide;
    // The handlers called below write to this slide's record, so the table must reach it first:
    // with an upper bound of 4 and slide 5, `ensure(5)` is called.
    if (k > overlays.upper()) overlays.ensure(k);
    chkShad->setChecked(morlo::core::isYes(state_.settings.OverlayShadows));
    chkShad_Click();
    // Unlike the buttons, the text box signals changes made by code as well, so `Text1_Change` may
    // run here and write the text back to the same record.
    Text1->setPlainText(field(OverlayField::Text));
    // `Form_Load` then gives the box the focus, so the first character typed replaces the old
    // message.
    Text1->selectAll();

    const QString position = field(OverlayField::Position);
    // An empty or unknown position stays at 0, and the `Option3D1_Click` call below then stores
    // "Center" in the record. "Bottom" gives 3 and is stored unchanged.
    int index = 0;
    if (position == QLatin1String("Top"))
        index = 1;
    else if (position == QLatin1String("Custom"))
        index = 2;
    else if (position == QLatin1String("Bottom"))
        index = 3;
    (*Option3D1)[index]->setChecked(true);
    // Tab stops at the selected option; the arrow keys move among them.
    for (QAbstractButton* b : Option3D1->buttons())
        b->setFocusPolicy(b == (*Option3D1)[index] ? Qt::StrongFocus : Qt::ClickFocus);
    Option3D1_Click(index);

    const bool playlist = morlo::core::showKind(state_.settings.ShowType) == morlo::core::ShowKind::Playlist;
    // Slides count from 0. With 5 pictures, slide 3 gives 3 > 3, which is false, so Next stays on;
    // slide 4 is the last and turns it off. With no pictures the limit is -2 and Next is off too.
    const int pictures = playlist ? state_.ValidCount : preview_.File1().ListCount();
    (*cmdImage)[0]->setEnabled(k >= 1);
    (*cmdImage)[1]->setEnabled(!(k > pictures - 2));
}

// Reads `CurSlide` at the moment of the call, so after a step the same call answers for the new
// slide.
QString frmOverlay::field(int j) const { return state_.tables.SlideOverlays.field(state_.CurSlide, j); }

void frmOverlay::setField(int j, const QString& value) {
    state_.tables.SlideOverlays.setField(state_.CurSlide, j, value);
}

void frmOverlay::Text1_Change() {
    setField(OverlayField::Text, oneLine(Text1->toPlainText()));
    PlaceOverlay(preview_);
}

void frmOverlay::Option3D1_Click(int index) {
    setField(OverlayField::Position, (*Option3D1)[index]->text());
    PlaceOverlay(preview_);
}

// Shadows are one setting for all slides, not a field of the record.
void frmOverlay::chkShad_Click() {
    state_.settings.OverlayShadows = chkShad->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    PlaceOverlay(preview_);
}

// The dialog opens on the text's colour; a colour field that is no colour value opens on black.
void frmOverlay::cmdColor_Click() {
    const auto value = morlo::core::toNumber(field(OverlayField::Colour));
    // The highest colour accepted is 16777215; 16777216, a negative number or no number at all
    // gives 0.
    const long current = value && *value >= 0 && *value <= 0xFFFFFF ? static_cast<long>(*value) : 0;
    const auto chosen = platform::forms::ShowColor(platform::forms::fromColourValue(current), this);
    // A cancelled dialog leaves the record and the preview as they were.
    if (!chosen) return;
    // Written as a decimal number, the form in which `toNumber` reads it back the next time.
    setField(OverlayField::Colour, QString::number(platform::forms::colourValue(*chosen)));
    PlaceOverlay(preview_);
}

// Only name and size are kept; bold, italic and other styles chosen are not.
void frmOverlay::cmdFont_Click() {
    // The font dialog starts from the stored family; without a stored size above 0, which
    // `setPointSizeF` requires, it starts at the default size.
    QFont initial(field(OverlayField::Font));
    if (const auto size = morlo::core::toNumber(field(OverlayField::Size)); size && *size > 0)
        initial.setPointSizeF(*size);
    const auto chosen = platform::forms::ShowFont(initial, this);
    if (!chosen) return;
    setField(OverlayField::Font, chosen->family());
    setField(OverlayField::Size, QString::number(chosen->pointSizeF()));
    PlaceOverlay(preview_);
}

// A picture that cannot be loaded leaves this window open for the new slide: its
// controls show that slide's record, the preview shows no picture and names the file,
// and the buttons step on from there.
void frmOverlay::cmdImage_Click(int index) {
    // The flag is lowered for the length of the load. After a success this method does nothing
    // more; after a failure it raises the flag again and refills the controls itself.
    preview_.OverlayOptionsLoaded = false;
    if (index == 0) {
        if (state_.CurSlide > 0) --state_.CurSlide;
    } else {
        // The upper end is not checked here: `LoadOverlayControls` keeps it by disabling Next on
        // the last picture.
        ++state_.CurSlide;
    }
    if (LoadSlideImage(preview_, LoadMode::Options) == platform::errors::Code::None) return;
    preview_.OverlayOptionsLoaded = true;
    LoadOverlayControls();
    Label3->setText(preview_.CurImagePath.right(kShownTail));
}

// OK arrives here through `accept`, Esc through `close` and `reject`. The override cursor belongs
// to the whole application, so a dialog closed before it was ever activated would otherwise leave
// the wait pointer behind.
void frmOverlay::done(int result) {
    preview_.PreviewLocked = false;
    normalPointer();
    QDialog::done(result);
}

// Being activated is the sign that the window is up, so the wait pointer from `Form_Load` ends
// here; the event still goes on to `QDialog`.
bool frmOverlay::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) normalPointer();
    return QDialog::event(event);
}

void frmOverlay::keyPressEvent(QKeyEvent* event) {
    // Esc closes on its release; the press must not close the window already.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void frmOverlay::keyReleaseEvent(QKeyEvent* event) {
    // A key held down can send repeated releases marked as auto-repeat; the window waits for the
    // real one.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        close();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Covers Esc while a child control has the focus; the two key handlers above cover the dialog
// itself. Both press and release are swallowed, so the control never sees the key and `QDialog`
// cannot close on the press.
bool frmOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) close();
            return true;
        }
        // Enter makes no line break in the message.
        if (watched == Text1 && event->type() == QEvent::KeyPress && isEnter(key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace morlo::setup
