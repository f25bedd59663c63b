// Where the program keeps its files: MORLO_DIR, else the executable's directory when
// it already holds morlo.ini (a portable copy), else the user's configuration
// directory. Always absolute and ending with "/".
#pragma once

#include <QString>

namespace morlo::core {

QString resolveAppDir(const QString& executableDir);

// The same directory however it is written ("/d", "/d//", "/x/../d", a link to it):
// the resolved path when it exists, else the cleaned absolute one.
QString canonicalDir(const QString& dir);

}  // namespace morlo::core
