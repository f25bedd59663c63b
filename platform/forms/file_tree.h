// The files of a folder and of all its subfolders that match ";"-separated patterns,
// as paths relative to the folder, sorted by path ignoring case. Hidden files and
// folders (a leading dot) stay out; a folder reached again through a symbolic link is
// not walked twice, and one that cannot be read is passed over. The walk stops at a
// bound, and says so.
#pragma once

#include <QString>
#include <QStringList>

namespace platform::forms {

inline constexpr int kTreeFileLimit = 100000;

struct TreeListing {
    QStringList paths;
    bool limitReached = false;
};

TreeListing listTree(const QString& folder, const QString& pattern, int limit = kTreeFileLimit);

}  // namespace platform::forms
