// The sound dialog in its three modes, driven with the mouse and the keys: how each
// opens, what a file click, a directory, Repeat, Clear and the slide buttons write at
// once, TEST through the recording wave and MIDI seams (stopped again on closing),
// the help texts, and the setup window's two File buttons.
#include "saver/setup/frm_sound.h"
#include "setup_fixture.h"

#include "platform/forms/control_array.h"
#include "platform/forms/dir_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/panel_3d.h"
#include "platform/sound/mci_wnd.h"
#include "platform/sound/wave_player.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace morlo::setup::testing {
namespace {

// One call that reached the wave backend. The flags are kept beside the name so that a test can
// check how a sound was started as well as which one.
struct Played {
    QString name;  // "" for a stop
    unsigned flags;
    bool operator==(const Played&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Played; without it a failed comparison would print raw bytes.
void PrintTo(const Played& p, std::ostream* os) { *os << '{' << p.name.toStdString() << ", " << p.flags << '}'; }

// Fixture whose tests start from a sequence show with a.wav and x.mid stored and both Repeat
// settings off. Wave and MIDI output is replaced by recorders, so a test reads what would have
// been played from waves_played_ and mci_.
class Sound : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        waves_ = dir_.filePath("waves");
        waves2_ = dir_.filePath("waves2");
        midi_ = dir_.filePath("midi");
        empty_ = dir_.filePath("empty");
        for (const QString& d : {waves_, waves2_, midi_, empty_}) ASSERT_TRUE(QDir().mkpath(d));
        // notes.txt, z.wav among the MIDI files and x.bmp are there to be filtered out: a list
        // that showed one of them would have the wrong pattern.
        for (const QString& f : {waves_ + "/a.wav", waves_ + "/b.wav", waves_ + "/notes.txt", waves2_ + "/c.wav",
                                 midi_ + "/x.mid", midi_ + "/y.rmi", midi_ + "/z.wav", empty_ + "/x.bmp"})
            touch(f);
        auto& s = state_.settings;
        s.ShowType = "Seq";
        s.SoundPath = waves_;
        s.SoundName = "a.wav";
        s.SoundRepeat = "False";
        s.MidiPath = midi_;
        s.MidiName = "x.mid";
        s.MidiRepeat = "False";
        // The setter hands back the backend it replaces, kept for TearDown. The new one captures
        // this fixture, so it must not stay installed after the test.
        previousWave_ = platform::sound::setWaveBackendForTests([this](const char* name, unsigned flags) {
            // A null name becomes an empty string, so a stop shows up as {"", flags} in the
            // recorded sequence.
            waves_played_.push_back({name ? QString::fromUtf8(name) : QString(), flags});
            return true;
        });
        previousMci_ = platform::sound::setMciRecorderForTests(
            [this](const platform::sound::MciWnd&, const QString& property, const QString& value) {
                mci_ << property + "=" + value;
                return QString();
            });
    }

    void TearDown() override {
        // The dialog goes first, while the recorders are still installed, so a sound call made
        // during its destruction would not reach the real backend.
        sound_.reset();
        platform::sound::setWaveBackendForTests(previousWave_);
        platform::sound::setMciRecorderForTests(previousMci_);
        SetupTest::TearDown();
    }

    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Opens a dialog the fixture owns. A second call destroys the dialog before it, so a reference
    // from an earlier call is dead from then on. Waiting for the active window matters because
    // focus and key handling depend on it.
    frmSound& openSound(SoundDialog mode) {
        sound_ = std::make_unique<frmSound>(state_, mode, [this](const QString& t) { status_ = t; });
        sound_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(sound_.get()));
        return *sound_;
    }

    QAbstractButton* previous() const { return (*sound_->cmdSnd)[0]; }
    QAbstractButton* next() const { return (*sound_->cmdSnd)[1]; }

