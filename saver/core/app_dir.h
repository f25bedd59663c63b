// Where the program keeps its files: MORLO_DIR, else a writable program directory,
// else the user's configuration directory. Always ends with "/".
#pragma once

#include <QString>

namespace morlo::core {

QString ResolveAppDir(const QString& executableDir);

}  // namespace morlo::core
