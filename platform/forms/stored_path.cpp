/*
 * Looks the path up as given first, so a folder whose name ends in a blank beats its trimmed
 * namesake.
 */
#include "stored_path.h"

#include <QFileInfo>

namespace platform::forms {

QString existingDirectory(const QString& path) {
    QString candidate = path;
    for (;;) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) return candidate;
        if (!candidate.endsWith(QLatin1Char(' '))) return candidate;
        candidate.chop(1);
    }
}

}  // namespace platform::forms
