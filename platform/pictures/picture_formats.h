// Which files are pictures: the one rule behind every file list of pictures and every
// load of one. Classic is ".BMP" and ".WMF"; All adds every format the installed Qt
// image plugins read and HEIC/AVIF. Lists go by the name's extension, in any case;
// a load goes by the file's content, whatever its name.
#pragma once

#include <QString>
#include <QStringList>

namespace platform::pictures {

enum class Formats { Classic, All };

// The extensions, lower case, without the dot.
QStringList pictureExtensions(Formats formats);

// The ";"-separated pattern of a file list ("*.bmp;*.wmf" for Classic).
QString pictureFilePattern(Formats formats);

bool isPictureFileName(const QString& name, Formats formats);

}  // namespace platform::pictures
