// The add-image dialog: the user browses to one picture file, sees its thumbnail or
// a full-screen preview, and OK inserts it into the playlist right after `ListPos`.
// It writes `PreviewFile`, `ShowThumbs` and, on every close, `LastPath`; its help
// texts go to the status line it is given (the setup window's).
#pragma once

#include "platform/forms/status_help.h"
#include "saver/core/app_state.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::forms {
class DirList;
class DriveList;
class FileListBox;
class Panel3D;
}  // namespace platform::forms

namespace morlo::setup {

inline const QString kNothingSelected = QStringLiteral("Nothing Selected");

class frmAdd : public QDialog {
    Q_OBJECT
public:
    // `previewFile` is the setup window's `PreviewFile`; `statusLine` its `Label4`.
    frmAdd(morlo::core::AppState& state, QString& previewFile, platform::forms::HelpSink statusLine,
           QWidget* parent = nullptr);
    ~frmAdd() override;

    platform::forms::Panel3D* Panel3D2;
    platform::forms::Panel3D* Panel3D1;
    platform::forms::DriveList* Drive1;
    platform::forms::DirList* Dir1;
    platform::forms::FileListBox* File1;
    QLabel* Label2;
    platform::forms::Panel3D* Panel3D5;
    QWidget* Picture1;
    QLabel* Image1;
    QCheckBox* Check3D1;
    platform::forms::Panel3D* Panel3D7;
    QPushButton* cmdOK;
    QPushButton* Command3D1;  // Cancel
    QPushButton* Command3D2;  // Preview

    void ShowThumbnail();

    // Every close, whichever way: `LastPath` = the directory list's path.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildHelp();
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Check3D1_Click();
    void Preview();
    void cmdOK_Click();

    morlo::core::AppState& state_;
    QString& previewFile_;
    platform::forms::HelpSink statusLine_;
    platform::forms::StatusHelp* help_ = nullptr;
    bool picturePressed_ = false;
};

}  // namespace morlo::setup
