// The visible file list: the files of one directory matching ";"-separated patterns
// (through FileList), one row each, sorted ignoring case.
#pragma once

#include "platform/errors/errors.h"
#include "platform/forms/file_list.h"
#include "platform/forms/list_box.h"

namespace platform::forms {

class FileListBox : public ListBox {
    Q_OBJECT
public:
    // Starts on the process's current directory.
    explicit FileListBox(const QString& pattern, QWidget* parent = nullptr);

    // Lists another directory (trailing blanks dropped only when needed), no row selected; a missing
    // one is 76 and leaves the list as it was.
    platform::errors::Code setPath(const QString& directory);
    QString path() const { return files_.path(); }
    void setPattern(const QString& pattern);
    // The whole tree from the next listing on (see FileList).
    void setSubfolders(bool on) { files_.setSubfolders(on); }
    // Reads the directory again.
    void Refresh();
    // Matching files of the directory left out because they cannot be read.
    int Unreadable() const { return files_.unreadable(); }
    // The selected file's name, empty when none is selected.
    QString FileName() const { return List(ListIndex()); }

private:
    void fill();

    FileList files_;
};

}  // namespace platform::forms
