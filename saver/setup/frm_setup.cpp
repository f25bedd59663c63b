/*
 * Runs the main setup window, where the user picks pictures, show mode, speed and extras. The
 * handlers write straight into the shared `AppState`, and the smaller dialogs work on that same
 * state, so the window keeps few values of its own, such as `PreviewFile` and `CopyBuffer`. The
 * folder browser and the playlist share one frame and take turns in it, as `List1` decides.
 * Playlist edits go to the state first, then through `ValidatePlaylist`, and the list box is
 * refilled from the result. OK saves settings and data files and closes if both succeed; CANCEL
 * closes without saving.
 */
#include "frm_setup.h"

#include "platform/forms/colours.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/dir_list.h"
#include "platform/forms/drive_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/h_scroll_bar.h"
#include "platform/forms/fonts.h"
#include "platform/forms/list_box.h"
#include "platform/forms/message_box.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/status_help.h"
#include "platform/forms/twips.h"
#include "platform/forms/window_handover.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/data_files.h"
#include "saver/core/report_error.h"
#include "saver/core/settings.h"
#include "saver/core/single_instance.h"
#include "saver/core/slide_rules.h"
#include "saver/core/startup.h"
#include "saver/setup/browser_notes.h"
#include "saver/setup/frm_add.h"
#include "saver/setup/frm_ovl_disp.h"
#include "saver/setup/frm_pictures.h"
#include "saver/setup/frm_prev.h"
#include "saver/setup/frm_set_pwd.h"
#include "saver/setup/frm_sound.h"
#include "saver/setup/frm_trans.h"
#include "saver/setup/thumbnail_request.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <tuple>

namespace morlo::setup {

using platform::forms::Answer;
using platform::forms::Buttons;
using platform::forms::HelpOn;
using platform::forms::Icon;
using platform::forms::MsgBox;
using platform::forms::panel;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::pushButton;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {
// The range of the speed bar in milliseconds. `Form_Load` also uses it to decide whether a stored
// speed can be put on the bar.
constexpr int kSpeedMin = 100;
constexpr int kSpeedMax = 30000;
constexpr int kThumbWidth = 1740;  // twips
constexpr int kNoDefault = 1;      // the No button of a Yes/No box

const QString kDirHelp = QStringLiteral(
    "Selects the path to image files.  The playback directory is not actually changed until you click on a file "
    "in the file list.");
const QString kFileHelp = QStringLiteral(
    "List of available pictures (.BMP and .WMF) in the selected directory.  Right click to show a thumbnail "
    "image.  Double click to show a full screen preview.");
const QString kLabel1Help = QStringLiteral("Selected image file(s).");
const QString kList2Help = QStringLiteral(
    "To add a picture, double click or use the ADD button.  Copy, paste, and remove items with Ctrl+C, Ctrl+V "
    "and Ctrl+X.  Right click to show a thumbnail image.");
const QString kList1Help = QStringLiteral(
    "Sequential steps through all images in the current directory alphabetically, Random shows the images in "
    "random order, and Playlist lets you create a playback list.");
const QString kSpeedHelp = QStringLiteral(
    "Image swap speed in milliseconds.  Note : The size of a picture will affect actual loading time.");

void setLightCyan(QLabel* label) {
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, platform::forms::kLightCyan);
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
}

// Changes the base colour alone; the rest of the widget's palette is copied back as it was.
void setBase(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

QCheckBox* checkBox(QWidget* parent, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setFont(sansSerif(8.25, true));
    return c;
}

// No is the default button, so a hasty Enter does not remove, paste or clear anything.
bool askYesNo(const QString& title, const QString& text) {
    return MsgBox(text, Buttons::YesNo, Icon::Question, title, kNoDefault) == Answer::Yes;
}
}  // namespace

// The order of the last four calls matters. The signals are connected before `Form_Load`, so rows
// and values it sets run their handlers, and `buildHelp` comes last because it needs both the
// controls and the `HelpSuffix` that `Form_Load` fills in.
frmSetup::frmSetup(morlo::core::AppState& state, ShowWindow showWindow, QWidget* parent)
    : QDialog(parent), state_(state), showWindow_(std::move(showWindow)) {
    platform::forms::installWindowHandover();
    setWindowTitle(morlo::core::kMainCaption);
    // Without a window frame there is no title bar to read, so the outer panel carries the heading
    // itself.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("morlo")));
    setFixedSize(px(4575), px(6255));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, platform::forms::kDarkGrey);
    setPalette(grey);
    setAutoFillBackground(true);
    buildControls();
    connectControls();
    Form_Load();
    buildHelp();
}

frmSetup::~frmSetup() = default;

