// One directory per process under /dev/shm when it exists (files there never reach a
// disk), named after the process. libFuzzer ends without running destructors, so each
// new process first removes the directories of processes that are gone.
#include "fuzz_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace fuzzing {

namespace {

const QString kPrefix = QStringLiteral("morlo-fuzz-");

QString makeScratchDir() {
    QDir base(QStringLiteral("/dev/shm"));
    if (!base.exists()) base = QDir::temp();
    for (const QString& name : base.entryList({kPrefix + "*"}, QDir::Dirs)) {
        const QString pid = name.mid(kPrefix.size());
        if (!QFileInfo::exists("/proc/" + pid)) QDir(base.filePath(name)).removeRecursively();
    }
    const QString path = base.filePath(kPrefix + QString::number(QCoreApplication::applicationPid()));
    if (!QDir().mkpath(path)) std::abort();
    return path + QLatin1Char('/');
}

}  // namespace

const QString& scratchDir() {
    static const QString path = makeScratchDir();
    return path;
}

QString putScratch(const QString& name, const char* bytes, qsizetype size) {
    const QString path = scratchDir() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes, size) != size) std::abort();
    return path;
}

}  // namespace fuzzing
