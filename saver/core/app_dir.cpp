#include "app_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace morlo::core {

namespace {
QString withSeparator(QString dir) {
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}
}  // namespace

QString ResolveAppDir(const QString& executableDir) {
    const QString fromEnv = qEnvironmentVariable("MORLO_DIR");
    if (!fromEnv.isEmpty()) return withSeparator(fromEnv);
    if (QFileInfo(executableDir).isWritable()) return withSeparator(executableDir);
    // Created by the first save, not here: start-up changes nothing on disk.
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/morlo"));
}

}  // namespace morlo::core