// Positions are given in twips relative to the parent panel. `List2` and its five buttons lie over
// the same area of `Frame3D4` as the drive, folder and file lists; `ShowDirectoryMode` and
// `ShowPlaylistMode` make sure that one group is visible at a time.
void frmSetup::buildControls() {
    Panel3D1 = panel(PanelKind::Frame, this, QStringLiteral("Morlo Slideshow Setup"));
    Panel3D1->setFont(sansSerif(12, true));
    Panel3D1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    placeTwips(Panel3D1, 0, 0, 4575, 6255);

    Frame3D4 = panel(PanelKind::Frame, Panel3D1);
    placeTwips(Frame3D4, 180, 405, 4200, 2130);
    Drive1 = new platform::forms::DriveList(Frame3D4);
    placeTwips(Drive1, 60, 60, 2175, 315);
    Drive1->setStyleSheet(QStringLiteral("QComboBox { background-color: rgb(192, 255, 255); color: black; border: 1px solid gray; padding-left: 2px; }"));
    Dir1 = new platform::forms::DirList(Frame3D4);
    placeTwips(Dir1, 60, 405, 2160, 1605);
    File1 = new platform::forms::FileListBox(morlo::core::picturePattern(state_.pictureOptions), Frame3D4);
    File1->setSubfolders(state_.pictureOptions.Subfolders);
    placeTwips(File1, 2280, 405, 1800, 1590);
    setBase(File1, Qt::white);
    Label1 = new QLabel(Frame3D4);
    placeTwips(Label1, 2280, 90, 1800, 285);
    Label1->setFont(sansSerif(8.25));
    setLightCyan(Label1);
    List2 = new platform::forms::ListBox(Frame3D4);
    placeTwips(List2, 60, 60, 2175, 1980);
    cmdAdd = pushButton(Frame3D4, QStringLiteral("Add"), 9.75, false);
    placeTwips(cmdAdd, 2280, 410, 1800, 330);
    cmdRemove = pushButton(Frame3D4, QStringLiteral("Remove"), 9.75, false);
    placeTwips(cmdRemove, 2280, 740, 1800, 330);
    cmdCopy = pushButton(Frame3D4, QStringLiteral("Copy"), 9.75, false);
    placeTwips(cmdCopy, 2280, 1070, 1800, 330);
    cmdPaste = pushButton(Frame3D4, QStringLiteral("Paste"), 9.75, false);
    placeTwips(cmdPaste, 2280, 1400, 1800, 330);
    cmdClear = pushButton(Frame3D4, QStringLiteral("Clear List"), 9.75, false);
    placeTwips(cmdClear, 2280, 1730, 1800, 330);

    Frame3D8 = panel(PanelKind::Group, Panel3D1, QStringLiteral("SLIDESHOW OPTIONS"));
    placeTwips(Frame3D8, 180, 2655, 4200, 1950);
    Panel3D3 = panel(PanelKind::Group, Frame3D8, QStringLiteral("Mode"));
    placeTwips(Panel3D3, 120, 360, 1335, 855);
    List1 = new platform::forms::ListBox(Panel3D3);
    placeTwips(List1, 60, 240, 1230, 615);
    Frame3D2 = panel(PanelKind::Group, Frame3D8, QStringLiteral("Speed (in ms)"));
    placeTwips(Frame3D2, 90, 1320, 1485, 555);
    HScroll2 = new platform::forms::HScrollBar(Frame3D2);
    placeTwips(HScroll2, 0, 240, 915, 240);
    HScroll2->setRange(kSpeedMin, kSpeedMax);
    HScroll2->setSingleStep(50);
    HScroll2->setPageStep(500);
    HScroll2->setValue(kSpeedMin);
    // Without tracking, a drag reports `valueChanged` when the bar is let go. The handler that
    // writes the setting runs then, while `sliderMoved` keeps the number beside the bar up to
    // date.
    HScroll2->setTracking(false);
    Label3 = new QLabel(Frame3D2);
    placeTwips(Label3, 900, 240, 555, 240);
    Label3->setFont(sansSerif(8.25));
    setLightCyan(Label3);

    Check3D5 = checkBox(Frame3D8, QStringLiteral("Text Overlay"));
    placeTwips(Check3D5, 1635, 330, 1500, 285);
    cmdSetText = pushButton(Frame3D8, QStringLiteral("Set Text"), 8.25, false);
    placeTwips(cmdSetText, 3240, 330, 840, 285);
    Check3D1 = checkBox(Frame3D8, QStringLiteral("Transition F/X"));
    placeTwips(Check3D1, 1635, 630, 1545, 285);
    cmdFx = pushButton(Frame3D8, QStringLiteral("Select"), 8.25, false);
    placeTwips(cmdFx, 3240, 630, 840, 285);
    Check3D6 = checkBox(Frame3D8, QStringLiteral("Play Midi File"));
    placeTwips(Check3D6, 1635, 930, 1560, 285);
    cmdSetMidi = pushButton(Frame3D8, QStringLiteral("File"), 8.25, false);
    placeTwips(cmdSetMidi, 3240, 930, 840, 285);
    Check3D4 = checkBox(Frame3D8, QStringLiteral("Play Wav File"));
    placeTwips(Check3D4, 1635, 1230, 1530, 285);
    cmdSetSound = pushButton(Frame3D8, QStringLiteral("File"), 8.25, false);
    placeTwips(cmdSetSound, 3240, 1230, 840, 285);
    ChkPwdEnabled = checkBox(Frame3D8, QStringLiteral("Pwd Protect"));
    placeTwips(ChkPwdEnabled, 1635, 1545, 1560, 285);
    cmdSetPwd = pushButton(Frame3D8, QStringLiteral("Set"), 8.25, false);
    placeTwips(cmdSetPwd, 3240, 1530, 840, 270);

    Panel3D2 = panel(PanelKind::Buttons, Panel3D1);
    placeTwips(Panel3D2, 180, 4710, 4200, 510);
    cmdOK = pushButton(Panel3D2, QStringLiteral("&OK"), 8.25, false);
    placeTwips(cmdOK, 60, 60, 1000, 375);
    CmdShow = pushButton(Panel3D2, QStringLiteral("&SHOW"), 8.25, false);
    placeTwips(CmdShow, 1075, 60, 1000, 375);
    CmdCancel = pushButton(Panel3D2, QStringLiteral("&CANCEL"), 8.25, false);
    placeTwips(CmdCancel, 3100, 60, 1000, 375);
    // In the room between SHOW and CANCEL.
    cmdPictures = pushButton(Panel3D2, QStringLiteral("&Pictures"), 8.25, false);
    placeTwips(cmdPictures, 2115, 60, 945, 375);

    Panel3D6 = panel(PanelKind::Status, Panel3D1);
    placeTwips(Panel3D6, 120, 5280, 4335, 885);
    Label4 = new QLabel(Panel3D6);
    placeTwips(Label4, 30, 60, 4275, 795);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setLightCyan(Label4);

    // The floating thumbnail. It is a child of the outer panel, not of the lists' frame, so it can
    // reach beyond that frame, and it stays hidden until a right press asks for it.
    Panel3D5 = panel(PanelKind::Frame, Panel3D1);
    placeTwips(Panel3D5, 660, 600, 1875, 1350);
    Image1 = new QLabel(Panel3D5);
    placeTwips(Image1, 60, 60, 1740, 1215);
    Image1->setScaledContents(true);
    Panel3D5->hide();

    // These panels stay hidden until `Form_Activate` shows them, so the window does not appear
    // with half-loaded contents.
    for (QWidget* w : {static_cast<QWidget*>(Panel3D1), static_cast<QWidget*>(Frame3D4),
                       static_cast<QWidget*>(Frame3D8), static_cast<QWidget*>(Panel3D2)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(Panel3D1), static_cast<QWidget*>(Frame3D4),
                       static_cast<QWidget*>(Panel3D5), static_cast<QWidget*>(Image1)}) {
        // Without mouse tracking a widget hears of moves while a button is held and at no other
        // time, and a plain move would not take the thumbnail away.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // A scrolling list gets its mouse events on its viewport, but keys and focus changes on the
    // list itself, so the filter has to sit on both.
    List2->viewport()->setMouseTracking(true);
    List2->viewport()->installEventFilter(this);
    List2->installEventFilter(this);
    List1->installEventFilter(this);

    platform::forms::tabOrder({Drive1, Dir1, File1, List2, cmdAdd, cmdRemove, cmdCopy, cmdPaste, cmdClear, List1,
                               HScroll2, Check3D5, cmdSetText, Check3D1, cmdFx, Check3D6, cmdSetMidi, Check3D4,
                               cmdSetSound, ChkPwdEnabled, cmdSetPwd, cmdOK, CmdShow, cmdPictures, CmdCancel});
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(Image1)})
        w->setFocusPolicy(Qt::NoFocus);
}