    int rowOf(platform::forms::ListBox* list, const QString& text) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->List(i) == text) return i;
        ADD_FAILURE() << "no row " << text.toStdString();
        return -1;
    }

    void chooseFile(const QString& name) { clickRow(sound_->File1, rowOf(sound_->File1, name)); }

    // Up to the scratch directory and into `name`, as a user does: highlight, Enter.
    void openSibling(const QString& name) {
        auto* dirs = sound_->Dir1;
        // The parent appears in the directory list under its bare name, so the last component of
        // the scratch path finds its row. Opening it puts the sibling directories in the list,
        // which is why the second lookup has to come after the key.
        clickRow(dirs, rowOf(dirs, QDir(dir_.path()).dirName()));
        QTest::keyClick(dirs, Qt::Key_Return);
        clickRow(dirs, rowOf(dirs, name));
        // Space opens the highlighted directory here and Return did above, so both keys are
        // exercised.
        QTest::keyClick(dirs, Qt::Key_Space);
        ASSERT_EQ(dirs->path(), dir_.filePath(name));
    }

    // A playlist of three pictures; slide 1 has a.wav of the waves directory.
    void slides() {
        // Slides count from 0, so record 1 belongs to q.bmp, the middle picture. Its b.wav differs
        // from the start-up sound a.wav, which lets a test tell from the name which of the two the
        // dialog is using.
        state_.settings.ShowType = "Lst";
        playlist({"p.bmp", "q.bmp", "r.bmp"});
        state_.tables.SlideSounds.reset();
        state_.tables.SlideSounds.setRecord(1, {waves_, "b.wav"});
    }

    QString waves_, waves2_, midi_, empty_;
    std::vector<Played> waves_played_;
    QStringList mci_;
    QString status_;
    std::unique_ptr<frmSound> sound_;

private:
    platform::sound::WaveBackend previousWave_;
    platform::sound::MciRecorder previousMci_;
};

