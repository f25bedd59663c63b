// Every sound file the fuzzers found a fault with stays here and must be handled
// without harm: it plays or is refused with a code, never a crash (the sanitizer
// build catches the quieter faults).
#include "disk_capture.h"

#include "platform/sound/wave_player.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace platform::sound;
using platform::errors::Code;

QStringList regressions(const QString& pattern) {
    const QDir dir(QString::fromStdString(sound_test::fixture("regressions")));
    QStringList paths;
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) paths << dir.filePath(name);
    return paths;
}

TEST(SoundFuzzRegressions, WavesPlayOrAreRefused) {
    const QStringList files = regressions(QStringLiteral("*.wav"));
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const WaveResult r = playWave(path.toUtf8().constData(), SND_ASYNC | SND_NODEFAULT);
        if (r.outcome == WaveOutcome::PlayedFile)
            EXPECT_EQ(r.code, Code::None);
        else
            EXPECT_NE(r.code, Code::None);
        sndPlaySound(nullptr, SND_ASYNC);
    }
}

}  // namespace
