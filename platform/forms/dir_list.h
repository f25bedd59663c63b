// The directory list: the open directory's ancestors from the root down, each one
// level deeper, then its subdirectories sorted ignoring case. A click highlights a
// row; a double click, Enter or Space opens the highlighted one.
#pragma once

#include "platform/errors/errors.h"
#include "platform/forms/list_box.h"

#include <QString>

namespace platform::forms {

class DirList : public ListBox {
    Q_OBJECT
public:
    // Starts on the process's current directory.
    explicit DirList(QWidget* parent = nullptr);

    // Opens a directory (trailing blanks dropped only when the path as it stands is none). A missing one is 76, the root of a
    // drive that cannot be read 68, any other unreadable directory 70; each leaves
    // the list where it was.
    platform::errors::Code setPath(const QString& directory);
    QString path() const { return path_; }
    // Opens a drive: nothing moves when the open directory already lies on it,
    // otherwise the list opens the drive's top; a drive that cannot be opened is 68.
    platform::errors::Code openDrive(const QString& drive);
    // The highlighted row's directory (the open one when nothing is highlighted).
    QString highlighted() const;

signals:
    // The open directory changed.
    void Change();
    // The user asked to open `directory` (double click, Enter, Space) and it cannot be
    // opened; the list stays where it was.
    void OpenRefused(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openHighlighted();
    void fill();

    QString path_;
};

}  // namespace platform::forms
