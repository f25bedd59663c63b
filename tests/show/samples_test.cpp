// The demo's own files: every picture loads, every per-slide record is usable.
#include "tests/support/recorded_boxes.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/data_files.h"
#include "saver/core/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The demo's sample files are put through the program's own loaders. Pictures are loaded straight
// from the samples directory, while settings and slide records are loaded from a temporary copy,
// where an ini file is first made from its template.
const QString kSamples = QStringLiteral(MORLO_SAMPLES_DIR);

TEST(Samples, EveryPictureLoads) {
    const QStringList names = QDir(kSamples).entryList({"*.bmp", "*.wmf"}, QDir::Files);
    // Guards the loop: a wrong directory would give an empty list and pass unchecked.
    ASSERT_GE(names.size(), 5);
    for (const QString& name : names) {
        const auto loaded = platform::pictures::LoadPicture(kSamples + "/" + name);
        EXPECT_EQ(loaded.error, platform::errors::Code::None) << name.toStdString();
        EXPECT_FALSE(loaded.image.isNull()) << name.toStdString();
    }
}

TEST(Samples, SettingsAndSlideRecordsLoadAsTheDemoUsesThem) {
    QTemporaryDir dir;
    for (const QString& name : QDir(kSamples).entryList(QDir::Files)) QFile::copy(kSamples + "/" + name, dir.filePath(name));
    QFile in(dir.filePath("morlo.ini.in")), out(dir.filePath("morlo.ini"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    out.write(in.readAll().replace("@DEMO@", (dir.path() + "/").toUtf8()));
    // Closing flushes the written text, so LoadSettings finds the whole file.
    out.close();

    morlo::core::AppState state;
    state.AppDir = dir.path() + "/";
    const tests::support::RecordedBoxes boxes;
    morlo::core::LoadSettings(state);
    morlo::core::LoadOverlayText(state);
    morlo::core::LoadTransitions(state);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(state.settings.GFileDir, dir.path() + "/");
    const auto& t = state.tables.SlideTransitions;
    for (int row = 0; row <= t.upper(); ++row) {
        // A row with an empty first field names no transition, so its other fields are not
        // checked.
        if (t.field(row, 0).isEmpty()) continue;
        bool ok = false;
        // toInt gives 0 for text that is no number, which would pass this limit; ok catches that.
        EXPECT_LE(t.field(row, 1).toInt(&ok), 32767) << row;
        EXPECT_TRUE(ok);
        EXPECT_GE(t.field(row, 2).toInt(), 1) << row;
        EXPECT_LE(t.field(row, 0).toInt(), 38) << row;
    }
}

}  // namespace
