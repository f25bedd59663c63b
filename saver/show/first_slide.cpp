/*
 * Works out, before a show window exists, whether the first picture can go on screen early.
 * plainFirstSlide silences message boxes around lookAhead, which goes through the start-up on an
 * AppState of its own: directory, settings, tables, then one step to the first slide. A condition
 * that is not met ends the look with nullopt.
 */
#include "first_slide.h"

#include "platform/forms/file_list.h"
#include "platform/forms/message_box.h"
#include "platform/pictures/picture_kind.h"
#include "saver/core/app_dir.h"
#include "saver/core/app_state.h"
#include "saver/core/data_files.h"
#include "saver/core/settings.h"
#include "saver/core/single_instance.h"
#include "saver/core/slide_rules.h"
#include "saver/core/startup.h"
#include "saver/show/slide_order.h"

#include <QFile>

namespace morlo::show {

namespace {

using morlo::core::isYes;
using morlo::core::ShowKind;

// Judged by the first 64 bytes, not by the file's extension; a file that cannot be opened counts
// as unsuitable.
bool drawsWithoutQtsFonts(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(64);
    const auto kind = platform::pictures::pictureKindOf({head.constData(), static_cast<std::size_t>(head.size())});
    return kind == platform::pictures::PictureKind::Bmp || kind == platform::pictures::PictureKind::Jpeg ||
           kind == platform::pictures::PictureKind::Heif;
}

std::optional<FirstSlide> lookAhead(const QString& executableDir) {
    morlo::core::AppState state;
    state.AppDir = morlo::core::resolveAppDir(executableDir);
    // The instance object is a temporary, gone once this condition is evaluated, so it does not
    // outlive the test.
    if (morlo::core::SingleInstance(state.AppDir).heldByAnother()) return std::nullopt;
    if (morlo::core::LoadSettings(state) != morlo::core::SettingsFound::Read) return std::nullopt;
    const auto& s = state.settings;
    const ShowKind kind = morlo::core::showKind(s.ShowType);
    // Random order is refused because a slide picked here need not be the one the show picks.
    if (isPasswordOn(s) || (kind != ShowKind::Sequential && kind != ShowKind::Playlist) || isYes(s.UseOverlay) ||
        isYes(s.UseSound) || isYes(s.UseMidi))
        return std::nullopt;
    morlo::core::loadTables(state);
    if (kind == ShowKind::Playlist) morlo::core::ValidatePlaylist(state);
    if (isYes(s.UseFX)) morlo::core::SyncTransitions(state);
    platform::forms::FileList files(morlo::core::picturePattern(state.pictureOptions));
    files.setSubfolders(state.pictureOptions.Subfolders);
    if (kind == ShowKind::Sequential && files.setPath(s.GFileDir) != platform::errors::Code::None) return std::nullopt;
    SlideIndexes first;
    // The sound count can be 0, since a show with sound has already been turned away.
    stepSlide(kind, first, {files.ListCount(), 0, state.ValidCount});
    const auto picture = morlo::core::slidePicture(state, first.ImageIndex, files.List(first.ImageIndex));
    // Asked only now, so that a box wanted during any step above counts; the picture file is
    // opened last, after the tests that need no reading of it.
    if (platform::forms::quietBoxAsked() || !picture || picture->name.isEmpty() ||
        morlo::core::slideHasTransition(state, first.ImageIndex) ||
        morlo::core::slideClearsFirst(state, first.ImageIndex) || !drawsWithoutQtsFonts(picture->path))
        return std::nullopt;
    return FirstSlide{picture->path, state.pictureOptions};
}

}  // namespace

std::optional<FirstSlide> plainFirstSlide(const QString& executableDir) {
    // The earlier setting is put back, not simply false, so a caller that was already quiet stays
    // quiet.
    const bool wasQuiet = platform::forms::setQuiet(true);
    auto first = lookAhead(executableDir);
    platform::forms::setQuiet(wasQuiet);
    return first;
}

}  // namespace morlo::show
