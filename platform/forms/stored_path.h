// Directories as settings hold them: some are stored with trailing blanks that are no
// part of the name, while a folder's own name may end in a blank.
#pragma once

#include <QString>

namespace platform::forms {

// The path as it stands when it names a directory; otherwise the first directory met
// while dropping its trailing blanks one by one; otherwise the path without them.
QString existingDirectory(const QString& path);

}  // namespace platform::forms