void frmSetup::buildHelp() {
    // Reads `HelpSuffix` while the table is being built; a later change of the suffix would not
    // reach texts already made.
    const auto suffixed = [this](const QString& text) { return text + HelpSuffix; };
    std::vector<platform::forms::HelpEntry> table{
        {Dir1, suffixed(kDirHelp), HelpOn::Both, 0},
        {File1, suffixed(kFileHelp), HelpOn::Both, 18},
        {Label1, suffixed(kLabel1Help), HelpOn::Mouse, 0},
        {List2, suffixed(kList2Help), HelpOn::Both, 18},
        {cmdAdd, suffixed(QStringLiteral("Add an image to the list below the selected image.  You can also use "
                                         "\"Ctrl+A\"")),
         HelpOn::Both, 0},
        {cmdRemove, suffixed(QStringLiteral("Remove the currently selected image from the list.  You can also use "
                                            "\"Ctrl+X\"")),
         HelpOn::Both, 0},
        {cmdCopy, suffixed(QStringLiteral("Copy the selected list item.  You can also use \"Ctrl+C\"")), HelpOn::Both,
         0},
        {cmdPaste, suffixed(QStringLiteral("Paste the last copied image to current list location.  You can also use "
                                           "\"Ctrl+V\"")),
         HelpOn::Both, 0},
        {cmdClear, QStringLiteral("Erase the contents of the playlist"), HelpOn::Both, 0},
        {Panel3D3, suffixed(kList1Help), HelpOn::Mouse, 0},
        {List1, suffixed(kList1Help), HelpOn::Both, 10},
        {Frame3D2, kSpeedHelp, HelpOn::Mouse, 0},
        {HScroll2, kSpeedHelp, HelpOn::Focus, 0},
        {Label3, kSpeedHelp, HelpOn::Mouse, 0},
        {Check3D5, suffixed(QStringLiteral("Enables/Disables text overlay.")), HelpOn::Both, 13},
        {cmdSetText, suffixed(QStringLiteral("Shows and sets the overlay message and display settings.  Press "
                                             "\"ESC\" when done.")),
         HelpOn::Both, 13},
        {Check3D1, suffixed(QStringLiteral("Enable / Disable transition effects.")), HelpOn::Both, 14},
        {cmdFx, suffixed(QStringLiteral("Select and preview transition effects.")), HelpOn::Both, 14},
        {Check3D6, suffixed(QStringLiteral("Enables Midi file playback.  To use, a midi device must be set up in "
                                           "window's \"control panel \\ drivers\" configuration.")),
         HelpOn::Both, 9},
        {cmdSetMidi, suffixed(QStringLiteral("Selects the MIDI file to play.")), HelpOn::Both, 9},
        {Check3D4, suffixed(QStringLiteral("Enables Wave audio playback.  To use, an audio device must be set up in "
                                           "window's \"control panel \\ drivers\" configuration.")),
         HelpOn::Both, 7},
        {cmdSetSound, suffixed(QStringLiteral("Selects the .WAV audio file(s) to play.")), HelpOn::Both, 7},
        {ChkPwdEnabled, suffixed(QStringLiteral("Enables Password Protection.")), HelpOn::Both, 16},
        {cmdSetPwd, suffixed(QStringLiteral("Set Password.")), HelpOn::Both, 16},
        {cmdOK, suffixed(QStringLiteral("Save settings and end setup.")), HelpOn::Both, 0},
        {CmdShow, suffixed(QStringLiteral("Test screensaver.")), HelpOn::Both, 0},
        {CmdCancel, suffixed(QStringLiteral("End setup without saving settings.")), HelpOn::Both, 0},
        {cmdPictures, suffixed(QStringLiteral("Picture formats, size on the screen and subfolders.")), HelpOn::Both,
         20},
    };
    help_ = new platform::forms::StatusHelp(
        this, std::move(table), [this](const QString& text) { Label4->setText(text); }, state_.HelpFile, 0);
}

