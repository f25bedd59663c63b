// The sound libraries are mapped into the process only when sound is first used: a
// show without sound or music never pays for them.
#include "platform/sound/audio_device.h"
#include "platform/sound/mci_wnd.h"
#include "platform/sound/wave_player.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace platform::sound {
namespace {

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(SoundLoading, LibrariesArriveWithTheFirstSound) {
    int argc = 1;
    char name[] = "loading_test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    {
        // What a show without sound and music does: a music control made, closed
        // and destroyed, and no wave stopped because none was started.
        MciWnd music;
        music.setCommand(QStringLiteral("Close"));
        EXPECT_EQ(music.mode(), QStringLiteral("not ready"));
    }
    EXPECT_FALSE(mapped("libSDL2_mixer"));
    EXPECT_FALSE(mapped("libfluidsynth"));

    EXPECT_TRUE(openAudio().open);
    EXPECT_TRUE(mapped("libSDL2_mixer"));
    EXPECT_TRUE(sndPlaySound(nullptr, SND_ASYNC));
    closeAudio();
}

}  // namespace
}  // namespace platform::sound
