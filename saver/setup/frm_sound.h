// The sound dialog: the start-up wave file or sound directory, each playlist slide's
// wave file, or the MIDI file, by the mode the setup window gives it. Every choice
// goes into the settings or `SlideSounds` at once; there is no cancel. TEST plays the
// current choice through the real wave player or MIDI control, and closing stops it.
// Its help texts go to the status line it is given.
#pragma once

#include "platform/errors/errors.h"
#include "platform/forms/status_help.h"
#include "saver/core/app_state.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::forms {
class ControlArray;
class DirList;
class DriveList;
class FileListBox;
class Panel3D;
}  // namespace platform::forms

namespace platform::sound {
class MciWnd;
}

namespace morlo::setup {

// What the setup window opens the sound dialog for: its `SoundDialogMode`.
enum class SoundDialog { Sound, Midi };

class frmSound : public QDialog {
    Q_OBJECT
public:
    // `statusLine` is the setup window's `Label4`.
    frmSound(morlo::core::AppState& state, SoundDialog mode, platform::forms::HelpSink statusLine,
             QWidget* parent = nullptr);
    ~frmSound() override;

    platform::forms::Panel3D* Panel3D2;
    platform::forms::Panel3D* Panel3D1;
    platform::forms::DriveList* Drive1;
    platform::forms::DirList* Dir1;
    platform::forms::FileListBox* File1;
    QLabel* Label2;
    platform::forms::Panel3D* Panel3D8;
    platform::forms::ControlArray* cmdSnd;  // (0) "<<<", (1) ">>>"
    QCheckBox* Check3D2;
    QPushButton* cmdClear;
    QPushButton* Command3D1;  // TEST
    QPushButton* cmdOK;
    platform::sound::MciWnd* MCIWnd1;

    // Closing, whichever way: stops the test sound.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode { StartupSound, SlideSounds, Midi };

    void buildControls();
    void buildHelp();
    void Form_Load();
    // Drive and directory list on `directory`; a directory that cannot be opened is
    // returned and the lists stay.
    platform::errors::Code setBrowser(const QString& directory);
    void setSlideButtons();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Check3D2_Click();
    void cmdSnd_Click(int index);
    void cmdClear_Click();
    void Command3D1_Click();
    QString count() const;

    morlo::core::AppState& state_;
    QString modeText_;  // "Sound" or "Midi", as the help texts name it
    Mode mode_;
    platform::forms::HelpSink statusLine_;
    platform::forms::StatusHelp* help_ = nullptr;
    bool played_ = false;
};

}  // namespace morlo::setup