void frmSetup::connectControls() {
    using platform::forms::ListBox;
    connect(List1, &ListBox::Click, this, &frmSetup::List1_Click);
    connect(HScroll2, &QScrollBar::valueChanged, this, &frmSetup::HScroll2_Change);
    connect(HScroll2, &QScrollBar::sliderMoved, this, &frmSetup::HScroll2_Scroll);
    // The boxes use `clicked`, not `toggled`: `Form_Load` ticks them by code, and that must not
    // write the settings back. A stored value that is neither yes nor no stays as it is until the
    // user clicks.
    connect(Check3D1, &QCheckBox::clicked, this, [this] { Switch_Click(Check3D1, cmdFx, state_.settings.UseFX); });
    connect(Check3D5, &QCheckBox::clicked, this,
            [this] { Switch_Click(Check3D5, cmdSetText, state_.settings.UseOverlay); });
    connect(Check3D4, &QCheckBox::clicked, this,
            [this] { Switch_Click(Check3D4, cmdSetSound, state_.settings.UseSound); });
    connect(Check3D6, &QCheckBox::clicked, this,
            [this] { Switch_Click(Check3D6, cmdSetMidi, state_.settings.UseMidi); });
    connect(ChkPwdEnabled, &QCheckBox::clicked, this, &frmSetup::ChkPwdEnabled_Click);
    connect(Drive1, &platform::forms::DriveList::Change, this, &frmSetup::Drive1_Change);
    connect(Dir1, &platform::forms::DirList::Change, this, &frmSetup::Dir1_Change);
    noteRefusals(Dir1, File1, [this](const QString& text) { Label4->setText(text); });
    connect(File1, &ListBox::Click, this, &frmSetup::File1_Click);
    connect(File1, &ListBox::DblClick, this, &frmSetup::File1_DblClick);
    connect(File1, &ListBox::rightPress, this, &frmSetup::File1_MouseDown);
    connect(List2, &ListBox::Click, this, &frmSetup::List2_Click);
    // A double click in the playlist and the Add button share one handler.
    connect(List2, &ListBox::DblClick, this, &frmSetup::cmdAdd_Click);
    connect(List2, &ListBox::rightPress, this, &frmSetup::List2_MouseDown);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSetup::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmSetup::cmdRemove_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmSetup::cmdCopy_Click);
    connect(cmdPaste, &QPushButton::clicked, this, &frmSetup::cmdPaste_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSetup::cmdClear_Click);
    connect(cmdFx, &QPushButton::clicked, this, &frmSetup::cmdFx_Click);
    connect(cmdSetText, &QPushButton::clicked, this, &frmSetup::cmdSetText_Click);
    connect(cmdSetSound, &QPushButton::clicked, this, &frmSetup::cmdSetSound_Click);
    connect(cmdSetMidi, &QPushButton::clicked, this, &frmSetup::cmdSetMidi_Click);
    connect(cmdSetPwd, &QPushButton::clicked, this, &frmSetup::cmdSetPwd_Click);
    connect(CmdShow, &QPushButton::clicked, this, &frmSetup::CmdShow_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetup::cmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmSetup::CmdCancel_Click);
    connect(cmdPictures, &QPushButton::clicked, this, &frmSetup::cmdPictures_Click);
}

// Every step goes on whatever the one before it did.
void frmSetup::Form_Load() {
    setCursor(Qt::WaitCursor);
    platform::forms::CenterForm(this);
    HelpSuffix = QStringLiteral("  - For More Help, Press F1.");
    List1->AddItem(QStringLiteral("Sequential"));
    List1->AddItem(QStringLiteral("Random"));
    List1->AddItem(QStringLiteral("Playlist"));
    // The playlist is checked before the box is filled, as in each handler here that edits it, so
    // the rows shown come from the checked list.
    morlo::core::ValidatePlaylist(state_);
    RefillPlaylist();

    const QString speed = state_.settings.Playspeed;
    Label3->setText(speed);
    bool isNumber = false;
    const int value = speed.toInt(&isNumber);
    // A speed that is no number or lies outside the range leaves the bar at its minimum. A stored
    // 50, for instance, is shown as 50 beside the bar, the bar stays at 100, and OK then saves
    // 100. A stored 5000 moves the bar to 5000.
    if (isNumber && value >= kSpeedMin && value <= kSpeedMax) HScroll2->setValue(value);

    Drive1->setDrive(state_.settings.GFileDir);
    // The opening ignores its errors: a picture folder gone since leaves the browser
    // where it was.
    std::ignore = Dir1->setPath(state_.settings.GFileDir);

    // The folder is opened before the mode is chosen. `List1_Click` writes the count of listed
    // files into `Label1`, and a folder opened afterwards would replace that text with the one
    // from `Dir1_Change`.
    switch (morlo::core::showKind(state_.settings.ShowType)) {
    case morlo::core::ShowKind::Sequential: List1->setListIndex(0); break;
    case morlo::core::ShowKind::Random: List1->setListIndex(1); break;
    case morlo::core::ShowKind::Playlist: List1->setListIndex(2); break;
    // An unknown mode gets the folder browser with no row chosen in `List1`, and the stored value
    // is kept until the user picks one.
    case morlo::core::ShowKind::Other: ShowDirectoryMode(); break;
    }

    // The button beside each box can be used only while its box is ticked, the same rule that
    // `Switch_Click` keeps later.
    const auto setSwitch = [](QCheckBox* box, QPushButton* b, const QString& setting) {
        const bool on = morlo::core::isYes(setting);
        box->setChecked(on);
        b->setEnabled(on);
    };
    setSwitch(Check3D1, cmdFx, state_.settings.UseFX);
    setSwitch(Check3D5, cmdSetText, state_.settings.UseOverlay);
    setSwitch(Check3D4, cmdSetSound, state_.settings.UseSound);
    setSwitch(Check3D6, cmdSetMidi, state_.settings.UseMidi);
    if (state_.settings.PwdEnabled == QLatin1String("-1")) {
        ChkPwdEnabled->setChecked(true);
        cmdSetPwd->setEnabled(true);
    } else if (state_.settings.PwdEnabled == QLatin1String("0")) {
        ChkPwdEnabled->setChecked(false);
        cmdSetPwd->setEnabled(false);
    } else {
        // Any value other than -1 or 0 shows the box unticked but leaves Set usable. The setting
        // keeps that value until the box is clicked.
        ChkPwdEnabled->setChecked(false);
        cmdSetPwd->setEnabled(true);
    }
}

