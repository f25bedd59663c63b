// The program directory from the environment and the executable's place.
#include "app_dir.h"

#include "saver/core/settings.h"

#include <QDir>
#include <QFileInfo>

namespace morlo::core {

namespace {
QString withSeparator(QString dir) {
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// XDG_CONFIG_HOME counts only as an absolute path, as the XDG rules say.
QString configHome() {
    const QString fromEnv = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(fromEnv)) return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config");
}
}  // namespace

QString resolveAppDir(const QString& executableDir) {
    const QString fromEnv = qEnvironmentVariable("MORLO_DIR");
    if (!fromEnv.isEmpty()) return withSeparator(QFileInfo(fromEnv).absoluteFilePath());
    if (QFileInfo(withSeparator(executableDir) + kSettingsFile).isFile())
        return withSeparator(executableDir);
    // Created by the first save, not here: start-up changes nothing on disk.
    return withSeparator(configHome() + QStringLiteral("/morlo"));
}

QString canonicalDir(const QString& dir) {
    const QString resolved = QFileInfo(dir).canonicalFilePath();
    if (!resolved.isEmpty()) return resolved;
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

}  // namespace morlo::core
