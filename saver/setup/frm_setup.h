// The setup window: shows and edits, in memory, the shared settings and slide tables
// (picture directory or playlist, order, slide time, switches), runs a test show,
// and writes everything on OK or nothing on CANCEL. Its status line `Label4` is the
// one the setup dialogs write their help texts into.
//
//   loading (panels hidden, hourglass) --shown/activated--> open
//   open --OK--> saved, closed      open --CANCEL--> closed, nothing written
#pragma once

#include "saver/core/app_state.h"
#include "saver/core/playlist_edit.h"
#include "saver/setup/frm_sound.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace platform::forms {
class DirList;
class DriveList;
class FileListBox;
class ListBox;
class Panel3D;
class StatusHelp;
}  // namespace platform::forms

namespace morlo::setup {

class frmSetup : public QDialog {
    Q_OBJECT
public:
    using ShowWindow = std::function<void(morlo::core::AppState&)>;

    // Loads the window from the shared state; `showWindow` opens the show for SHOW.
    frmSetup(morlo::core::AppState& state, ShowWindow showWindow, QWidget* parent = nullptr);
    ~frmSetup() override;

    platform::forms::Panel3D* Panel3D1;
    platform::forms::Panel3D* Frame3D4;
    platform::forms::DriveList* Drive1;
    platform::forms::DirList* Dir1;
    platform::forms::FileListBox* File1;
    QLabel* Label1;
    platform::forms::ListBox* List2;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdCopy;
    QPushButton* cmdPaste;
    QPushButton* cmdClear;
    platform::forms::Panel3D* Frame3D8;
    platform::forms::Panel3D* Panel3D3;
    platform::forms::ListBox* List1;
    platform::forms::Panel3D* Frame3D2;
    QScrollBar* HScroll2;
    QLabel* Label3;
    QCheckBox* Check3D5;
    QPushButton* cmdSetText;
    QCheckBox* Check3D1;
    QPushButton* cmdFx;
    QCheckBox* Check3D6;
    QPushButton* cmdSetMidi;
    QCheckBox* Check3D4;
    QPushButton* cmdSetSound;
    QCheckBox* ChkPwdEnabled;
    QPushButton* cmdSetPwd;
    platform::forms::Panel3D* Panel3D2;
    QPushButton* cmdOK;
    QPushButton* CmdShow;
    QPushButton* CmdCancel;
    QPushButton* cmdPictures;  // the picture options
    platform::forms::Panel3D* Panel3D6;
    QLabel* Label4;
    platform::forms::Panel3D* Panel3D5;
    QLabel* Image1;

    QString HelpSuffix;
    QString PreviewFile;
    SoundDialog SoundDialogMode = SoundDialog::Sound;
    morlo::core::PlaylistEntry CopyBuffer;

    // The per-slide editors SelectCurrentSlide chooses a picture for.
    enum class Editor { Transition, Overlay, Sound };
    // True when an editor may open on CurSlide; otherwise its message was shown.
    bool SelectCurrentSlide(Editor editor);
    void RefillPlaylist();
    void SaveAndClose();
    void ShowThumbnail();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter presses the focused button only: the window has no default button.
    void keyPressEvent(QKeyEvent* event) override;
    // Esc is no way out of the setup.
    void reject() override {}

private:
    void buildControls();
    void buildHelp();
    void connectControls();
    void Form_Load();
    void Form_Activate();
    void ShowDirectoryMode();
    void ShowPlaylistMode();
    void List1_Click();
    void HScroll2_Change(int value);
    void HScroll2_Scroll(int value);
    void Switch_Click(QCheckBox* box, QPushButton* button, QString& setting);
    void ChkPwdEnabled_Click();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();
    void File1_MouseDown(QPoint position);
    void List2_Click();
    void List2_MouseDown(QPoint position);
    bool List2_KeyDown(QKeyEvent* key);
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void cmdClear_Click();
    void cmdFx_Click();
    void cmdSetText_Click();
    void cmdSetSound_Click();
    void cmdSetMidi_Click();
    void cmdSetPwd_Click();
    void cmdPictures_Click();
    void CmdShow_Click();
    void cmdOK_Click();
    void CmdCancel_Click();
    // List2 rebuilt from the playlist, no row selected, no click handling run.
    void fillPlaylistBox();
    void setDirectoryLabel(const QString& text);
    void setPlaylistLabel();
    void hideThumbnail();
    void waitPointer();
    void normalPointer();
    void finish();

    morlo::core::AppState& state_;
    ShowWindow showWindow_;
    platform::forms::StatusHelp* help_ = nullptr;
    bool finishing_ = false;
    int waitPointers_ = 0;
};

}  // namespace morlo::setup
