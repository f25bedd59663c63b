// A hidden file list: the files of one directory matching ";"-separated patterns,
// sorted alphabetically ignoring case, names without directory.
#pragma once

#include "platform/errors/errors.h"

#include <QString>
#include <QStringList>

namespace platform::forms {

class FileList {
public:
    explicit FileList(QString pattern = QStringLiteral("*.*")) : pattern_(std::move(pattern)) {}

    // Points the list at a directory (trailing blanks dropped only when the path as it
    // stands is none); a missing one is 76 and leaves the list as it was.
    platform::errors::Code setPath(const QString& directory);
    void setPattern(const QString& pattern);
    // With subfolders the list holds the matching files of the whole tree, as paths
    // relative to the directory, sorted by path (see listTree), from the next listing on.
    void setSubfolders(bool on) { subfolders_ = on; }
    // The tree held more files than the list takes.
    bool limitReached() const { return limitReached_; }
    // Matching files of the directory left out because they cannot be read.
    int unreadable() const { return unreadable_; }

    QString path() const { return path_; }
    int ListCount() const { return static_cast<int>(names_.size()); }
    // Entry i, or the empty text outside the list.
    QString List(int i) const;

private:
    void refresh();

    QString pattern_;
    QString path_;
    QStringList names_;
    bool subfolders_ = false;
    bool limitReached_ = false;
    int unreadable_ = 0;
};

}  // namespace platform::forms
