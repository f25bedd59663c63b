// What stands at a path this program means to use, and is not its own, is renamed
// beside it (never deleted), kept for whoever wants to see what was planted there.
#pragma once

#include <QByteArray>

namespace morlo::core {

// False when it cannot be renamed.
bool moveAside(const QByteArray& path);

}  // namespace morlo::core
