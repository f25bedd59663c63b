// Text files as decoded text and as lines written with CRLF.
#include "text_file.h"

#include "platform/profile/file_io.h"
#include "platform/profile/text_codec.h"

namespace platform::profile {

QStringList TextRead::lines() const { return splitLines(text); }

TextRead readTextFile(const QString& path, qint64 maxBytes) {
    BytesRead read = readFileBytes(path, maxBytes);
    if (read.code != platform::errors::Code::None) return {read.code, {}};
    QString text = decodeText(read.bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // a byte order mark is no content
    return {platform::errors::Code::None, text};
}

platform::errors::Code writeTextLines(const QString& path, const QStringList& lines) {
    return writeFileAtomically(path, encodeLines(lines));
}

}  // namespace platform::profile
