// Scratch files for the fuzzers whose code under test reads from disk: one directory
// on a memory file system per process, removed by a later run once the process is gone.
#pragma once

#include <QByteArray>
#include <QString>

namespace fuzzing {

// The directory, with a trailing "/".
const QString& scratchDir();

// Replaces `name` in the scratch directory with `bytes`; returns its path.
QString putScratch(const QString& name, const char* bytes, qsizetype size);

}  // namespace fuzzing