// Runs at the show and at each later activation, so it must stay harmless when repeated.
void frmSetup::Form_Activate() {
    for (QWidget* w : {static_cast<QWidget*>(Panel3D1), static_cast<QWidget*>(Frame3D4),
                       static_cast<QWidget*>(Frame3D8), static_cast<QWidget*>(Panel3D2)})
        w->show();
    // Two different pointers are undone: the application-wide override counted in `waitPointers_`,
    // and the window's own wait cursor that `Form_Load` set.
    normalPointer();
    unsetCursor();
}

bool frmSetup::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(event);
}

// A window manager may refuse the activation; the panels must not stay hidden then.
void frmSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
    activateWindow();
    raise();
}

// Closing from outside (the window manager, a logout) counts as CANCEL.
void frmSetup::closeEvent(QCloseEvent* event) {
    event->accept();
    // `finishing_` tells a close from outside apart from one that `finish` or `CmdCancel_Click`
    // has begun. Without it, a close event arriving during a successful OK would turn the result
    // into a rejection.
    if (!finishing_) CmdCancel_Click();
}

void frmSetup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter clicks the button that has the focus and is swallowed everywhere else. If it
        // reached `QDialog`, it could press a default button and end the setup from inside a list.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && event->modifiers() == Qt::NoModifier) b->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Qt keeps override cursors on a stack, so each one put up is counted here and `normalPointer` can
// take down exactly that many.
void frmSetup::waitPointer() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitPointers_;
}

// Only the hourglasses this window put up: a running show keeps its hidden pointer.
void frmSetup::normalPointer() {
    for (; waitPointers_ > 0; --waitPointers_) QApplication::restoreOverrideCursor();
}

void frmSetup::finish() {
    // Set before `done`, so that `closeEvent` does not take the closing for a cancel.
    finishing_ = true;
    done(QDialog::Accepted);
}

void frmSetup::ShowDirectoryMode() {
    for (QWidget* w : {static_cast<QWidget*>(List2), static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdCopy),
                       static_cast<QWidget*>(cmdPaste), static_cast<QWidget*>(cmdRemove),
                       static_cast<QWidget*>(cmdClear)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(File1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(Drive1)})
        w->show();
}

void frmSetup::ShowPlaylistMode() {
    for (QWidget* w : {static_cast<QWidget*>(List2), static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdCopy),
                       static_cast<QWidget*>(cmdPaste), static_cast<QWidget*>(cmdRemove),
                       static_cast<QWidget*>(cmdClear)})
        w->show();
    for (QWidget* w : {static_cast<QWidget*>(File1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(Drive1)})
        w->hide();
}

// Counts the rows now in `File1`, so the file list has to be filled before this is called. Twelve
// files with the text of the sequential mode read "12 images selected."
void frmSetup::setDirectoryLabel(const QString& text) { Label1->setText(QString::number(File1->ListCount()) + text); }

void frmSetup::setPlaylistLabel() {
    // Takes the count from the state, not from the rows of `List2`, so it depends on the playlist
    // functions having brought `ValidCount` up to date.
    Label1->setText(QString::number(state_.ValidCount) + QStringLiteral(" images in list. "));
}

// The mode is written in the short spelling that `showKind` reads back. The default branch leaves
// everything alone when no row is chosen.
void frmSetup::List1_Click() {
    switch (List1->ListIndex()) {
    case 0:
        state_.settings.ShowType = QStringLiteral("Seq");
        setDirectoryLabel(QStringLiteral(" images selected."));
        ShowDirectoryMode();
        break;
    case 1:
        state_.settings.ShowType = QStringLiteral("Ran");
        setDirectoryLabel(QStringLiteral(" images selected."));
        ShowDirectoryMode();
        break;
    case 2:
        state_.settings.ShowType = QStringLiteral("Lst");
        setPlaylistLabel();
        ShowPlaylistMode();
        break;
    default: break;
    }
}

void frmSetup::HScroll2_Change(int value) {
    state_.settings.Playspeed = QString::number(value);
    Label3->setText(state_.settings.Playspeed);
}

// Shows the number during a drag and leaves the setting to `HScroll2_Change`, which runs on
// release.
void frmSetup::HScroll2_Scroll(int value) { Label3->setText(QString::number(value)); }

