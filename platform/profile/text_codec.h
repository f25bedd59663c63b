// Text as the program's files carry it: bytes in, lines out, and back. Reading accepts
// UTF-8 and, byte by byte where that is not valid, Windows-1252 (files made by older
// versions); CRLF, LF and CR all end a line. Writing is UTF-8 with CRLF.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

namespace platform::profile {

// The character a Windows-1252 byte stands for; the five unassigned bytes map to the
// C1 control of the same number, as Windows itself maps them.
QChar windows1252(unsigned char byte);

// Valid UTF-8 sequences decode as UTF-8, every other byte as Windows-1252.
QString decodeText(QByteArrayView bytes);

// Splits at CRLF, LF or CR. A line end at the very end does not start another line,
// so "a\r\n" is one line and "" is none.
QStringList splitLines(const QString& text);

// A value that must stay on one line: each CRLF, LF or CR inside becomes one blank.
QString oneLine(const QString& text);

// UTF-8, every line (made one line first) followed by CRLF.
QByteArray encodeLines(const QStringList& lines);

}  // namespace platform::profile
