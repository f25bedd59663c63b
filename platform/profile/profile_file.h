// Private profile (INI) files with the semantics of the Windows profile functions:
// section and key names compare without regard to case, values come back trimmed of
// surrounding blanks and at most 511 characters long, and a write changes one value in
// place while every other section, key and comment stays, in its order. Quotes are
// not stripped, so any value without surrounding blanks reads back as written.
#pragma once

#include "platform/errors/errors.h"

#include <QString>
#include <memory>

namespace platform::profile {

inline constexpr int kReplyLimit = 511;
// A settings file is small; anything larger is treated as unreadable.
inline constexpr qint64 kMaxProfileBytes = 1 << 20;

// One file, read once, changed in memory and written back in one atomic step.
class ProfileFile {
public:
    explicit ProfileFile(QString path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    // A missing file reads as empty (FileNotFound or PathNotFound). After any other
    // failure the contents are empty and save() refuses to write over the file.
    platform::errors::Code load();

    QString get(const QString& section, const QString& key, const QString& fallback) const;
    // Whether a NUL in the file ended this key's line: what `get` gives is then only
    // the part before it.
    bool cutShort(const QString& section, const QString& key) const;

    // Creates the section and the key when missing. Line breaks in the value become
    // blanks; a NUL ends it. A section or key that cannot be written as one line of
    // the file is InvalidProcedureCall.
    platform::errors::Code set(const QString& section, const QString& key, const QString& value);

    // Writes UTF-8 with CRLF, creating the file when missing.
    platform::errors::Code save() const;

private:
    const char* raw(const QString& section, const QString& key) const;

    struct Impl;
    QString path_;
    platform::errors::Code loadError_ = platform::errors::Code::None;
    std::unique_ptr<Impl> impl_;
};

// One value, the file read anew; a missing key, section or file gives `fallback`.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& fallback,
                                const QString& path);

// One value written at once, the file replaced atomically.
platform::errors::Code WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                                                 const QString& path);

bool isMissing(platform::errors::Code code);

}  // namespace platform::profile
