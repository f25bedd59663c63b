/*
 * Builds the list of picture extensions and answers both the file-list pattern and the test of a
 * single name from it, so the two agree on what counts as a picture.
 */
#include "picture_formats.h"

#include <QImageReader>

#include <initializer_list>

namespace platform::pictures {

namespace {

const QStringList& classicExtensions() {
    static const QStringList list{QStringLiteral("bmp"), QStringLiteral("wmf")};
    return list;
}

// Asked of Qt once: the plugins installed do not change while the program runs.
const QStringList& allExtensions() {
    static const QStringList list = [] {
        QStringList all = classicExtensions();
        for (const QByteArray& format : QImageReader::supportedImageFormats()) {
            const QString ext = QString::fromLatin1(format).toLower();
            if (!all.contains(ext)) all << ext;
        }
        // Added even when no Qt plugin reports them, because the loader sends these files to a
        // decoder of its own.
        for (const char* ext : {"heic", "heif", "avif"})
            if (!all.contains(QLatin1String(ext))) all << QString::fromLatin1(ext);
        return all;
    }();
    return list;
}

}  // namespace

QStringList pictureExtensions(Formats formats) {
    return formats == Formats::All ? allExtensions() : classicExtensions();
}

QString pictureFilePattern(Formats formats) {
    QStringList patterns;
    for (const QString& ext : pictureExtensions(formats)) patterns << QStringLiteral("*.") + ext;
    return patterns.join(QLatin1Char(';'));
}

bool isPictureFileName(const QString& name, Formats formats) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    // "photo.JPG" is looked up as "jpg"; a name ending in a dot gives an empty extension.
    return pictureExtensions(formats).contains(name.mid(dot + 1).toLower());
}

}  // namespace platform::pictures
