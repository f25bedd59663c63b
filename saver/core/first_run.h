// A first run (no morlo.ini yet): the show should show pictures at once. The photo
// options start on, the picture folder is the user's Pictures folder when it holds a
// picture the show can load, else the installed samples, and these settings are
// written at once, without a box.
#pragma once

#include "saver/core/app_state.h"
#include "saver/core/picture_options.h"

#include <QString>

namespace morlo::core {

inline constexpr PictureOptions kFirstRunPictures{PictureSet::All, ScaleRule::Shrink, false};

// <executable>/../share/morlo/samples/ (installed, or copied there by the build), or
// nothing when it does not exist.
QString samplesDir(const QString& executableDir);

// The user's Pictures folder: XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures.
QString userPicturesDir();

// Whether a file of `dir` (not its subfolders) is a picture of `options` that loads.
bool holdsShowablePicture(const QString& dir, const PictureOptions& options);

// `pictures` when it holds a picture, else `samples` when given, else `appDir`.
QString firstRunPictureDir(const QString& pictures, const QString& samples, const QString& appDir,
                           const PictureOptions& options);

// Sets the first run's options and folders on the defaults LoadSettings left, and
// writes the settings; a failed write leaves one line on stderr and nothing else.
void startFirstRun(AppState& state, const QString& executableDir);

}  // namespace morlo::core
