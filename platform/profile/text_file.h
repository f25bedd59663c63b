// The program's text files as lists of lines: read with any line end and either
// encoding, written as UTF-8 with CRLF and replaced atomically.
#pragma once

#include "platform/errors/errors.h"

#include <QString>
#include <QStringList>

namespace platform::profile {

struct TextRead {
    platform::errors::Code code = platform::errors::Code::None;
    QString text;

    QStringList lines() const;
};

// The decoded text, without a leading byte order mark.
TextRead readTextFile(const QString& path, qint64 maxBytes);

// Each line is followed by CRLF; line breaks inside a line become blanks.
platform::errors::Code writeTextLines(const QString& path, const QStringList& lines);

}  // namespace platform::profile