// `setting` is a reference to the settings field that belongs to this box, so one handler serves
// all four switches and writes directly into the state.
void frmSetup::Switch_Click(QCheckBox* box, QPushButton* b, QString& setting) {
    setting = box->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    b->setEnabled(box->isChecked());
}

void frmSetup::ChkPwdEnabled_Click() {
    // This setting uses -1 and 0, the two spellings `Form_Load` looks for, not the True and False
    // of the other switches.
    state_.settings.PwdEnabled = ChkPwdEnabled->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
    cmdSetPwd->setEnabled(ChkPwdEnabled->isChecked());
}

void frmSetup::Drive1_Change() {
    const QString drive = Drive1->drive();
    if (drive.isEmpty()) return;
    waitPointer();
    const auto code = Dir1->openDrive(drive);
    // The wait pointer goes before the message box opens, so the user does not have to answer it
    // under an hourglass.
    normalPointer();
    if (code == platform::errors::Code::None) return;
    MsgBox(QStringLiteral("Unable to access drive ") + drive +
               QStringLiteral(" .  Please check that the drive door is closed, and the disk is OK."),
           Buttons::Ok, Icon::None, QStringLiteral("DRIVE ERROR"));
    normalPointer();
    // The drive could not be opened, so the drive box is set back to match the folder that the
    // directory list still shows.
    Drive1->setDrive(Dir1->path());
}

void frmSetup::Dir1_Change() {
    // The folder the directory list just opened; one unreadable lists no pictures.
    std::ignore = File1->setPath(Dir1->path());
    // A folder without listed pictures does not become the show's folder, so passing through empty
    // folders on the way to another keeps the last one that had some.
    if (File1->ListCount() > 0) state_.settings.GFileDir = Dir1->path();
    setDirectoryLabel(QStringLiteral(" images in directory."));
}

void frmSetup::File1_Click() {
    state_.settings.GFileDir = Dir1->path();
    // The browser's count would be wrong in playlist mode, where `Label1` tells the length of the
    // playlist.
    if (morlo::core::showKind(state_.settings.ShowType) == morlo::core::ShowKind::Playlist)
        setPlaylistLabel();
    else
        setDirectoryLabel(QStringLiteral(" images selected."));
    PreviewFile = morlo::core::joinPath(Dir1->path(), File1->FileName());
}

void frmSetup::File1_DblClick() {
    // Shows `PreviewFile`, which `File1_Click` sets when a row is chosen. The box lives on the
    // stack and is gone when the handler returns.
    frmPrev preview(PreviewFile, this, state_.pictureOptions);
    preview.exec();
}

void frmSetup::File1_MouseDown(QPoint position) {
    hideThumbnail();
    // Lets the old thumbnail vanish from the screen before the loading of the next picture holds
    // up the window.
    QCoreApplication::processEvents();
    // Works in twips: the list's place in its frame plus the point pressed, moved 1000 twips to
    // the left. With the list at about 2280, a press at its left edge puts the thumbnail at about
    // 1280.
    const int left = File1->x() * platform::forms::kTwipsPerPixel +
                     position.x() * platform::forms::kTwipsPerPixel - 1000;
    const int top = File1->y() * platform::forms::kTwipsPerPixel + position.y() * platform::forms::kTwipsPerPixel;
    Panel3D5->move(px(left), px(top));
    ShowThumbnail();
}

void frmSetup::List2_Click() {
    // `ListPos` is the position the playlist commands work on, so each row change must pass
    // through here. It counts from 0 while the label counts from 1: the first row shows "1".
    state_.ListPos = List2->ListIndex();
    Label1->setText(QString::number(state_.ListPos + 1));
    const auto entry = morlo::core::entryAt(state_, state_.ListPos);
    PreviewFile = morlo::core::joinPath(morlo::core::asDirectory(entry.directory), entry.name);
}

void frmSetup::List2_MouseDown(QPoint position) {
    hideThumbnail();
    QCoreApplication::processEvents();
    Panel3D5->move(position);
    ShowThumbnail();
}

bool frmSetup::List2_KeyDown(QKeyEvent* key) {
    // Takes Ctrl combinations only, and none from the keypad. True tells the event filter to
    // swallow the key, so the list does not act on it as well.
    if (!(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::KeypadModifier)) return false;
    switch (key->key()) {
    case Qt::Key_C: cmdCopy_Click(); return true;
    case Qt::Key_X: cmdRemove_Click(); return true;
    case Qt::Key_V: cmdPaste_Click(); return true;
    case Qt::Key_A: cmdAdd_Click(); return true;
    default: return false;
    }
}

void frmSetup::ShowThumbnail() {
    const auto loaded = platform::pictures::LoadPicture(PreviewFile, thumbnailRequest(state_.pictureOptions));
    // On a failed load or an image without width the method leaves quietly. The callers have
    // already hidden the panel, so no older picture stays up under the wrong name.
    if (loaded.error != platform::errors::Code::None || loaded.image.width() <= 0) return;
    Image1->setPixmap(QPixmap::fromImage(loaded.image));
    const int height = morlo::core::scaledHeight(kThumbWidth, loaded.image.size());
    Image1->resize(px(kThumbWidth), px(height));
    // The picture starts 60 twips below the panel's top, and the 120 added here leave the same
    // margin under it: a height of 1200 gives a panel of 1320.
    Panel3D5->resize(Panel3D5->width(), px(height + 120));
    // Waiting events are handled while the panel is still hidden. A mouse move left over from the
    // right press then hides nothing, whereas after `show` it would remove the new thumbnail at
    // once.
    QCoreApplication::processEvents();
    Panel3D5->show();
    Panel3D5->raise();
}

void frmSetup::hideThumbnail() { Panel3D5->hide(); }

