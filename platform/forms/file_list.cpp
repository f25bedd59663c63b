/*
 * Keeps the names of a directory's matching files in memory and answers queries from that copy.
 * setPath() resolves and checks the directory before storing it, then refresh() reads it, either
 * flat through QDir or as a tree through listTree(). Later changes on disk show after the next
 * setPath() or setPattern().
 */
#include "file_list.h"

#include "platform/forms/file_tree.h"
#include "platform/forms/stored_path.h"

#include <QDir>
#include <QFileInfo>

namespace platform::forms {

platform::errors::Code FileList::setPath(const QString& directory) {
    const QString dir = existingDirectory(directory);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return platform::errors::Code::PathNotFound;
    path_ = dir;
    refresh();
    return platform::errors::Code::None;
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    // Until a directory is set the pattern is just stored: QDir takes an empty path as the current
    // directory.
    if (!path_.isEmpty()) refresh();
}

QString FileList::List(int i) const {
    if (i < 0 || i >= names_.size()) return {};
    return names_[i];
}

void FileList::refresh() {
    limitReached_ = false;
    unreadable_ = 0;
    if (subfolders_) {
        TreeListing tree = listTree(path_, pattern_);
        names_ = std::move(tree.paths);
        limitReached_ = tree.limitReached;
        return;
    }
    QDir dir(path_);
    dir.setNameFilters(pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    // Hidden files (a leading dot) stay out, as in the desktop's own file list.
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    names_ = dir.entryList();
    dir.setFilter(QDir::Files);
    // Same patterns without the Readable filter: 10 matches against 8 listed names give 2.
    unreadable_ = static_cast<int>(dir.entryList().size()) - ListCount();
}

}  // namespace platform::forms
