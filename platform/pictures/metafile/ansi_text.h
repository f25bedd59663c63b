// Metafile strings are bytes in the font's character set; they become Unicode here.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::pictures {

// Windows-1252 for the single-byte sets; the symbol set's letters become the Greek
// letters its faces draw for them.
QString decodeAnsiText(const QByteArray& bytes, int charset);

}  // namespace platform::pictures
