// Which shows put their first picture on screen before their windows exist: only a
// plain one, certain to open on that picture; everything else starts as before.
#include "saver/core/single_instance.h"
#include "saver/show/first_slide.h"
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tests::support::put;

// The rows below fill these members by position, so a new member belongs at the end, with a
// default. The four flags default to false, so a row names only those up to the one it needs.
struct Case {
    const char* name;
    QByteArray settings;     // the ini section's lines, each ending CR LF; a key's first line counts
    QByteArray transitions;  // MORLOTRN.DAT
    QByteArray playlist;     // MORLOLST.DAT; "@" stands for the program directory
    const char* expected;    // the first picture's file, or nullptr for none
    bool iniMissing = false;
    bool transitionsMissing = false;
    bool lockHeld = false;
    bool metafileFirst = false;
};

class FirstSlide : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The directory reaches the code under test through the environment, which the whole
        // process shares. That is why TearDown unsets it again for the tests that follow.
        qputenv("MORLO_DIR", dir_.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("MORLO_DIR"); }

    QString file(const QString& name) const { return dir_.filePath(name); }
    // An ASSERT leaves only this helper, not the test that called it: a failed save is reported,
    // but the test body goes on.
    void picture(const QString& name) const {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(file(name), "BMP"));
    }

    QTemporaryDir dir_;
};

TEST_P(FirstSlide, OnlyAPlainShowHasOne) {
    const Case& c = GetParam();
    const QString folder = dir_.path() + QStringLiteral("/");
    // "b.bmp" is written before "A.bmp", so expecting "A.bmp" shows that the order of creation
    // does not pick the first slide.
    picture(QStringLiteral("b.bmp"));
    picture(QStringLiteral("A.bmp"));
    // "0.wmf" sorts before both bitmaps, so it becomes the picture the show would open on.
    if (c.metafileFirst) put(file(QStringLiteral("0.wmf")), QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, '\0'));
    // The case's own lines come first because a key's first line counts. MissingFolder thus
    // overrides the GFileDir written here, and Password the PwdEnabled.
    if (!c.iniMissing)
        put(file(QStringLiteral("morlo.ini")),
            "[ssmorlo]\r\n" + c.settings + "GFileDir=" + folder.toLocal8Bit() + "\r\nPwdEnabled=0\r\n");
    if (!c.transitionsMissing) put(file(QStringLiteral("MORLOTRN.DAT")), c.transitions);
    // replace() changes its object in place, so it works on a copy of the constant parameter.
    // "@\r\nb.bmp\r\n" becomes a folder line ending in a slash, then a file name.
    put(file(QStringLiteral("MORLOLST.DAT")), QByteArray(c.playlist).replace('@', folder.toLocal8Bit()));
    put(file(QStringLiteral("MORLOSND.DAT")), "");
    put(file(QStringLiteral("MORLOTXT.OVR")), "");
    // Declared at test scope, so that a lock taken here is still held while plainFirstSlide runs.
    morlo::core::SingleInstance running(folder);
    if (c.lockHeld) {
        ASSERT_TRUE(running.acquire());
    }

    // Must exist before the call, or a box shown during it would go unrecorded.
    const tests::support::RecordedBoxes boxes;
    const auto first = morlo::show::plainFirstSlide(QStringLiteral("/nonexistent"));

    if (c.expected) {
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->path, file(QString::fromLatin1(c.expected)));
    } else {
        EXPECT_FALSE(first.has_value());
    }
    EXPECT_TRUE(boxes.all().empty()) << "a look ahead says nothing";
    // In FirstRun the ini must still be missing afterwards; in the other cases it must still be
    // there.
    EXPECT_EQ(QFile::exists(file(QStringLiteral("morlo.ini"))), !c.iniMissing) << "and writes nothing";
}

const QByteArray kPlain = "ShowType=Seq\r\nUseOverlay=False\r\nUseSound=False\r\nUseMidi=False\r\nUseFX=False\r\n";
const QByteArray kWithFX = "ShowType=Seq\r\nUseOverlay=False\r\nUseSound=False\r\nUseMidi=False\r\nUseFX=True\r\n";
// Each slide takes four lines. The first slide's four are blank and the values belong to the
// second, so the show still opens plainly even with UseFX=True.
const QByteArray kSecondOnly = "\r\n\r\n\r\n\r\n3\r\n10000\r\n4\r\nFalse\r\n";

// A setting that spoils a plain show stands in front of kPlain, whose own line for that key then
// no longer counts. The first member becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, FirstSlide,
    ::testing::Values(
        Case{"PlainSequential", kPlain, "", "", "A.bmp"},
        Case{"TransitionOnlyOnALaterSlide", kWithFX, kSecondOnly, "", "A.bmp"},
        Case{"Playlist", "ShowType=Lst\r\nUseFX=False\r\n", "", "@\r\nb.bmp\r\n", "b.bmp"},
        Case{"PlaylistOfMissingFiles", "ShowType=Lst\r\nUseFX=False\r\n", "", "@\r\nnone.bmp\r\n", nullptr},
        Case{"Password", QByteArray("PwdEnabled=-1\r\n") + kPlain, "", "", nullptr},
        Case{"RandomOrder", "ShowType=Ran\r\nUseFX=False\r\n", "", "", nullptr},
        Case{"Overlay", QByteArray("UseOverlay=True\r\n") + kPlain, "", "", nullptr},
        Case{"Sound", QByteArray("UseSound=True\r\n") + kPlain, "", "", nullptr},
        Case{"Music", QByteArray("UseMidi=True\r\n") + kPlain, "", "", nullptr},
        Case{"FirstSlideHasATransition", kWithFX, "3\r\n10000\r\n4\r\nFalse\r\n", "", nullptr},
        Case{"FirstSlideClearsFirst", kWithFX, "\r\n10000\r\n4\r\nTrue\r\n", "", nullptr},
        Case{"FirstRun", kPlain, "", "", nullptr, true},
        Case{"DamagedPassword", QByteArray("PlayLength=not a hash\r\n") + kPlain, "", "", nullptr},
        Case{"MissingDataFile", kPlain, "", "", nullptr, false, true},
        Case{"MissingFolder", "ShowType=Seq\r\nUseFX=False\r\nGFileDir=/nonexistent/folder/\r\n", "", "", nullptr},
        Case{"AnotherInstanceRuns", kPlain, "", "", nullptr, false, false, true},
        Case{"FirstPictureIsAMetafile", kPlain, "", "", nullptr, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
