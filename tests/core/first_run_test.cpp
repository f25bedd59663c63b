// A first run: the folder the first show shows, the options it starts with, and that
// it says nothing and writes its settings.
#include "platform/log/log.h"
#include "saver/core/first_run.h"
#include "saver/core/settings.h"
#include "saver/core/startup.h"
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace morlo::core;

namespace {

// Runs the first start of the program against a temporary home folder and checks which picture
// folder it picks, what it writes and that it shows no box. The fixture points HOME at that folder
// before each test, so the default paths under it are used instead of the real user's. The tests
// call the folder choice and startFirstRun() directly, or go through Main() with callbacks that
// copy the state, and then read the settings file back.
class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toUtf8());
        // If it stayed set, XDG_CONFIG_HOME would take precedence over the .config folder under
        // HOME, and the user-dirs.dirs written by a test would not be read.
        qunsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        qunsetenv("MORLO_DIR");
    }

    // mkpath() also makes missing parents, so "only-inside/sub" works in one call.
    QString folder(const QString& name) {
        const QString path = home_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static void bmp(const QString& path) { ASSERT_TRUE(QImage(4, 3, QImage::Format_RGB32).save(path, "BMP")); }

    QTemporaryDir home_;
    QByteArray savedHome_;
    tests::support::RecordedBoxes boxes_;
};

TEST_F(FirstRun, ThePicturesFolderWhenItHoldsAPictureElseTheSamples) {
    const QString samples = folder("samples") + "/";
    bmp(samples + "s.bmp");
    const QString appDir = folder("config") + "/";
    const QString photos = folder("photos");
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) bmp(photos + "/" + name);
    const QString damaged = folder("damaged");
    // The file has an image's name and first bytes but no picture behind them. A choice made by
    // extension or signature would wrongly accept this folder; the image has to load.
    tests::support::put(damaged + "/cut.jpg", "\xff\xd8\xff\xe0 not much more");
    tests::support::put(damaged + "/notes.txt", "words");
    const QString inside = folder("only-inside");
    bmp(folder("only-inside/sub") + "/deep.bmp");
    struct Case {
        const char* name;
        QString pictures, samples, expected;
    };
    // The order of preference is pictures, samples, then the program's own folder. A missing
    // folder, one with nothing that loads and one with pictures only in a subfolder all count as
    // having no picture.
    const Case cases[] = {
        {"three pictures", photos, samples, photos + "/"},
        {"no Pictures folder", home_.filePath("Pictures"), samples, samples},
        {"nothing that loads", damaged, samples, samples},
        {"pictures only in a subfolder", inside, samples, samples},
        {"no samples either", damaged, {}, appDir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstRunPictureDir(c.pictures, c.samples, appDir, kFirstRunPictures), c.expected);
    }
}

TEST_F(FirstRun, ThePicturesFolderIsTheUsersOwn) {
    // The folder does not exist yet: without a user-dirs.dirs the default name under HOME is
    // returned all the same.
    EXPECT_EQ(userPicturesDir(), home_.filePath("Pictures"));
    const QString shots = folder("Bilder");
    // The second call has to see this file, so the answer may not be remembered from the first;
    // $HOME in it is expanded.
    tests::support::put(folder(".config") + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(userPicturesDir(), shots);
}

TEST_F(FirstRun, StartsWithoutABoxAndWritesThePhotoOptionsOn) {
    const QString photos = folder("Pictures");
    bmp(photos + "/a.bmp");
    const QString appDir = folder(".config/morlo");
    qputenv("MORLO_DIR", appDir.toUtf8());
    AppState seen;
    // Both callbacks copy the state out, because it belongs to Main() and is looked at after
    // Main() has returned.
    Modes modes{[&](AppState& s) { seen = s; }, [&](AppState& s) { seen = s; }};
    EXPECT_EQ(Main({"/S"}, home_.path(), modes), 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(seen.pictureOptions, kFirstRunPictures);
    EXPECT_EQ(seen.settings.GFileDir, photos + "/");
    // LastPath is the chosen folder followed by one blank, not the folder alone.
    EXPECT_EQ(seen.settings.LastPath, photos + "/ ");
    const QString ini = QString::fromUtf8(tests::support::contents(appDir + "/morlo.ini"));
    for (const char* line : {"[ssmorlo]\r\n", "ShowType=Seq\r\n", "[morlo]\r\n", "Pictures=All\r\n", "Scale=Shrink\r\n",
                             "Subfolders=False\r\n"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(ini.contains("GFileDir=" + photos + "/\r\n"));

    // The next start reads what the first wrote: the same, still without a box.
    AppState again;
    again.AppDir = appDir + "/";
    EXPECT_EQ(LoadSettings(again), SettingsFound::Read);
    EXPECT_EQ(again.pictureOptions, kFirstRunPictures);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FirstRun, AFileWithoutTheProgramsSectionKeepsTheClassicShow) {
    const QString appDir = folder("old");
    // The file has [ssmorlo] but no [morlo] section. The picture options must then stay at their
    // plain defaults and not take the first-run ones, so an existing setup keeps its show.
    tests::support::put(appDir + "/morlo.ini", "[ssmorlo]\r\nGFileDir=/pics/\r\nShowType=Seq\r\n");
    AppState state;
    state.AppDir = appDir + "/";
    EXPECT_EQ(LoadSettings(state), SettingsFound::Read);
    EXPECT_EQ(state.pictureOptions, PictureOptions{});
    EXPECT_EQ(state.settings.GFileDir, "/pics/");
}

TEST_F(FirstRun, ASettingsFolderThatCannotBeMadeLeavesOneLineAndNoBox) {
    // A file where the folder should be: no one, root included, makes a folder in it.
    tests::support::put(home_.filePath("blocked"), "a file");
    AppState state;
    state.AppDir = home_.filePath("blocked") + "/morlo/";
    QStringList lines;
    const auto previous = platform::log::setSink([&](const QString& line) { lines << line; });
    startFirstRun(state, home_.path());
    // The sink refers to the local list, so the previous one is put back before any ASSERT can
    // leave the test early.
    platform::log::setSink(previous);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(lines.size(), 1);
    // The home folder is shortened to ~ in the message. Only the start is compared, since the
    // reason after the colon is not fixed here.
    EXPECT_TRUE(lines[0].startsWith("morlo: Nothing was saved: ~/blocked/morlo/morlo.ini: ")) << qPrintable(lines[0]);
}

}  // namespace
