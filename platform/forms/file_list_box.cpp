#include "file_list_box.h"

#include <QDir>
#include <tuple>

namespace platform::forms {

FileListBox::FileListBox(const QString& pattern, QWidget* parent) : ListBox(parent), files_(pattern) {
    // A working directory that cannot be listed leaves the list empty.
    std::ignore = setPath(QDir::currentPath());
}

platform::errors::Code FileListBox::setPath(const QString& directory) {
    const auto code = files_.setPath(directory);
    if (code == platform::errors::Code::None) fill();
    return code;
}

void FileListBox::setPattern(const QString& pattern) {
    files_.setPattern(pattern);
    fill();
}

void FileListBox::Refresh() {
    // A directory gone since keeps the names it had.
    if (!path().isEmpty()) std::ignore = setPath(path());
}

void FileListBox::fill() {
    const QSignalBlocker quiet(this);
    clear();
    for (int i = 0; i < files_.ListCount(); ++i) addItem(files_.List(i));
    setCurrentRow(-1);
}

}  // namespace platform::forms
