// One temporary directory under /dev/shm when it exists (files there never reach a disk).
#include "fuzz_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace fuzzing {

const QString& scratchDir() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/morlo-fuzz-XXXXXX")
                                                                         : QDir::tempPath() + "/morlo-fuzz-XXXXXX");
    static const QString path = dir.isValid() ? dir.path() + QLatin1Char('/') : (std::abort(), QString());
    return path;
}

QString putScratch(const QString& name, const char* bytes, qsizetype size) {
    const QString path = scratchDir() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes, size) != size) std::abort();
    return path;
}

}  // namespace fuzzing