// Runs the opening state of the dialog as a table. ShowType Lst selects the slide variant of the
// Sound mode; otherwise Repeat decides between file and directory in the title, and in the Sound
// mode also between a file name and a count in the label.
TEST_F(Sound, EachModeOpensWithItsPatternLabelAndButtons) {
    const struct {
        const char* name;
        SoundDialog mode;
        std::function<void()> given;
        QString title;
        QString directory;
        QStringList files;
        QString label;
        bool repeatShown;
        bool repeatChecked;
        bool slideButtons;
        QString selected;
    } cases[] = {
        {"start-up sound", SoundDialog::Sound, [] {}, "Select Sound File", waves_, {"a.wav", "b.wav"}, "File: a.wav",
         true, false, false, ""},
        {"sound directory", SoundDialog::Sound, [this] { state_.settings.SoundRepeat = "True"; },
         "Select Sound Directory", waves_, {"a.wav", "b.wav"}, "2 files in directory.", true, true, false, ""},
        {"playlist slide", SoundDialog::Sound,
         [this] {
             // slides() also switches ShowType to Lst, and index 1 is what puts q.bmp in the title
             // and preselects b.wav.
             slides();
             state_.CurSlide = 1;
         },
         "Select wave for q.bmp", waves_, {"a.wav", "b.wav"}, "b.wav", false, false, true, "b.wav"},
        {"midi file", SoundDialog::Midi, [] {}, "Select Midi File", midi_, {"x.mid", "y.rmi"}, "Midi : x.mid", true,
         false, false, ""},
        {"midi repeating", SoundDialog::Midi, [this] { state_.settings.MidiRepeat = "True"; }, "Select Midi Directory",
         midi_, {"x.mid", "y.rmi"}, "Midi : x.mid", true, true, false, ""},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.name);
        // Settings survive from row to row, so the show type and both Repeat flags are put back
        // before the row's own setup runs; without this the MIDI rows would still see the Lst of
        // the playlist row.
        state_.settings.ShowType = "Seq";
        state_.settings.SoundRepeat = state_.settings.MidiRepeat = "False";
        r.given();
        frmSound& d = openSound(r.mode);
        EXPECT_EQ(d.windowTitle(), r.title);
        EXPECT_EQ(d.Dir1->path(), r.directory);
        EXPECT_EQ(rows(d.File1), r.files);
        EXPECT_EQ(d.Label2->text(), r.label);
        EXPECT_EQ(d.Check3D2->isVisible(), r.repeatShown);
        EXPECT_EQ(d.Check3D2->isChecked(), r.repeatChecked);
        EXPECT_EQ(previous()->isVisible(), r.slideButtons);
        EXPECT_EQ(next()->isVisible(), r.slideButtons);
        EXPECT_EQ(d.cmdClear->isVisible(), r.slideButtons);
        // Without a selected row the name is empty. Just the playlist row expects a preselected
        // file; in the single-file modes the stored name appears in the label but is not
        // highlighted.
        EXPECT_EQ(d.File1->FileName(), r.selected);
        EXPECT_TRUE(boxes_.empty());
        QTest::keyClick(d.File1, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(Sound, AFileClickIsWrittenAtOnce) {
    {
        SCOPED_TRACE("start-up sound");
        frmSound& d = openSound(SoundDialog::Sound);
        chooseFile("b.wav");
        EXPECT_EQ(state_.settings.SoundName, "b.wav");
        EXPECT_EQ(state_.settings.SoundPath, waves_);
        EXPECT_EQ(d.Label2->text(), "File: b.wav");
        openSibling("waves2");
        QTest::keyClick(d.File1, Qt::Key_Down);
        EXPECT_EQ(state_.settings.SoundName, "c.wav") << "a key chooses as a click does";
        EXPECT_EQ(state_.settings.SoundPath, waves2_);
        QTest::keyClick(d.File1, Qt::Key_Escape);
    }
    {
        SCOPED_TRACE("sound directory");
        state_.settings.SoundRepeat = "True";
        frmSound& d = openSound(SoundDialog::Sound);
        openSibling("waves");
        chooseFile("a.wav");
        EXPECT_EQ(state_.settings.SoundName, "a.wav");
        // With Repeat on the label counts the matching files, here a.wav and b.wav, instead of
        // naming the clicked one.
        EXPECT_EQ(d.Label2->text(), "2 files selected.");
        QTest::keyClick(d.File1, Qt::Key_Escape);
    }
    {
        SCOPED_TRACE("playlist slide");
        slides();
        state_.CurSlide = 1;
        // Repeat is on here to show that it has no say for a playlist slide: the label names a
        // wave, not a count.
        state_.settings.SoundRepeat = "True";
        frmSound& d = openSound(SoundDialog::Sound);
        openSibling("waves2");
        EXPECT_EQ(d.Label2->text(), "b.wav") << "browsing is no choice";
        EXPECT_EQ(state_.settings.SoundPath, waves_) << "the start-up sound's directory stays";
        chooseFile("c.wav");
        // A slide's record is the directory followed by the file name. Both change together with
        // the click, although the directory was opened earlier.
        EXPECT_EQ(state_.tables.SlideSounds.record(1), (QStringList{waves2_, "c.wav"}));
        EXPECT_EQ(d.Label2->text(), "File: c.wav");
        EXPECT_EQ(state_.settings.SoundName, "a.wav");
        QTest::keyClick(d.File1, Qt::Key_Escape);
    }
    {
        SCOPED_TRACE("midi");
        state_.settings.ShowType = "Seq";
        frmSound& d = openSound(SoundDialog::Midi);
        chooseFile("y.rmi");
        EXPECT_EQ(state_.settings.MidiName, "y.rmi");
        EXPECT_EQ(state_.settings.MidiPath, midi_);
        EXPECT_EQ(d.Label2->text(), "File : y.rmi");
        QTest::keyClick(d.File1, Qt::Key_Escape);
    }
}

// In the sound directory mode, opening a directory stores its path by itself when it holds a
// matching file; otherwise the last good path stays. The other blocks look at the MIDI path and at
// a saved path that no longer exists.
TEST_F(Sound, ADirectoryWithoutMatchingFilesKeepsThePath) {
    {
        SCOPED_TRACE("sound directory");
        state_.settings.SoundRepeat = "True";
        frmSound& d = openSound(SoundDialog::Sound);
        openSibling("empty");
        EXPECT_EQ(state_.settings.SoundPath, waves_);
        openSibling("waves2");
        EXPECT_EQ(state_.settings.SoundPath, waves2_);
        EXPECT_EQ(d.Label2->text(), "1 files in directory.");
        QTest::keyClick(d.Dir1, Qt::Key_Escape);
    }
    {
        SCOPED_TRACE("midi");
        frmSound& d = openSound(SoundDialog::Midi);
        // waves has neither a .mid nor a .rmi file, so to the MIDI dialog it counts as empty
        // although it is full of waves.
        openSibling("waves");
        EXPECT_EQ(state_.settings.MidiPath, midi_);
        EXPECT_EQ(d.Label2->text(), "File : x.mid");
        openSibling("midi");
        chooseFile("x.mid");
        EXPECT_EQ(state_.settings.MidiPath, midi_);
        QTest::keyClick(d.Dir1, Qt::Key_Escape);
    }
    {
        SCOPED_TRACE("a saved directory that is gone");
        state_.settings.SoundPath = "/media/morlo-gone/sounds";
        frmSound& d = openSound(SoundDialog::Sound);
        EXPECT_TRUE(boxes_.empty()) << "no message";
        EXPECT_EQ(d.Dir1->path(), QDir::currentPath()) << "the browser stays where it was";
        EXPECT_EQ(state_.settings.SoundPath, "/media/morlo-gone/sounds");
        QTest::keyClick(d.Dir1, Qt::Key_Escape);
    }
}

TEST_F(Sound, RepeatSwitchesTheSettingAndTheCaption) {
    {
        frmSound& d = openSound(SoundDialog::Sound);
        QTest::mouseClick(d.Check3D2, Qt::LeftButton);
        EXPECT_EQ(state_.settings.SoundRepeat, "True");
        EXPECT_EQ(d.windowTitle(), "Select Sound Directory");
        EXPECT_EQ(d.Label2->text(), "2 files selected.");
        d.Check3D2->setFocus();
        QTest::keyClick(d.Check3D2, Qt::Key_Space);
        EXPECT_EQ(state_.settings.SoundRepeat, "False");
        EXPECT_EQ(d.windowTitle(), "Select Sound File");
        EXPECT_EQ(d.Label2->text(), "File: a.wav");
        QTest::keyClick(d.Check3D2, Qt::Key_Escape);
    }
    {
        frmSound& d = openSound(SoundDialog::Midi);
        QTest::mouseClick(d.Check3D2, Qt::LeftButton);
        EXPECT_EQ(state_.settings.MidiRepeat, "True");
        EXPECT_EQ(state_.settings.SoundRepeat, "False");
        QTest::mouseClick(d.Check3D2, Qt::LeftButton);
        EXPECT_EQ(state_.settings.MidiRepeat, "False");
        QTest::keyClick(d.Check3D2, Qt::Key_Escape);
    }
}

// Walks slides 0, 1, 2 and back to 0, so both ends and the middle are seen. At index 0 the back
// button is disabled, at index 2 the forward one, and at index 1 both work.
TEST_F(Sound, TheSlideButtonsStopAtTheFirstAndLastSlideAndClearEmptiesOne) {
    slides();
    state_.CurSlide = 0;
    frmSound& d = openSound(SoundDialog::Sound);
    EXPECT_FALSE(previous()->isEnabled());
    EXPECT_TRUE(next()->isEnabled());
    EXPECT_EQ(d.windowTitle(), "Select wave for p.bmp");
    EXPECT_EQ(d.Label2->text(), "");

    QTest::mouseClick(next(), Qt::LeftButton);
    EXPECT_EQ(state_.CurSlide, 1);
    EXPECT_EQ(d.windowTitle(), "Select wave for q.bmp");
    EXPECT_EQ(d.Label2->text(), "b.wav");
    EXPECT_EQ(d.Dir1->path(), waves_);
    EXPECT_TRUE(previous()->isEnabled());
    EXPECT_TRUE(next()->isEnabled());

    next()->setFocus();
    QTest::keyClick(next(), Qt::Key_Return);
    EXPECT_EQ(state_.CurSlide, 2);
    EXPECT_EQ(d.windowTitle(), "Select wave for r.bmp");
    EXPECT_FALSE(next()->isEnabled()) << "the last slide";
    // By the last slide the sound table must reach index 2, although slides() set nothing beyond
    // record 1.
    EXPECT_EQ(state_.tables.SlideSounds.upper(), 2);

    QTest::mouseClick(previous(), Qt::LeftButton);
    ASSERT_EQ(state_.CurSlide, 1);
    QTest::mouseClick(d.cmdClear, Qt::LeftButton);
    EXPECT_EQ(state_.tables.SlideSounds.record(1), (QStringList{"", ""}));
    EXPECT_EQ(d.Label2->text(), "");
    QTest::mouseClick(previous(), Qt::LeftButton);
    EXPECT_EQ(state_.CurSlide, 0);
    EXPECT_FALSE(previous()->isEnabled());
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

// TEST adds a play call, and closing adds one stop if something was tested. The wave list is
// cleared between blocks so that each checks its own calls; the MIDI list collects over the whole
// test.
TEST_F(Sound, TestPlaysTheChoiceAndClosingStopsIt) {
    const unsigned async = platform::sound::SND_ASYNC;
    {
        SCOPED_TRACE("start-up sound, OK");
        frmSound& d = openSound(SoundDialog::Sound);
        QTest::mouseClick(d.Command3D1, Qt::LeftButton);
        chooseFile("b.wav");
        // An access key clicks its button the way a click animates: a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        // Without the wait OK could close the dialog before the delayed click has played b.wav.
        // The count of 2 is the call for a.wav plus this one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return waves_played_.size() == 2; }));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        // The switch from a.wav to b.wav adds no stop in between; the one stop comes from closing.
        EXPECT_EQ(waves_played_,
                  (std::vector<Played>{{waves_ + "/a.wav", async}, {waves_ + "/b.wav", async}, {"", async}}));
    }
    {
        SCOPED_TRACE("playlist slide, the highlighted file, Esc");
        waves_played_.clear();
        slides();
        state_.CurSlide = 1;
        frmSound& d = openSound(SoundDialog::Sound);
        chooseFile("a.wav");
        QTest::mouseClick(d.Command3D1, Qt::LeftButton);
        QTest::keyClick(d.Command3D1, Qt::Key_Escape);
        EXPECT_EQ(waves_played_, (std::vector<Played>{{waves_ + "/a.wav", async}, {"", async}}));
    }
    {
        SCOPED_TRACE("nothing tested, nothing stopped");
        waves_played_.clear();
        frmSound& d = openSound(SoundDialog::Sound);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(waves_played_.empty());
    }
    {
        SCOPED_TRACE("midi");
        state_.settings.ShowType = "Seq";
        frmSound& d = openSound(SoundDialog::Midi);
        QTest::mouseClick(d.Command3D1, Qt::LeftButton);
        chooseFile("y.rmi");
        QTest::mouseClick(d.Command3D1, Qt::LeftButton);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        // The file name has to be set before each Play, and Close comes once, from OK. mci_ was
        // not cleared earlier, so this also proves that the wave blocks sent nothing to MIDI.
        EXPECT_EQ(mci_, (QStringList{"FileName=" + midi_ + "/x.mid", "Command=Play", "FileName=" + midi_ + "/y.rmi",
                                     "Command=Play", "Command=Close"}));
        EXPECT_TRUE(waves_played_.empty());
    }
}

enum class By { Focus, Mouse };

TEST_F(Sound, HelpTextsNameTheMode) {
    const struct {
        const char* name;
        SoundDialog mode;
        bool repeat;
        std::function<QWidget*(frmSound&)> control;
        By by;
        QString text;
    } rows[] = {
        {"Repeat, sound", SoundDialog::Sound, false, [](frmSound& d) { return d.Check3D2; }, By::Mouse,
         "Check to have sound(s) play for every slide in slideshow.  Otherwise sound plays only once at startup."},
        {"Repeat, midi", SoundDialog::Midi, false, [](frmSound& d) { return d.Check3D2; }, By::Focus,
         "Check to have midi file loop for each slide in slideshow.  Otherwise midi file loops when completed."},
        {"TEST", SoundDialog::Midi, false, [](frmSound& d) { return d.Command3D1; }, By::Focus, "Play the selected Midi file."},
        {"Dir1", SoundDialog::Sound, false, [](frmSound& d) { return d.Dir1; }, By::Focus,
         "Selects the path to Sound files.  "},
        {"File1", SoundDialog::Sound, false, [](frmSound& d) { return d.File1->viewport(); }, By::Mouse,
         "List of available Sound files in the current directory."},
        {"OK", SoundDialog::Sound, false, [](frmSound& d) { return d.cmdOK; }, By::Mouse,
         "Save settings and return to setup screen."},
        {"Label2, one sound", SoundDialog::Sound, false, [](frmSound& d) { return d.Label2; }, By::Mouse,
         "Currently selected sound file."},
        {"Label2, sound directory", SoundDialog::Sound, true, [](frmSound& d) { return d.Label2; }, By::Mouse,
         "Number of sounds in current directory."},
        {"Label2, midi", SoundDialog::Midi, true, [](frmSound& d) { return d.Label2; }, By::Mouse,
         "Currently selected midi file."},
        {"background", SoundDialog::Sound, false, [](frmSound& d) { return d.Panel3D2; }, By::Mouse, ""},
        {"button row", SoundDialog::Sound, false, [](frmSound& d) { return d.Panel3D8; }, By::Mouse, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        state_.settings.SoundRepeat = state_.settings.MidiRepeat = r.repeat ? "True" : "False";
        frmSound& d = openSound(r.mode);
        // Starting on the background makes the later move a real entry into the control. The
        // marker text then shows whether the status was written at all; the rows that expect an
        // empty text need it to be cleared, not just left alone.
        QTest::mouseMove(d.Panel3D2, QPoint(1, 1));
        status_ = "before";
        QWidget* control = r.control(d);
        if (r.by == By::Focus) {
            // Focus travels by Tab from Drive1 as a user would move it. The limit of 12 keeps the
            // loop from running forever when the control is not in the tab order, and the ASSERT
            // then reports it.
            d.Drive1->setFocus();
            for (int i = 0; i < 12 && QApplication::focusWidget() != control; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), control);
        } else {
            QTest::mouseMove(control, QPoint(2, 2));
        }
        EXPECT_EQ(status_, r.text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

TEST_F(Sound, TheSetupWindowsFileButtonsOpenTheirMode) {
    picture("a.bmp");
    state_.settings.UseSound = state_.settings.UseMidi = "True";
    // 5 lies outside the one-picture list and so marks an untouched CurSlide: the MIDI button
    // leaves it, while the Sound button sets it to 0, the first picture.
    state_.CurSlide = 5;
    frmSetup& setup = open();
    QString title;
    // Runs while the dialog is modal. It has to close the dialog itself, otherwise the click that
    // opened it would not return.
    const auto readTitle = [&](frmSound& d) {
        title = d.windowTitle();
        QTest::keyClick(d.File1, Qt::Key_Escape);
    };
    ASSERT_TRUE(whenModal<frmSound>([&] { click(setup.cmdSetMidi); }, readTitle));
    EXPECT_EQ(title, "Select Midi File");
    EXPECT_EQ(setup.SoundDialogMode, SoundDialog::Midi);
    EXPECT_EQ(state_.CurSlide, 5) << "the MIDI file needs no picture";
    EXPECT_EQ(setup.File1->ListIndex(), -1);
    ASSERT_TRUE(whenModal<frmSound>([&] { click(setup.cmdSetSound); }, readTitle));
    EXPECT_EQ(title, "Select Sound File");
    EXPECT_EQ(setup.SoundDialogMode, SoundDialog::Sound);
    EXPECT_EQ(state_.CurSlide, 0);
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace morlo::setup::testing
