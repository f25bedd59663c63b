// A show's first slide as it will come, looked at before the show exists: only where
// the start-up is certain to go straight to a plain picture is there one to put on
// screen early. A look changes nothing: no box, no line, no file written.
#pragma once

#include "saver/core/picture_options.h"

#include <QString>
#include <optional>

namespace morlo::show {

struct FirstSlide {
    QString path;                         // the picture file
    morlo::core::PictureOptions pictures;  // how it is loaded
};

// For the show "/S" of the program in `executableDir`: its settings and data files
// read without a box, no password, the one instance free, Sequential or Playlist
// order, no overlay, sound or music, the first slide without a transition, and its
// file a bitmap, JPEG or HEIF picture (no metafile, whose text needs Qt's fonts).
std::optional<FirstSlide> plainFirstSlide(const QString& executableDir);

}  // namespace morlo::show
