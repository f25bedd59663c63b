#include "slide_sound.h"

#include "platform/sound/wave_player.h"

#include <QFileInfo>

namespace morlo::core {

void PlaySlideSound(AppState& state) {
    QString name;
    QString directory;
    if (state.settings.ShowType == QLatin1String("Lst")) {
        name = state.tables.SlideSounds.field(state.CurSound, 1);
        directory = state.tables.SlideSounds.field(state.CurSound, 0);
    } else {
        name = state.CurSoundName;
        directory = state.settings.SoundPath;
    }
    const QString path = joinPath(asDirectory(directory), name);
    if (name.isEmpty() || !QFileInfo(path).isFile()) return;
    platform::sound::sndPlaySound(path.toUtf8().constData(), platform::sound::SND_SYNC);
}

}  // namespace morlo::core
