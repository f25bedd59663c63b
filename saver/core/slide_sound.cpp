/*
 * Chooses a file name and directory by the kind of show, joins them and plays the file
 * synchronously, so the caller is held until the sound ends.
 */
#include "slide_sound.h"

#include "platform/sound/wave_player.h"
#include "saver/core/slide_rules.h"

#include <QFileInfo>

namespace morlo::core {

void PlaySlideSound(AppState& state) {
    QString name;
    QString directory;
    if (showKind(state.settings.ShowType) == ShowKind::Playlist) {
        name = state.tables.SlideSounds.field(state.CurSound, PathField::FileName);
        directory = state.tables.SlideSounds.field(state.CurSound, PathField::Directory);
    } else {
        name = state.CurSoundName;
        directory = state.settings.SoundPath;
    }
    const QString path = joinPath(asDirectory(directory), name);
    // A `CurSound` outside the table reads as an empty name and ends here too.
    if (name.isEmpty() || !QFileInfo(path).isFile()) return;
    platform::sound::sndPlaySound(path.toUtf8().constData(), platform::sound::SND_SYNC);
}

}  // namespace morlo::core
