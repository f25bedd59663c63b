/*
 * Lets the user browse drives and folders for a wave or midi file, test it, and store the choice
 * in the shared application state. One of three modes, fixed in the constructor, decides which
 * setting is edited: the start-up sound, the sound of the current playlist slide, or the midi
 * file. A drive change opens a folder, a folder change refills the file list, and a click in that
 * list stores folder and name. Edits go into the state at once, so OK only closes the dialog.
 * Controls must exist and be connected before the loading step, which sets the browser and relies
 * on that chain to fill the list.
 */
#include "frm_sound.h"

#include "platform/forms/control_array.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/dir_list.h"
#include "platform/forms/drive_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/fonts.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/title_bar_only.h"
#include "platform/forms/twips.h"
#include "platform/sound/mci_wnd.h"
#include "platform/sound/wave_player.h"
#include "saver/core/report_error.h"
#include "saver/core/resume_next.h"
#include "saver/core/slide_rules.h"
#include "saver/setup/browser_notes.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <tuple>

namespace morlo::setup {

using platform::errors::Code;
using platform::forms::HelpOn;
using platform::forms::panel;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {

// Handed to StatusHelp together with the help file. Both wave modes share the first value; only
// midi uses the second.
constexpr int kSoundContext = 7;
constexpr int kMidiContext = 9;
const QColor kLightGrey{224, 224, 224};

// Enter clicks the focused button only; the dialog has no default button.
QPushButton* button(QWidget* parent, const QString& caption) {
    return platform::forms::pushButton(parent, caption, 8.25, false);
}

// Qt stacks override cursors, so this pops until none is left. That also removes a wait cursor
// which a caller set earlier.
void normalPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

// The mode must be settled before buildHelp and Form_Load run, since both choose by it.
frmSound::frmSound(morlo::core::AppState& state, SoundDialog mode, platform::forms::HelpSink statusLine,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      modeText_(mode == SoundDialog::Midi ? QStringLiteral("Midi") : QStringLiteral("Sound")),
      statusLine_(std::move(statusLine)) {
    // The caller only tells midi from sound; the show type splits sound further. A playlist show
    // edits one sound per slide, any other kind of show edits the single start-up sound.
    if (mode == SoundDialog::Midi)
        mode_ = Mode::Midi;
    else if (morlo::core::showKind(state_.settings.ShowType) == morlo::core::ShowKind::Playlist)
        mode_ = Mode::SlideSounds;
    else
        mode_ = Mode::StartupSound;
    setFixedSize(px(4830), px(3840));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kLightGrey);
    setPalette(grey);
    setAutoFillBackground(true);
    // Parented to the dialog, so Qt deletes it with the window. done() sends it Close before that
    // in midi mode.
    MCIWnd1 = new platform::sound::MciWnd(this);
    buildControls();
    buildHelp();
    platform::forms::titleBarOnly(this);
    Form_Load();
}

frmSound::~frmSound() = default;

// Builds and connects every control whatever the mode; Form_Load later hides those the mode has no
// use for. Positions and sizes are in twips, relative to the panel that holds the control.
void frmSound::buildControls() {
    Panel3D2 = panel(PanelKind::Frame, this);
    Panel3D2->setFill(kLightGrey);
    placeTwips(Panel3D2, 0, 0, 4830, 3840);
    Panel3D1 = panel(PanelKind::Frame, Panel3D2);
    Panel3D1->setFill(kLightGrey);
    // The side margins are 120 twips: 120 + 4590 + 120 gives the 4830 of the outer panel. Panel3D8
    // below uses the same left edge and width.
    placeTwips(Panel3D1, 120, 120, 4590, 2475);
    Drive1 = new platform::forms::DriveList(Panel3D1);
    placeTwips(Drive1, 75, 75, 2115, 315);
    Dir1 = new platform::forms::DirList(Panel3D1);
    placeTwips(Dir1, 75, 450, 2115, 1950);
    Label2 = new QLabel(Panel3D1);
    Label2->setFont(sansSerif(8.25, true));
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setFocusPolicy(Qt::NoFocus);
    placeTwips(Label2, 2250, 75, 2265, 315);
    File1 = new platform::forms::FileListBox(QStringLiteral("*.wav"), Panel3D1);
    placeTwips(File1, 2250, 450, 2265, 1950);
    QPalette white = File1->palette();
    white.setColor(QPalette::Base, Qt::white);
    File1->setPalette(white);

    Panel3D8 = panel(PanelKind::Frame, Panel3D2);
    Panel3D8->setFill(kLightGrey);
    placeTwips(Panel3D8, 120, 2670, 4590, 495);
    cmdSnd = new platform::forms::ControlArray(this);
    QPushButton* previous = button(Panel3D8, QStringLiteral("<<<"));
    placeTwips(previous, 75, 75, 600, 345);
    QPushButton* next = button(Panel3D8, QStringLiteral(">>>"));
    placeTwips(next, 720, 75, 600, 345);
    // These ids are the index cmdSnd_Click receives: 0 steps back, 1 steps forward. The same
    // numbers fetch the buttons elsewhere through (*cmdSnd)[i].
    cmdSnd->add(0, previous);
    cmdSnd->add(1, next);
    Check3D2 = new QCheckBox(QStringLiteral("&Repeat"), Panel3D8);
    Check3D2->setFont(sansSerif(8.25, true));
    placeTwips(Check3D2, 1500, 75, 1500, 345);
    cmdClear = button(Panel3D8, QStringLiteral("Clear"));
    placeTwips(cmdClear, 3075, 75, 1440, 345);

    // The inner rectangle leaves 75 twips on each side of the outer one: 1455 - 2 * 75 = 1305 wide
    // and 495 - 2 * 75 = 345 high.
    Command3D1 = platform::forms::heldButton(Panel3D2, {600, 3255, 1455, 495}, {75, 75, 1305, 345},
                                             QStringLiteral("&TEST"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // that the user did not focus.
    Command3D1->setAutoDefault(false);
    cmdOK = platform::forms::heldButton(Panel3D2, {2775, 3255, 1455, 495}, {75, 75, 1305, 345},
                                        QStringLiteral("&OK"));
    cmdOK->setAutoDefault(false);

    platform::forms::tabOrder({Drive1, Dir1, File1, previous, next, Check3D2, cmdClear, Command3D1, cmdOK});
    // Key preview: the dialog sees Esc and Enter before whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter could
    // not show the label's help on plain hovering.
    Label2->setMouseTracking(true);

    connect(Drive1, &platform::forms::DriveList::Change, this, &frmSound::Drive1_Change);
    connect(Dir1, &platform::forms::DirList::Change, this, &frmSound::Dir1_Change);
    noteRefusals(Dir1, File1, statusLine_);
    connect(File1, &platform::forms::ListBox::Click, this, &frmSound::File1_Click);
    // Uses clicked rather than toggled because setChecked does not emit clicked. Form_Load can
    // therefore set the box without writing the setting back.
    connect(Check3D2, &QCheckBox::clicked, this, &frmSound::Check3D2_Click);
    connect(cmdSnd, &QButtonGroup::idClicked, this, &frmSound::cmdSnd_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSound::cmdClear_Click);
    connect(Command3D1, &QPushButton::clicked, this, &frmSound::Command3D1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Needs the finished controls, as the table holds pointers to them, and the mode, which selects
// the repeat text and the context number.
void frmSound::buildHelp() {
    const bool midi = mode_ == Mode::Midi;
    const QString repeat =
        midi ? QStringLiteral("Check to have midi file loop for each slide in slideshow.  Otherwise midi file loops "
                              "when completed.")
             : QStringLiteral("Check to have sound(s) play for every slide in slideshow.  Otherwise sound plays only "
                              "once at startup.");
    const int context = midi ? kMidiContext : kSoundContext;
    std::vector<platform::forms::HelpEntry> table{
        {Panel3D2, QString(), HelpOn::Mouse, 0},
        {Panel3D8, QString(), HelpOn::Mouse, 0},
        {Check3D2, repeat, HelpOn::Both, 0},
        {cmdClear, QStringLiteral("Clear sound from this \"slide\"."), HelpOn::Both, 0},
        {cmdOK, QStringLiteral("Save settings and return to setup screen."), HelpOn::Both, 0},
        {(*cmdSnd)[0], QStringLiteral("Move to the previous image in your playlist."), HelpOn::Both, 0},
        {(*cmdSnd)[1], QStringLiteral("Move to the next image in your playlist."), HelpOn::Both, 0},
        {Command3D1, QStringLiteral("Play the selected ") + modeText_ + QStringLiteral(" file."), HelpOn::Both, 0},
        {Dir1, QStringLiteral("Selects the path to ") + modeText_ + QStringLiteral(" files.  "), HelpOn::Both, 0},
        {File1, QStringLiteral("List of available ") + modeText_ + QStringLiteral(" files in the current directory."),
         HelpOn::Both, 0},
    };
    help_ = new platform::forms::StatusHelp(this, std::move(table), statusLine_, state_.HelpFile, context);
}

// Counts what the list shows now, so it must be read after File1 has been given its new path.
QString frmSound::count() const { return QString::number(File1->ListCount()); }

// Points both lists at one directory and returns the directory list's result. Form_Load passes
// that on for reporting, while cmdSnd_Click drops it.
Code frmSound::setBrowser(const QString& directory) {
    {
        // The lists are set to the directory itself, not first to the top of its drive.
        const QSignalBlocker quiet(Drive1);
        // Unblocked, a change here would run Drive1_Change, which opens the drive by itself. The
        // block ends before Dir1 is set, so Dir1_Change can still refill the file list.
        Drive1->setDrive(directory);
    }
    return Dir1->setPath(directory);
}

// Must follow each change of CurSlide. With upper() at 5, Next is enabled up to slide 3; the click
// there leads to slide 4, where it is disabled. Previous is disabled on slide 0.
void frmSound::setSlideButtons() {
    (*cmdSnd)[0]->setEnabled(state_.CurSlide >= 1);
    (*cmdSnd)[1]->setEnabled(state_.CurSlide <= state_.tables.PlayList.upper() - 2);
}

// A directory that is gone and a value the controls refuse change nothing; any other
// failure is reported; the opening goes on either way.
void frmSound::Form_Load() {
    morlo::core::ResumeNext next([](Code code) {
        if (code != Code::InvalidPropertyValue && code != Code::PathNotFound) morlo::core::ReportError(code);
    });
    platform::forms::CenterForm(this);
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    auto& settings = state_.settings;
    switch (mode_) {
    case Mode::StartupSound:
        next(setBrowser(settings.SoundPath));
        (*cmdSnd)[0]->hide();
        (*cmdSnd)[1]->hide();
        cmdClear->hide();
        Check3D2->setChecked(morlo::core::isYes(settings.SoundRepeat));
        // Reads the box, so it has to come after setChecked. With repeat on, the user picks a
        // whole directory instead of one file.
        setWindowTitle(Check3D2->isChecked() ? QStringLiteral("Select Sound Directory")
                                             : QStringLiteral("Select Sound File"));
        break;
    case Mode::SlideSounds: {
        auto& sounds = state_.tables.SlideSounds;
        // Comes before the slide's record is read, here and in cmdSnd_Click.
        sounds.ensure(state_.CurSlide);
        next(setBrowser(sounds.field(state_.CurSlide, morlo::core::PathField::Directory)));
        setWindowTitle(QStringLiteral("Select wave for ") + state_.tables.PlayList.field(state_.CurSlide, morlo::core::PathField::FileName));
        const QString name = sounds.field(state_.CurSlide, morlo::core::PathField::FileName);
        // Shows the stored name even when the folder no longer lists that file; the loop below
        // then selects nothing.
        Label2->setText(name);
        {
            // Showing the slide's file is no new choice of it.
            const QSignalBlocker quiet(File1);
            for (int i = 0; i < File1->ListCount(); ++i)
                if (File1->List(i) == name) File1->setListIndex(i);
        }
        Check3D2->hide();
        setSlideButtons();
        break;
    }
    case Mode::Midi:
        // The pattern has to be set before the folder is opened: Dir1_Change counts the listed
        // files to decide whether MidiPath follows, and would otherwise count waves.
        File1->setPattern(QStringLiteral("*.mid;*.rmi"));
        next(setBrowser(settings.MidiPath));
        Label2->setText(QStringLiteral("Midi : ") + settings.MidiName);
        Check3D2->setChecked(morlo::core::isYes(settings.MidiRepeat));
        setWindowTitle(Check3D2->isChecked() ? QStringLiteral("Select Midi Directory")
                                             : QStringLiteral("Select Midi File"));
        (*cmdSnd)[0]->hide();
        (*cmdSnd)[1]->hide();
        cmdClear->hide();
        break;
    }
}

// Opens the chosen drive in the directory list. If that fails, the error is reported and the drive
// list returns to the drive of the folder still open.
void frmSound::Drive1_Change() {
    const QString drive = Drive1->drive();
    if (drive.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto code = Dir1->openDrive(drive);
    normalPointer();
    if (code == Code::None) return;
    morlo::core::ReportError(code, {drive, {}});
    // Blocked so that putting the old drive back does not start this handler again.
    const QSignalBlocker quiet(Drive1);
    Drive1->setDrive(Dir1->path());
}

// A slide's own sound is chosen by a click only: browsing for it leaves the start-up
// sound's directory and the label with the slide's file as they are.
void frmSound::Dir1_Change() {
    // The folder the directory list just opened; one unreadable lists no sounds.
    std::ignore = File1->setPath(Dir1->path());
    auto& settings = state_.settings;
    switch (mode_) {
    case Mode::StartupSound:
        if (morlo::core::isYes(settings.SoundRepeat)) {
            // With repeat on, the directory is the setting, so browsing alone changes it, but only
            // to a folder with at least one sound. Going from a folder of 3 files into an empty
            // one keeps the old path and the label's "3 files in directory."
            if (File1->ListCount() >= 1) {
                settings.SoundPath = Dir1->path();
                Label2->setText(count() + QStringLiteral(" files in directory."));
            }
        } else {
            // With repeat off, browsing stores nothing; the path changes together with the name in
            // File1_Click.
            Label2->setText(QStringLiteral("File: ") + settings.SoundName);
        }
        break;
    case Mode::SlideSounds: break;
    case Mode::Midi:
        // The midi path follows browsing whatever the repeat switch says, provided the folder
        // lists a matching file.
        if (File1->ListCount() >= 1) settings.MidiPath = Dir1->path();
        Label2->setText(QStringLiteral("File : ") + settings.MidiName);
        break;
    }
}

void frmSound::File1_Click() {
    const QString name = File1->FileName();
    // No file is selected, so the stored choice stays as it is.
    if (name.isEmpty()) return;
    auto& settings = state_.settings;
    switch (mode_) {
    case Mode::SlideSounds:
        // Stores folder and name together as the record of the current slide, replacing its
        // previous sound.
        state_.tables.SlideSounds.setRecord(state_.CurSlide, {Dir1->path(), name});
        Label2->setText(QStringLiteral("File: ") + name);
        break;
    case Mode::StartupSound:
        settings.SoundName = name;
        settings.SoundPath = Dir1->path();
        Label2->setText(morlo::core::isYes(settings.SoundRepeat) ? count() + QStringLiteral(" files selected.")
                                                                 : QStringLiteral("File: ") + settings.SoundName);
        break;
    case Mode::Midi:
        settings.MidiName = name;
        settings.MidiPath = Dir1->path();
        Label2->setText(QStringLiteral("File : ") + settings.MidiName);
        break;
    }
}

void frmSound::Check3D2_Click() {
    const bool on = Check3D2->isChecked();
    const QString value = on ? QStringLiteral("True") : QStringLiteral("False");
    auto& settings = state_.settings;
    if (mode_ == Mode::Midi) {
        settings.MidiRepeat = value;
        return;
    }
    // Only the start-up mode gets here, because Form_Load hides the box for slide sounds and midi
    // has returned above.
    settings.SoundRepeat = value;
    setWindowTitle(on ? QStringLiteral("Select Sound Directory") : QStringLiteral("Select Sound File"));
    Label2->setText(on ? count() + QStringLiteral(" files selected.") : QStringLiteral("File: ") + settings.SoundName);
}

// Steps CurSlide in the shared state, so the new slide stays current after the dialog closes. The
// bounds are checked here as well as by the buttons: index 0 on slide 0 changes nothing.
void frmSound::cmdSnd_Click(int index) {
    if (index == 0 && state_.CurSlide > 0) --state_.CurSlide;
    if (index == 1 && state_.CurSlide < state_.tables.PlayList.upper()) ++state_.CurSlide;
    auto& sounds = state_.tables.SlideSounds;
    sounds.ensure(state_.CurSlide);
    setSlideButtons();
    // Stepping ignores its errors: a slide's folder gone since leaves the browser where it was.
    std::ignore = setBrowser(sounds.field(state_.CurSlide, morlo::core::PathField::Directory));
    setWindowTitle(QStringLiteral("Select wave for ") + state_.tables.PlayList.field(state_.CurSlide, morlo::core::PathField::FileName));
    Label2->setText(sounds.field(state_.CurSlide, morlo::core::PathField::FileName));
}

// Empties the current slide's record and the label; the browser keeps its folder. The button is
// hidden in the other two modes, so only slide records are touched.
void frmSound::cmdClear_Click() {
    state_.tables.SlideSounds.setRecord(state_.CurSlide, {QString(), QString()});
    Label2->clear();
}

void frmSound::Command3D1_Click() {
    const auto& settings = state_.settings;
    switch (mode_) {
    case Mode::StartupSound:
    case Mode::SlideSounds: {
        // Tells done() that this dialog started a sound which may still be playing.
        played_ = true;
        // The start-up test plays the stored setting, while the slide test plays what the browser
        // has selected at this moment, not the slide's stored record.
        const QString path = mode_ == Mode::StartupSound
                                 ? morlo::core::joinPath(morlo::core::asDirectory(settings.SoundPath), settings.SoundName)
                                 : morlo::core::joinPath(Dir1->path(), File1->FileName());
        platform::sound::sndPlaySound(path.toUtf8().constData(), platform::sound::SND_ASYNC);
        break;
    }
    case Mode::Midi:
        MCIWnd1->setFileName(morlo::core::joinPath(morlo::core::asDirectory(settings.MidiPath), settings.MidiName));
        MCIWnd1->setCommand(QStringLiteral("Play"));
        break;
    }
}

// QDialog sends both accept and reject through here, so playback started by TEST ends however the
// dialog closes. A null name stops the current wave; without a test, no such call is made.
void frmSound::done(int result) {
    if (mode_ == Mode::Midi)
        MCIWnd1->setCommand(QStringLiteral("Close"));
    else if (played_)
        platform::sound::sndPlaySound(nullptr, platform::sound::SND_ASYNC);
    QDialog::done(result);
}

bool frmSound::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // A true result means the key was used up, and returning true keeps it from the focused
        // control. The lambda hands over accept() as the way to close the dialog.
        if (platform::forms::dialogKey(watched, static_cast<QKeyEvent*>(event), [this] { accept(); })) return true;
        break;
    case QEvent::MouseMove:
        // The label tells what it shows, which the switch decides.
        if (watched == Label2) {
            // For slide sounds the hidden box was never checked, so the text about the selected
            // file appears.
            if (mode_ == Mode::Midi)
                statusLine_(QStringLiteral("Currently selected midi file."));
            else
                statusLine_(Check3D2->isChecked() ? QStringLiteral("Number of sounds in current directory.")
                                                  : QStringLiteral("Currently selected sound file."));
        }
        break;
    default: break;
    }
    // Everything not consumed above goes on to the base class, including the label's mouse moves.
    return QDialog::eventFilter(watched, event);
}

}  // namespace morlo::setup
