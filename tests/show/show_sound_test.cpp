// Which wave file plays when, by show type and repeat setting; when the music starts.
#include "show_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace morlo::show::testing;

namespace {

// Fixture for the sound tests: two small pictures to step through, three empty wave files, and
// sound switched on. Empty files are enough, because the backend set by ShowTest only records each
// request and plays nothing.
class Sounds : public ShowTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because it writes "False" into UseSound and its own
        // SoundPath, which would undo the values set below.
        ShowTest::SetUp();
        picture("a.bmp", 8, 8, qRgb(1, 1, 1));
        picture("b.bmp", 8, 8, qRgb(2, 2, 2));
        QDir(dir_.path()).mkdir("waves");
        for (const char* n : {"one.wav", "two.wav", "start.wav"}) touch(QStringLiteral("waves/") + n);
        state_.settings.UseSound = QStringLiteral("True");
        state_.settings.SoundPath = dir_.filePath("waves");
        state_.settings.SoundName = QStringLiteral("start.wav");
    }
    // Opening for writing creates the file, and the QFile destructor closes it with nothing in it.
    // A failed assertion leaves only this helper, not the SetUp that called it.
    void touch(const QString& name) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // File names played, in order, leaving out stop requests.
    QStringList played() const {
        QStringList names;
        for (const auto& w : waves_)
            if (!w.path.isEmpty()) {
                names << QFileInfo(w.path).fileName();
                // A named sound must come with flags 0. The stop request at closing is the one
                // expected with flags 1, and its empty path keeps it out of this check.
                EXPECT_EQ(w.flags, 0u);
            }
        return names;
    }
};

// Each row gives all the names recorded over one activation and three ticks. With Seq and repeat
// on, the files of the folder come in name order, one per tick: one, start, two. With Seq and
// repeat off, start.wav is heard once and the ticks add nothing. Lst takes its sounds from the
// SlideSounds records, so the third tick wraps back to record 0.
TEST_F(Sounds, WhatPlaysAtStartAndAtEachTick) {
    struct Case {
        const char* type;
        const char* repeat;
        QStringList expected;  // after the first activation and three ticks
    };
    const Case cases[] = {
        {"Seq", "False", {"start.wav"}},
        {"Seq", "True", {"one.wav", "start.wav", "two.wav"}},
        {"Lst", "False", {"one.wav", "missing.wav", "one.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.repeat);
        // The recorder keeps adding to the same list, so the calls of the previous row must go
        // first.
        waves_.clear();
        state_.settings.ShowType = QString::fromLatin1(c.type);
        state_.settings.SoundRepeat = QString::fromLatin1(c.repeat);
        state_.tables.PlayList.setRecord(0, {dir_.path(), "a.bmp"});
        state_.tables.PlayList.setRecord(1, {dir_.path(), "b.bmp"});
        state_.tables.SlideSounds.setRecord(0, {dir_.filePath("waves"), "one.wav"});
        state_.tables.SlideSounds.setRecord(1, {dir_.filePath("waves"), "missing.wav"});
        state_.ValidCount = 2;
        open();
        for (int i = 0; i < 3; ++i) tick();
        QStringList expected = c.expected;
        // A sound whose file does not exist is expected to leave no named call, so the Lst row
        // comes down to one.wav twice. The name stays in the table because its slide still takes a
        // turn.
        expected.removeAll(QStringLiteral("missing.wav"));
        EXPECT_EQ(played(), expected);
        show_->close();
        // Fatal on purpose: back() on an empty vector is undefined.
        ASSERT_FALSE(waves_.empty());
        EXPECT_TRUE(waves_.back().path.isEmpty()) << "the show stops the sound when it closes";
        EXPECT_EQ(waves_.back().flags, 1u);
        // Ends this show before the next row. Otherwise open() would build the new window while
        // the old one still exists, since the pointer drops its old object only after the new one
        // is made.
        show_.reset();
    }
}

// SoundRepeat is still "False" from the base set-up, yet every tick adds a sound: one start sound
// and four ticks make five names.
TEST_F(Sounds, RandomPlaysTheStartSoundAndOneFileEverySlide) {
    state_.settings.ShowType = QStringLiteral("Ran");
    open();
    for (int i = 0; i < 4; ++i) tick();
    const QStringList names = played();
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names[0], QStringLiteral("start.wav"));
    // The comparison begins at the second random file. The start sound also lies in the folder, so
    // the first random pick may be start.wav again.
    for (int i = 2; i < 5; ++i) EXPECT_NE(names[i], names[i - 1]);
}

// With MidiRepeat "True" the ticks start the music, three times in all, and a "stopped" report
// adds no start. With "False" the ticks leave it at one start, and the report brings the second.
TEST_F(Sounds, MusicStartsOnceAndRestartsByItsRepeatSetting) {
    state_.settings.UseSound = QStringLiteral("False");
    state_.settings.UseMidi = QStringLiteral("True");
    state_.settings.MidiName = QStringLiteral("tune.mid");
    struct Case {
        const char* repeat;
        int afterThreeTicks;
        int afterEnd;  // after the control reports "stopped"
    };
    for (const Case c : {Case{"True", 3, 3}, Case{"False", 1, 2}}) {
        SCOPED_TRACE(c.repeat);
        state_.settings.MidiRepeat = QString::fromLatin1(c.repeat);
        show_ = std::make_unique<morlo::show::frmShow>(state_);
        int starts = 0;
        // Connected between construction and show(), so that a start during the first activation
        // is counted too.
        QObject::connect(show_.get(), &morlo::show::frmShow::musicStarted, [&] { ++starts; });
        show_->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return show_->ShowStarted; }, 2000));
        for (int i = 0; i < 3; ++i) tick();
        EXPECT_EQ(starts, c.afterThreeTicks);
        show_->MCIWnd1_ModeChange(QStringLiteral("stopped"));
        EXPECT_EQ(starts, c.afterEnd);
        EXPECT_EQ(show_->MCIWnd1.fileName(), dir_.filePath("tune.mid"));
        // The connected lambda refers to the local counter, so the show must be gone before the
        // counter leaves scope.
        show_.reset();
    }
}

}  // namespace