bool frmSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List2 && event->type() == QEvent::KeyPress)
        return List2_KeyDown(static_cast<QKeyEvent*>(event));
    if (watched == List2 && event->type() == QEvent::FocusIn) hideThumbnail();
    if (watched == List1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Panel3D3->setFocusCue(event->type() == QEvent::FocusIn);
    if ((watched == Panel3D5 || watched == Image1) && event->type() == QEvent::MouseButtonPress) hideThumbnail();
    // The picture covers most of its panel: moving over it is moving over the panel.
    if ((watched == List2->viewport() || watched == Panel3D1 || watched == Frame3D4 || watched == Panel3D5 ||
         watched == Image1) &&
        platform::forms::isOwnMouseMove(watched, event))
        hideThumbnail();
    return QDialog::eventFilter(watched, event);
}

// Fills the box silently and then selects `ListPos` with signals on, so `List2_Click` runs and
// brings the label and `PreviewFile` in line with the row.
void frmSetup::RefillPlaylist() {
    fillPlaylistBox();
    List2->setListIndex(state_.ListPos);
}

void frmSetup::fillPlaylistBox() {
    const QStringList names = morlo::core::refillPlaylist(state_);
    // Clearing and filling can change the current row. If those changes reached `List2_Click`, it
    // would overwrite `ListPos`, the very position `RefillPlaylist` is about to restore.
    const QSignalBlocker quiet(List2);
    List2->Clear();
    for (const QString& name : names) List2->AddItem(name);
    // Leaves no row current; choosing one is up to the caller.
    List2->setCurrentRow(-1);
}

// Only a picture that was added moves the selection on to it; a cancelled dialog
// leaves the selection where it was.
void frmSetup::cmdAdd_Click() {
    // With nothing selected the start of the list is taken as the position, which also covers an
    // empty playlist.
    if (state_.ListPos < 0) state_.ListPos = 0;
    // Kept from before the dialog, because a higher count afterwards is the sign that something
    // was added.
    const int before = state_.ValidCount;
    {
        frmAdd add(state_, PreviewFile, [this](const QString& text) { Label4->setText(text); }, this);
        add.exec();
    }
    morlo::core::ValidatePlaylist(state_);
    RefillPlaylist();
    // With row 1 of three selected, one added picture makes four rows, and 2 is within the last
    // index 3, so row 2 is selected. The first picture of an empty list fails the test (1 against
    // 0), and row 0 stays selected.
    if (state_.ValidCount > before && state_.ListPos + 1 <= List2->ListCount() - 1)
        List2->setListIndex(state_.ListPos + 1);
}

void frmSetup::cmdRemove_Click() {
    state_.ListPos = List2->ListIndex();
    // With no row selected the last one is taken. Selecting it runs `List2_Click`, which puts the
    // row into `ListPos`; in an empty list there is no entry, and the next check ends the command.
    if (state_.ListPos < 0) List2->setListIndex(List2->ListCount() - 1);
    if (!morlo::core::hasEntry(state_, state_.ListPos)) return;
    // The name is read while the entry still exists, because the question needs it.
    const QString name = morlo::core::entryAt(state_, state_.ListPos).name;
    if (!askYesNo(QStringLiteral("Delete List Item"),
                  QStringLiteral("Are you sure you want to remove \"") + name + QLatin1Char('"')))
        return;
    morlo::core::removeEntry(state_, state_.ListPos);
    morlo::core::ValidatePlaylist(state_);
    RefillPlaylist();
    setPlaylistLabel();
}

void frmSetup::cmdCopy_Click() {
    // Without a valid position the buffer keeps what was copied before.
    if (morlo::core::hasEntry(state_, state_.ListPos)) CopyBuffer = morlo::core::entryAt(state_, state_.ListPos);
}

void frmSetup::cmdPaste_Click() {
    // An entry without a name counts as an empty buffer, which is also its state before the first
    // copy.
    if (CopyBuffer.name.isEmpty()) {
        MsgBox(QStringLiteral("Nothing to Paste!"));
        return;
    }
    // Asked before the question, since the question names the entry at this position.
    if (!morlo::core::hasEntry(state_, state_.ListPos)) return;
    if (!askYesNo(QStringLiteral("Paste List Item"), QStringLiteral("Are you sure you want to paste ") +
                                                         CopyBuffer.name + QStringLiteral(" into ") +
                                                         morlo::core::entryAt(state_, state_.ListPos).name))
        return;
    morlo::core::pasteEntry(state_, state_.ListPos, CopyBuffer);
    morlo::core::ValidatePlaylist(state_);
    RefillPlaylist();
    setPlaylistLabel();
}

void frmSetup::cmdClear_Click() {
    if (!askYesNo(QStringLiteral("Clear Playlist"), QStringLiteral("Are you sure you want to erase the playlist?")))
        return;
    // As with removing and pasting, the state is changed first and the box refilled from it;
    // editing `List2` directly would leave the two out of step.
    morlo::core::clearPlaylist(state_);
    morlo::core::ValidatePlaylist(state_);
    RefillPlaylist();
    setPlaylistLabel();
}

