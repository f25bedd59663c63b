/*
 * Chooses the picture folder of a first run by loading pictures, not by trusting file names.
 * startFirstRun sets the picture options first, because they decide which files count as pictures
 * and in which formats. firstRunPictureDir then settles on a folder, which goes into the settings
 * before they are saved.
 */
#include "first_run.h"

#include "platform/forms/file_list.h"
#include "platform/log/log.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/report_error.h"
#include "saver/core/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace morlo::core {

namespace {

// A folder of thousands of damaged files is not searched to its end.
constexpr int kMostTried = 50;
constexpr int kProbeEdge = 64;

QString withSlash(const QString& dir) { return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'); }

}  // namespace

QString samplesDir(const QString& executableDir) {
    // For /opt/bin this gives /opt/share/morlo/samples: cleanPath resolves the ".." and leaves no
    // slash at the end, so withSlash adds one.
    const QString dir = QDir::cleanPath(executableDir + QStringLiteral("/../share/morlo/samples"));
    return QFileInfo(dir).isDir() ? withSlash(dir) : QString();
}

QString userPicturesDir() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

bool holdsShowablePicture(const QString& dir, const PictureOptions& options) {
    // QStandardPaths gives an empty path when it cannot determine the folder.
    if (dir.isEmpty()) return false;
    platform::forms::FileList files(picturePattern(options));
    if (files.setPath(dir) != platform::errors::Code::None) return false;
    platform::pictures::LoadRequest request;
    request.formats = pictureFormats(options);
    // Decoded small where the format allows: the question is only whether it loads.
    request.size = [](QSize natural) { return natural.boundedTo(QSize(kProbeEdge, kProbeEdge)); };
    // The first picture that loads ends the search; files that fail count towards kMostTried, so a
    // good picture in 51st place is not found.
    for (int i = 0; i < files.ListCount() && i < kMostTried; ++i)
        if (platform::pictures::LoadPicture(joinPath(dir, files.List(i)), request).error ==
            platform::errors::Code::None)
            return true;
    return false;
}

QString firstRunPictureDir(const QString& pictures, const QString& samples, const QString& appDir,
                           const PictureOptions& options) {
    if (holdsShowablePicture(pictures, options)) return withSlash(pictures);
    return samples.isEmpty() ? appDir : samples;
}

void startFirstRun(AppState& state, const QString& executableDir) {
    state.pictureOptions = kFirstRunPictures;
    const QString dir =
        firstRunPictureDir(userPicturesDir(), samplesDir(executableDir), state.AppDir, state.pictureOptions);
    state.settings.GFileDir = dir;
    state.settings.LastPath = dir + QLatin1Char(' ');
    // A failed save does not undo the choice: this run goes on with the options and folder already
    // in state.
    if (const auto code = SaveSettings(state); code != platform::errors::Code::None)
        platform::log::write(nothingSavedLine(state.AppDir + kSettingsFile, code));
}

}  // namespace morlo::core
