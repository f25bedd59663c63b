/*
 * Runs the browsing chain of the add-image dialog. A new drive opens in the directory list, whose
 * change refills the file list and drops the choice; a click on a file puts its full path into the
 * caller's string, from which both the thumbnail and the full-screen preview load. OK takes folder
 * and name from the lists themselves and passes them to the playlist. An event filter on the child
 * controls sees keys and mouse clicks before they do.
 */
#include "frm_add.h"

#include "platform/forms/colours.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/dir_list.h"
#include "platform/forms/drive_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/fonts.h"
#include "platform/forms/message_box.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/twips.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/playlist_edit.h"
#include "saver/core/report_error.h"
#include "saver/core/slide_rules.h"
#include "saver/setup/browser_notes.h"
#include "saver/setup/frm_prev.h"
#include "saver/setup/thumbnail_request.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <tuple>

namespace morlo::setup {

using platform::forms::HelpOn;
using platform::forms::panel;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {

constexpr int kContext = 18;

const QString kImageHelp =
    QStringLiteral("Displays thumbnail image when checked below.  Double click for full screen preview.");

// A button in its own small panel, as the bottom strip holds them.
QPushButton* heldButton(QWidget* strip, int left, const QString& caption) {
    // The button sits 75 twips inside its panel on each side: 75 + 1050 + 75 = 1200 across and 75
    // + 390 + 75 = 540 down.
    auto* b = platform::forms::heldButton(strip, {left, 120, 1200, 540}, {75, 75, 1050, 390}, caption);
    // No default button: Enter clicks only the button that has the focus.
    b->setAutoDefault(false);
    return b;
}

// Qt keeps override cursors on a stack, so a single restore would undo just one of several; the
// loop empties the stack, whoever filled it.
void normalPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

// The order of the three calls counts: the help table and `Form_Load` use the controls that
// `buildControls` creates. `state` and `previewFile` are kept as references and must outlive the
// dialog.
frmAdd::frmAdd(morlo::core::AppState& state, QString& previewFile, platform::forms::HelpSink statusLine,
               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      previewFile_(previewFile), statusLine_(std::move(statusLine)) {
    setWindowTitle(QStringLiteral("Add to List"));
    setFixedSize(px(6420), px(3495));
    platform::forms::dialogGrey(this);
    buildControls();
    buildHelp();
    Form_Load();
}

frmAdd::~frmAdd() = default;

void frmAdd::buildControls() {
    Panel3D2 = panel(PanelKind::Frame, this);
    placeTwips(Panel3D2, 0, 0, 6435, 2715);
    Panel3D1 = panel(PanelKind::Frame, Panel3D2);
    placeTwips(Panel3D1, 180, 180, 4425, 2355);
    Drive1 = new platform::forms::DriveList(Panel3D1);
    placeTwips(Drive1, 75, 75, 2340, 315);
    Dir1 = new platform::forms::DirList(Panel3D1);
    placeTwips(Dir1, 60, 420, 2340, 1830);
    File1 = new platform::forms::FileListBox(morlo::core::picturePattern(state_.pictureOptions), Panel3D1);
    placeTwips(File1, 2460, 420, 1860, 1785);
    Label2 = new QLabel(Panel3D1);
    Label2->setFont(sansSerif(8.25, true));
    placeTwips(Label2, 2460, 75, 1860, 315);

    Panel3D5 = panel(PanelKind::Frame, Panel3D2);
    placeTwips(Panel3D5, 4680, 300, 1575, 1665);
    Picture1 = new QWidget(Panel3D5);
    platform::forms::dialogGrey(Picture1);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    placeTwips(Picture1, 60, 60, 1455, 1515);
    Image1 = new QLabel(Picture1);
    // The label stretches its pixmap to its own size, so the picture keeps its proportions only
    // through the rectangle `ShowThumbnail` gives the label.
    Image1->setScaledContents(true);
    placeTwips(Image1, 0, 0, 1440, 1215);

    Check3D1 = new QCheckBox(QStringLiteral("ThumbNails"), Panel3D2);
    Check3D1->setFont(sansSerif(8.25, true));
    Check3D1->setChecked(true);
    placeTwips(Check3D1, 4800, 2040, 1455, 315);

    Panel3D7 = panel(PanelKind::Frame, this);
    // 2700 + 795 = 3495, the dialog's height; the strip overlaps the frame above it by 15 twips.
    placeTwips(Panel3D7, 0, 2700, 6435, 795);
    cmdOK = heldButton(Panel3D7, 720, QStringLiteral("&OK"));
    Command3D1 = heldButton(Panel3D7, 2640, QStringLiteral("&Cancel"));
    Command3D2 = heldButton(Panel3D7, 4560, QStringLiteral("&Preview"));
    // There is nothing to preview until `File1_Click` names a file; `Dir1_Change` switches the
    // button off again.
    Command3D2->setEnabled(false);

    platform::forms::tabOrder({Drive1, Dir1, File1, Check3D1, Picture1, Command3D2, cmdOK, Command3D1});
    Label2->setFocusPolicy(Qt::NoFocus);
    Image1->setFocusPolicy(Qt::NoFocus);

    // Key preview: the dialog sees Esc and Enter before whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    connect(Drive1, &platform::forms::DriveList::Change, this, &frmAdd::Drive1_Change);
    // Qt runs slots in the order they were connected. This one refills the file list, so it must
    // stay ahead of `noteRefusals`, or the note would count the unreadable files of the folder
    // just left.
    connect(Dir1, &platform::forms::DirList::Change, this, &frmAdd::Dir1_Change);
    noteRefusals(Dir1, File1, statusLine_);
    connect(File1, &platform::forms::ListBox::Click, this, &frmAdd::File1_Click);
    connect(File1, &platform::forms::ListBox::DblClick, this, &frmAdd::cmdOK_Click);
    // `clicked` is not emitted by `setChecked`, so setting the box in `Form_Load` neither rewrites
    // `ShowThumbs` nor loads a picture.
    connect(Check3D1, &QCheckBox::clicked, this, &frmAdd::Check3D1_Click);
    connect(Command3D2, &QPushButton::clicked, this, &frmAdd::Preview);
    connect(cmdOK, &QPushButton::clicked, this, &frmAdd::cmdOK_Click);
    connect(Command3D1, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAdd::buildHelp() {
    std::vector<platform::forms::HelpEntry> table{
        {Panel3D2, QString(), HelpOn::Mouse, 0},
        {Drive1, QString(), HelpOn::Never, kContext},
        {Dir1, QStringLiteral("Selects the path to image files."), HelpOn::Both, kContext},
        {File1, QStringLiteral("List of available .BMP and .WMF files in the current directory.  Double click for "
                               "quick selection."),
         HelpOn::Both, kContext},
        {Label2, QStringLiteral("Currently selected image file."), HelpOn::Mouse, 0},
        {Panel3D5, kImageHelp, HelpOn::Mouse, 0},
        {Picture1, kImageHelp, HelpOn::Mouse, kContext},
        {Image1, kImageHelp, HelpOn::Mouse, 0},
        {Check3D1, QStringLiteral("Show thumbnail of selected image."), HelpOn::Both, kContext},
        {Command3D2, QStringLiteral("View selected image full screen"), HelpOn::Both, kContext},
        {cmdOK, QStringLiteral("Save selection and return to setup screen."), HelpOn::Both, kContext},
        {Command3D1, QStringLiteral("DON'T save selections.  Return to setup screen."), HelpOn::Both, kContext},
    };
    help_ = new platform::forms::StatusHelp(this, std::move(table), statusLine_, state_.HelpFile, 0);
}

void frmAdd::Form_Load() {
    platform::forms::CenterForm(this);
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    // The folder of the entry at `ListPos` wins over `LastPath`: with "/pics" in the entry and
    // "/tmp" as the last path, browsing starts in "/pics". If both are empty, the lists stay where
    // their constructors put them.
    const QString entryDir = state_.tables.PlayList.field(state_.ListPos, morlo::core::PathField::Directory);
    const QString start = !entryDir.isEmpty() ? entryDir : state_.settings.LastPath;
    if (!start.isEmpty()) {
        // The drive goes first, because `Drive1_Change` moves the directory list to the drive and
        // could undo a folder set before it.
        Drive1->setDrive(morlo::core::asDirectory(start));
        // The opening ignores its errors: a folder gone since leaves the browser where it was.
        std::ignore = Dir1->setPath(start);
    }
    // This empties the caller's own string, since the member is a reference; it stays empty until
    // a file is clicked.
    previewFile_.clear();
    Check3D1->setChecked(morlo::core::isYes(state_.settings.ShowThumbs));
}

// Opens the chosen drive in the directory list. If that fails, the error is reported and the drive
// list is set from the path the directory list holds, so that the two agree again.
void frmAdd::Drive1_Change() {
    const QString drive = Drive1->drive();
    if (drive.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto code = Dir1->openDrive(drive);
    // Done before the error is looked at, so that the report does not come up under the wait
    // pointer.
    normalPointer();
    if (code == platform::errors::Code::None) return;
    morlo::core::ReportError(code, {drive, {}});
    Drive1->setDrive(Dir1->path());
    normalPointer();
}

// The choice goes with the directory: its name must not stay in sight.
void frmAdd::Dir1_Change() {
    // The folder the directory list just opened; one unreadable lists no files.
    std::ignore = File1->setPath(Dir1->path());
    Label2->clear();
    Command3D2->setEnabled(false);
}

void frmAdd::File1_Click() {
    const QString name = File1->FileName();
    Label2->setText(name);
    // Set before `ShowThumbnail`, which takes its path from here and not from the list.
    previewFile_ = morlo::core::joinPath(Dir1->path(), name);
    Command3D2->setEnabled(true);
    // The setting is asked and not the check box; `Form_Load` and `Check3D1_Click` keep the two in
    // step.
    if (morlo::core::isYes(state_.settings.ShowThumbs)) ShowThumbnail();
}

void frmAdd::ShowThumbnail() {
    Image1->hide();
    // Lets the hidden label be painted away, because the load below holds up the event loop until
    // it is done. Waiting clicks are handled here too, so the path may already be a newer one when
    // the load reads it.
    QCoreApplication::processEvents();
    // A picture that cannot be loaded leaves the thumbnail as it was.
    const auto loaded = platform::pictures::LoadPicture(previewFile_, thumbnailRequest(state_.pictureOptions));
    // A picture of width 0 counts as a failed load, so `thumbnailPlace` is not asked to fit one.
    if (loaded.error == platform::errors::Code::None && loaded.image.width() > 0) {
        Image1->setPixmap(QPixmap::fromImage(loaded.image));
        // The widget's pixel size is turned back into twips because the resulting place goes to
        // `placeTwips`; the picture's own size is passed in pixels.
        const QSize box(platform::forms::twips(Picture1->width()), platform::forms::twips(Picture1->height()));
        const QRect place = morlo::core::thumbnailPlace(box, loaded.image.size());
        placeTwips(Image1, place.x(), place.y(), place.width(), place.height());
    }
    QCoreApplication::processEvents();
    Image1->show();
}

// Stores the choice as the text that `isYes` reads elsewhere. It goes into the settings at once,
// so Cancel does not take it back.
void frmAdd::Check3D1_Click() {
    if (Check3D1->isChecked()) {
        state_.settings.ShowThumbs = QStringLiteral("True");
        ShowThumbnail();
    } else {
        state_.settings.ShowThumbs = QStringLiteral("False");
        Image1->clear();
    }
}

void frmAdd::Preview() {
    frmPrev preview(previewFile_, this, state_.pictureOptions);
    preview.exec();
}

// Also the answer to a double click in the file list. With no file selected the dialog says so and
// stays open; otherwise the folder and the name go in as separate parts, and `accept` leads on to
// `done`.
void frmAdd::cmdOK_Click() {
    const QString name = File1->FileName();
    if (name.isEmpty()) {
        platform::forms::MsgBox(kNothingSelected);
        return;
    }
    morlo::core::insertAfterListPos(state_, {Dir1->path(), name});
    accept();
}

// `accept` and `reject` both end here, and closing a visible dialog goes through `reject`, so this
// one override remembers the folder after Cancel as well.
void frmAdd::done(int result) {
    state_.settings.LastPath = Dir1->path();
    QDialog::done(result);
}

bool frmAdd::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (platform::forms::dialogKey(watched, static_cast<QKeyEvent*>(event), [this] { reject(); })) return true;
        break;
    // A click on the grey box previews; the thumbnail itself previews on a double click.
    case QEvent::MouseButtonPress:
        // A label leaves a press unhandled, and Qt would then offer it to the parent, `Picture1`,
        // where it would count as the start of a click on the box.
        if (watched == Image1) return true;
        if (watched == Picture1) picturePressed_ = true;
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Image1) return true;
        if (watched == Picture1 && picturePressed_) {
            // Cleared before `Preview`, whose own event loop runs until the preview is closed.
            picturePressed_ = false;
            // The release comes to the widget that got the press even when the pointer has left
            // it. A release at x = -3 lies outside the box, so dragging off before letting go
            // cancels the click.
            if (Picture1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) Preview();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Image1) {
            Preview();
            return true;
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace morlo::setup