// Puts the slide to be edited into `CurSlide`, taken from the list that the current mode shows.
// False means that the user has been told to select an image and the editor must not be opened.
bool frmSetup::SelectCurrentSlide(Editor editor) {
    const bool playlist = morlo::core::showKind(state_.settings.ShowType) == morlo::core::ShowKind::Playlist;
    platform::forms::ListBox* list = playlist ? static_cast<platform::forms::ListBox*>(List2) : File1;
    state_.CurSlide = list->ListIndex();
    if (state_.CurSlide < 0) {
        if (editor == Editor::Transition) {
            // The transition editor gets a real selection of the first row, so the list shows
            // which picture is meant. The other editors take index 0 and leave the selection
            // alone.
            list->setListIndex(0);
            state_.CurSlide = list->ListIndex();
        } else {
            state_.CurSlide = 0;
        }
    }
    // The index is tested first, so `List` is not asked for a row below 0. An empty list ends here
    // for each editor: the transition editor still has -1, the others have 0 but find no text
    // there.
    if (state_.CurSlide < 0 || list->List(state_.CurSlide).isEmpty()) {
        switch (editor) {
        case Editor::Transition: MsgBox(QStringLiteral("Please select an image to apply a transition to.")); break;
        case Editor::Overlay: MsgBox(QStringLiteral("Please select an image to apply the text overlay to.")); break;
        case Editor::Sound: MsgBox(QStringLiteral("Please select an image for the wave file to synch to.")); break;
        }
        return false;
    }
    return true;
}

void frmSetup::cmdFx_Click() {
    if (!SelectCurrentSlide(Editor::Transition)) return;
    // The dialog gets `File1` itself along with the state, so it works with the files listed here
    // instead of reading the folder on its own.
    frmTrans transitions(state_, *File1, [this](const QString& text) { Label4->setText(text); }, this);
    transitions.exec();
}

void frmSetup::cmdSetText_Click() {
    if (!SelectCurrentSlide(Editor::Overlay)) return;
    // The window's own wait cursor stays on until the preview has been closed and, through the
    // inner block, destroyed as well.
    setCursor(Qt::WaitCursor);
    {
        frmOvlDisp preview(state_, *File1, this);
        preview.exec();
    }
    unsetCursor();
}

void frmSetup::cmdSetSound_Click() {
    if (!SelectCurrentSlide(Editor::Sound)) return;
    // The mode is set before the dialog is built, because the constructor takes it; the Midi
    // handler does the same with its own value.
    SoundDialogMode = SoundDialog::Sound;
    frmSound sound(state_, SoundDialogMode, [this](const QString& text) { Label4->setText(text); }, this);
    sound.exec();
}

void frmSetup::cmdSetMidi_Click() {
    // No slide is looked up first: unlike the wave sounds, the Midi choice can be opened with no
    // picture selected.
    SoundDialogMode = SoundDialog::Midi;
    frmSound sound(state_, SoundDialogMode, [this](const QString& text) { Label4->setText(text); }, this);
    sound.exec();
}

// New options list the directory anew: its count follows the files it now takes.
void frmSetup::cmdPictures_Click() {
    frmPictures options(state_, [this](const QString& text) { Label4->setText(text); }, this);
    // After a cancel neither the file list nor the label is touched.
    if (options.exec() != QDialog::Accepted) return;
    File1->setSubfolders(state_.pictureOptions.Subfolders);
    File1->setPattern(morlo::core::picturePattern(state_.pictureOptions));
    // In playlist mode `Label1` speaks of the playlist, which a new folder listing does not
    // change.
    if (morlo::core::isDirectoryKind(morlo::core::showKind(state_.settings.ShowType)))
        setDirectoryLabel(QStringLiteral(" images selected."));
}

void frmSetup::cmdSetPwd_Click() {
    // The dialog's help texts arrive through this function in `Label4`, the status line of this
    // window.
    frmSetPwd password(state_, [this](const QString& text) { Label4->setText(text); }, this);
    password.exec();
}

// The show may drop vanished pictures from the playlist; the list shows what is left,
// without a row's click handling: the count the user was shown stays.
void frmSetup::CmdShow_Click() {
    // Kept to find out whether the show dropped anything. If five entries become four in playlist
    // mode, the label is rewritten as "4 images in list. "; with an unchanged count it keeps its
    // text.
    const int before = state_.ValidCount;
    morlo::core::RunShow(state_, showWindow_);
    fillPlaylistBox();
    {
        const QSignalBlocker quiet(List2);
        // Blocked because `List2_Click` would put the row number into `Label1` and change
        // `PreviewFile`, although the user selected nothing.
        List2->setListIndex(state_.ListPos);
    }
    if (state_.ValidCount != before && List1->ListIndex() == 2) setPlaylistLabel();
}

void frmSetup::cmdOK_Click() {
    // The bar has the last word on the speed, so the value saved always lies within its range.
    state_.settings.Playspeed = QString::number(HScroll2->value());
    SaveAndClose();
}

// A save that fails keeps the window open: closing would lose every change.
void frmSetup::SaveAndClose() {
    using platform::errors::Code;
    const auto settings = morlo::core::SaveSettings(state_);
    QString dataFile;
    // The data files are tried even when the settings have failed, so as much as possible is kept
    // and the message can tell a partial failure from a complete one.
    const auto data = morlo::core::SaveDataFiles(state_, &dataFile);
    if (settings != Code::None || data != Code::None) {
        const bool nothing = settings != Code::None && data != Code::None;
        // One failure is reported, and the settings file comes first. If only the data files fail,
        // their code and the file named in `dataFile` are shown with "Not saved"; if both fail,
        // the settings file is named with "Nothing was saved".
        const auto failure = settings != Code::None ? settings : data;
        const QString file = settings != Code::None ? state_.AppDir + morlo::core::kSettingsFile : dataFile;
        morlo::core::ReportError(failure, {file, nothing ? QStringLiteral("Nothing was saved") : QStringLiteral("Not saved")});
        return;
    }
    finish();
}

// Skips the saving and nothing more: changes that the handlers have already made in `state_` are
// not taken back here, so the caller has to go by the rejected result.
void frmSetup::CmdCancel_Click() {
    finishing_ = true;
    done(QDialog::Rejected);
}

}  // namespace morlo::setup
