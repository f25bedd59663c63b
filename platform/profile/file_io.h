// Whole files in and out. Reading is bounded; writing replaces a file atomically: the
// bytes go to a temporary file beside the target, reach the disk, and are renamed over
// it, so a crash or a full disk leaves either the old file or the new one.
#pragma once

#include "platform/errors/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace platform::profile {

struct BytesRead {
    platform::errors::Code code = platform::errors::Code::None;
    QByteArray bytes;
};

// A regular file's bytes. Larger than `maxBytes` is OutOfMemory; a directory, device
// or pipe is BadFileName (so reading never blocks).
BytesRead readFileBytes(const QString& path, qint64 maxBytes);

// The new file keeps the old one's permissions; a target that exists but may not be
// written is left alone (PermissionDenied). A symbolic link is followed, not replaced.
platform::errors::Code writeFileAtomically(const QString& path, QByteArrayView bytes);

// Points of an atomic write, in order; after Renamed the new content stands.
enum class WriteStage { TempOpened, HalfWritten, Written, Synced, Renamed };

// Test seam: called at each stage with the target path; a code other than None makes
// the write fail there as if the system had reported it.
using WriteFault = std::function<platform::errors::Code(const QString& target, WriteStage stage)>;

// Installs `fault` (empty: none) and returns the previous one.
WriteFault setWriteFault(WriteFault fault);

}  // namespace platform::profile
