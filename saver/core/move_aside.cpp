/*
 * Renames within the same directory, so nothing is copied; process number and milliseconds make a
 * clash of names unlikely.
 */
#include "move_aside.h"

#include <QDateTime>
#include <cstdio>
#include <unistd.h>

namespace morlo::core {

bool moveAside(const QByteArray& path) {
    const QByteArray aside = path + ".aside-" + QByteArray::number(::getpid()) + '-' +
                             QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    return ::rename(path.constData(), aside.constData()) == 0;
}

}  // namespace morlo::core
