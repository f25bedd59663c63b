// The program's own picture options, kept in morlo.ini's section "morlo" beside the
// twenty settings: which files count as pictures, how a picture is sized to the
// screen, and whether the picture directory's subfolders are taken too. A file
// without the section, or with values it does not know, gives the defaults, which
// show exactly what a show without them showed.
#pragma once

#include "platform/pictures/picture_formats.h"
#include "platform/profile/profile_file.h"

#include <QString>

namespace morlo::core {

inline const QString kOwnSection = QStringLiteral("morlo");

enum class PictureSet { Classic, All };  // Classic: ".BMP" and ".WMF" only
enum class ScaleRule { Natural, Shrink, Fit, Fill };

struct PictureOptions {
    PictureSet Pictures = PictureSet::Classic;
    ScaleRule Scale = ScaleRule::Natural;
    bool Subfolders = false;

    bool operator==(const PictureOptions&) const = default;
};

// The options of a loaded file; its missing or unknown values are the defaults.
PictureOptions readPictureOptions(const platform::profile::ProfileFile& file);
void writePictureOptions(platform::profile::ProfileFile& file, const PictureOptions& options);

// The values as the file holds them.
QString pictureSetText(PictureSet set);
QString scaleRuleText(ScaleRule rule);

// The one rule every list and loader of pictures follows.
inline platform::pictures::Formats pictureFormats(const PictureOptions& options) {
    return options.Pictures == PictureSet::All ? platform::pictures::Formats::All
                                               : platform::pictures::Formats::Classic;
}

// The pattern of every file list of pictures.
inline QString picturePattern(const PictureOptions& options) {
    return platform::pictures::pictureFilePattern(pictureFormats(options));
}

}  // namespace morlo::core
