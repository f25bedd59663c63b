// The transition editor driven with keys and the mouse: where it opens and what its
// list holds, how a slide's record shows (accepted ranges, defaults), what OK,
// Cancel, Esc and stepping store, the step buttons at the ends, the preview through
// the real engine with every frame painted, and its help texts.
#include "saver/setup/frm_trans.h"
#include "setup_fixture.h"

#include "platform/draw/vantor_binding.h"
#include "platform/forms/control_array.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/twips.h"
#include "saver/show/surface_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <functional>

namespace morlo::setup::testing {
namespace {

using platform::forms::px;

// The position in this list is the number a slide's record stores: 0 is NO EFFECT, 31 is Push Up
// and 38, the last, is Explode. The order therefore matters as much as the spelling, including the
// trailing blank of the last two names.
const QStringList kNames = {
    "NO EFFECT",       "Slide Left",      "Slide Right",    "Slide Up",        "Slide Down",      "Slide Top Left",
    "Slide Top Right", "Slide Bot Left",  "Slide Bot Right", "Slide Horz In",  "Slide Horz Out",  "Slide Vert In",
    "Slide Vert Out",  "Roll Left",       "Roll Right",     "Roll Up",         "Roll Down",       "Roll In",
    "Roll Out",        "Stretch Left",    "Stretch Right",  "Stretch Up",      "Stretch Down",    "Stretch Diag Lft",
    "Stretch Diag Rt", "Reveal Left",     "Reveal Right",   "Reveal Up",       "Reveal Down",     "Push Left",
    "Push Right",      "Push Up",         "Push Down",      "Horiz Blinds",    "Vert Blinds",     "Horiz Interlace",
    "Vert Interlace",  "Implode ",        "Explode "};

constexpr QRgb kRed = qRgb(200, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 200);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// Fixture for the editor, with a picture list and a pause clock that the test controls. Records
// are read and set straight in state_, so a test sees what the dialog stored without going through
// its controls.
class Transitions : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        state_.settings.ShowType = "Seq";
    }

    // The files are written before setPath, because the list takes the names found when the
    // directory is read.
    void pictures(const QStringList& names) {
        for (const QString& n : names) picture(n);
        ASSERT_EQ(files_.setPath(pictures_), platform::errors::Code::None);
    }

    void colouredPicture(const QString& name, int w, int h, QRgb colour) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QDir(pictures_).filePath(name), "BMP"));
    }

    // CurSlide is set before the dialog is built, since that is the slide it opens on. A later
    // call destroys the dialog of an earlier one, so references to that one end there.
    frmTrans& openTrans(int slide) {
        state_.CurSlide = slide;
        trans_ = std::make_unique<frmTrans>(state_, files_, [this](const QString& t) { status_ = t; });
        // Each call of the pause clock is a quarter of a second later.
        trans_->setPauseClock([this] {
            // The hook runs inside the preview's wait, before the time moves on, which is how a
            // test can look at the preview area halfway. Without the simulated clock the wait
            // would take real time.
            if (duringPause_) duringPause_();
            return clock_ += 0.25;
        });
        trans_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(trans_.get()));
        return *trans_;
    }

    QAbstractButton* previous() const { return (*trans_->cmdImage)[0]; }
    QAbstractButton* next() const { return (*trans_->cmdImage)[1]; }

    QStringList record(int k) const { return state_.tables.SlideTransitions.record(k); }
    void setRecord(int k, const QStringList& r) {
        state_.tables.SlideTransitions.ensure(k);
        state_.tables.SlideTransitions.setRecord(k, r);
    }

    static QRgb pixel(DrawSurface s, int x, int y) {
        uint32_t v = 0;
        draw_read(s, x, y, 1, 1, &v);
        return v;
    }

    // Declared before trans_, so that the dialog, which was given this list, is destroyed first.
    platform::forms::FileListBox files_{QStringLiteral("*.bmp;*.wmf")};
    std::unique_ptr<frmTrans> trans_;
    QString status_;
    double clock_ = 1000;
    std::function<void()> duringPause_;
};

TEST_F(Transitions, OpensAtTheTopShowingOnlyTheStripWithTheEnginesNames) {
    pictures({"a.bmp"});
    frmTrans& t = openTrans(0);
    EXPECT_EQ(t.windowTitle(), "Select Transition Effect ");
    // 2125 twips is the closed height, with the strip of controls alone in view; the preview test
    // starts from it and ends at 7125.
    EXPECT_EQ(t.heightTwips(), 2125);
    EXPECT_EQ(t.height(), px(2125));
    EXPECT_EQ(t.frameGeometry().top(), 0);
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(t.frameGeometry().left(), (screen - t.frameGeometry().width()) / 2);
    EXPECT_FALSE(t.DispPic->visibleRegion().boundingRect().isValid()) << "the preview area is below the strip";
    QStringList names;
    for (int i = 0; i < t.Combo1->count(); ++i) names << t.Combo1->itemText(i);
    EXPECT_EQ(names, kNames);
    EXPECT_FALSE(t.Combo1->isEditable());
    EXPECT_EQ(t.HScroll1->minimum(), 0);
    // 32767 is the slowest speed. The record test below accepts that value and turns 32768 into
    // the default.
    EXPECT_EQ(t.HScroll1->maximum(), 32767);
    EXPECT_EQ(t.HScroll1->singleStep(), 20);
    EXPECT_EQ(t.HScroll1->pageStep(), 200);
    EXPECT_EQ(t.HScroll2->minimum(), 1);
    EXPECT_EQ(t.HScroll2->maximum(), 30);
    EXPECT_EQ(t.HScroll2->singleStep(), 1);
    EXPECT_EQ(t.HScroll2->pageStep(), 2);
    EXPECT_EQ(t.Panel3D5->caption(), "Fast                                Slow");
    EXPECT_EQ(t.Panel3D6->caption(), "Smooth                            Rough ");
    EXPECT_EQ(t.Check3D1->text(), "Clear &1st Image");
}

// The fields are effect, speed, grain and clear-first flag, and each is judged by itself: {5, 300,
// 31, True} keeps 5, 300 and the tick, and just the 31 falls back to 4. Accepted are effects 0 to
// 38, speeds 0 to 32767 and grains 1 to 30; the flag counts solely when it is exactly True. Text
// such as 12x is refused whole, not read as 12.
TEST_F(Transitions, ARecordShowsWhereItsFieldsAreInRangeElseTheDefaults) {
    pictures({"a.bmp"});
    const struct {
        QStringList fields;
        int position;
        int speed;
        int grain;
        bool checked;
    } rows[] = {
        {{"", "", "", ""}, 0, 10000, 4, false},
        {{"0", "0", "1", "True"}, 0, 0, 1, true},
        {{"38", "32766", "30", "True"}, 38, 32766, 30, true},
        {{"-1", "-1", "0", "False"}, 0, 10000, 4, false},
        {{"40", "32767", "31", "true"}, 0, 32767, 4, false},
        {{"1", "32768", "2", "True"}, 1, 10000, 2, true},
        {{"12", "40000", "0", "TRUE"}, 12, 10000, 4, false},
        {{"5", "300", "31", "True"}, 5, 300, 4, true},
        {{"abc", "12x", "7", "True "}, 0, 10000, 7, false},
        {{"", "", "", ""}, 0, 10000, 4, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.fields.join('|').toStdString());
        setRecord(0, r.fields);
        // A new dialog per row starts the list at entry 0, so a refused effect shows as 0 here.
        // When stepping within one dialog it keeps the earlier selection instead.
        frmTrans& t = openTrans(0);
        EXPECT_EQ(t.Combo1->currentIndex(), r.position);
        EXPECT_EQ(t.HScroll1->value(), r.speed);
        EXPECT_EQ(t.Label1->text(), QString::number(r.speed));
        EXPECT_EQ(t.HScroll2->value(), r.grain);
        EXPECT_EQ(t.Label2->text(), QString::number(r.grain));
        EXPECT_EQ(t.Check3D1->isChecked(), r.checked);
        QTest::keyClick(t.Combo1, Qt::Key_Escape);
        EXPECT_EQ(record(0), r.fields) << "Esc stores nothing";
    }
}

// The blocks build on each other: the first stores the defaults for slide 1, the second changes
// them, and the last two check that the second's record outlives a change that is thrown away.
TEST_F(Transitions, OkStoresWhatTheControlsShowCancelAndEscNothing) {
    pictures({"a.bmp", "b.bmp"});
    {
        SCOPED_TRACE("OK untouched on a slide without a record");
        frmTrans& t = openTrans(1);
        QTest::mouseClick(t.cmdOk, Qt::LeftButton);
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(record(1), (QStringList{"0", "10000", "4", "False"}));
    }
    {
        SCOPED_TRACE("changed by keys and mouse, Enter on OK");
        frmTrans& t = openTrans(1);
        t.Combo1->setFocus();
        QTest::keyClick(t.Combo1, Qt::Key_Down);
        QTest::keyClick(t.Combo1, Qt::Key_Down);
        QTest::keyClick(t.Combo1, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), t.Check3D1);
        QTest::keyClick(t.Check3D1, Qt::Key_Space);
        QTest::keyClick(t.Check3D1, Qt::Key_Tab);
        // One line step adds 20 to the default 10000, and the page step below adds 200, which
        // makes the 10220 in the record. The grain goes from 4 to 6 by one page step of 2.
        QTest::keyClick(t.HScroll1, Qt::Key_Right);
        EXPECT_EQ(t.Label1->text(), "10020") << "the label follows at once";
        QTest::keyClick(t.HScroll1, Qt::Key_PageDown);
        QTest::keyClick(t.HScroll1, Qt::Key_Tab);
        QTest::keyClick(t.HScroll2, Qt::Key_PageDown);
        EXPECT_EQ(t.Label2->text(), "6");
        t.cmdOk->setFocus();
        QTest::keyClick(t.cmdOk, Qt::Key_Return);
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(record(1), (QStringList{"2", "10220", "6", "True"}));
    }
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        frmTrans& t = openTrans(1);
        // The list is moved to its last entry so that there is a change to discard; without it a
        // wrong save would go unnoticed.
        QTest::keyClick(t.Combo1, Qt::Key_End);
        if (escape)
            QTest::keyClick(t.HScroll1, Qt::Key_Escape);
        else
            QTest::mouseClick(t.Command3D1, Qt::LeftButton);
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(record(1), (QStringList{"2", "10220", "6", "True"}));
    }
}

// 32767 is the top of the scroll bar and also the limit of the accepted range. Storing, reopening
// and storing again shows that the value does not turn into the default 10000 on the way.
TEST_F(Transitions, TheSlowestSpeedSetByTheUserIsThereOnReopening) {
    pictures({"a.bmp"});
    {
        frmTrans& t = openTrans(0);
        t.HScroll1->setFocus();
        QTest::keyClick(t.HScroll1, Qt::Key_End);
        EXPECT_EQ(t.Label1->text(), "32767");
        QTest::mouseClick(t.cmdOk, Qt::LeftButton);
    }
    frmTrans& t = openTrans(0);
    EXPECT_EQ(t.HScroll1->value(), 32767);
    EXPECT_EQ(t.Label1->text(), "32767");
    QTest::mouseClick(t.cmdOk, Qt::LeftButton);
    EXPECT_EQ(record(0).value(1), "32767");
}

TEST_F(Transitions, SteppingStoresTheSlideAndShowsTheNextOnesRecord) {
    // Stepping must work the same through a directory and through a playlist, so both show types
    // run the same steps. The records are reset because the first run has filled them.
    for (const char* kind : {"Seq", "Lst"}) {
        SCOPED_TRACE(kind);
        state_.settings.ShowType = kind;
        state_.tables.SlideTransitions.reset();
        playlist({"a.bmp", "b.bmp", "c.bmp"});
        ASSERT_EQ(files_.setPath(pictures_), platform::errors::Code::None);
        // 39 is one past the last effect, 38, while the other fields are good. Record 2 has an
        // effect and nothing else, so speed, grain and flag must come from the defaults.
        setRecord(1, {"39", "500", "9", "True"});
        setRecord(2, {"7", "", "", ""});
        frmTrans& t = openTrans(0);
        EXPECT_EQ(t.Panel3D10->caption(), " > a.bmp");
        EXPECT_FALSE(previous()->isEnabled());
        EXPECT_TRUE(next()->isEnabled());
        QTest::keyClick(t.Combo1, Qt::Key_Down);
        QTest::keyClick(t.Combo1, Qt::Key_Down);
        QTest::keyClick(t.Combo1, Qt::Key_Down);
        QTest::mouseClick(next(), Qt::LeftButton);
        EXPECT_EQ(record(0), (QStringList{"3", "10000", "4", "False"}));
        EXPECT_EQ(state_.CurSlide, 1);
        EXPECT_EQ(t.Panel3D10->caption(), "a.bmp > b.bmp");
        EXPECT_EQ(t.Combo1->currentIndex(), 3) << "39 is no entry: the list keeps its selection";
        EXPECT_EQ(t.HScroll1->value(), 500);
        EXPECT_EQ(t.HScroll2->value(), 9);
        EXPECT_TRUE(t.Check3D1->isChecked());
        EXPECT_TRUE(previous()->isEnabled());
        EXPECT_TRUE(next()->isEnabled());

        next()->setFocus();
        QTest::keyClick(next(), Qt::Key_Return);
        // Leaving slide 1 writes what its controls show, so the selection carried over from slide
        // 0 replaces the 39.
        EXPECT_EQ(record(1), (QStringList{"3", "500", "9", "True"}));
        EXPECT_EQ(state_.CurSlide, 2);
        EXPECT_EQ(t.Panel3D10->caption(), "b.bmp > c.bmp");
        EXPECT_EQ(t.Combo1->currentIndex(), 7);
        EXPECT_FALSE(next()->isEnabled()) << "the last slide";
        EXPECT_TRUE(previous()->isEnabled());

        QTest::mouseClick(previous(), Qt::LeftButton);
        QTest::mouseClick(previous(), Qt::LeftButton);
        EXPECT_EQ(state_.CurSlide, 0);
        EXPECT_EQ(t.Panel3D10->caption(), "a.bmp > a.bmp") << "the first slide keeps the name before it";
        EXPECT_FALSE(previous()->isEnabled());
        QTest::mouseClick(t.Command3D1, Qt::LeftButton);
        EXPECT_EQ(record(2), (QStringList{"7", "10000", "4", "False"})) << "stored by the step, kept by Cancel";
        EXPECT_EQ(record(0), (QStringList{"3", "10000", "4", "False"}));
    }
}

struct PreviewRow {
    const char* name;
    int position;
    bool clearFirst;
    QRgb duringPause;  // what the preview area shows while the preview waits
    bool frames;       // intermediate frames are drawn
};

TEST_F(Transitions, PreviewRunsTheEngineFromThePreviousPictureAndEndsOnTheCurrentOne) {
    // The sizes differ so that a leftover can be seen: red reaches 200 by 100 and blue 120 by 80,
    // so a rest of the previous picture would show right of and below the current one.
    colouredPicture("a.bmp", 200, 100, kRed);
    colouredPicture("b.bmp", 120, 80, kBlue);
    ASSERT_EQ(files_.setPath(pictures_), platform::errors::Code::None);
    const PreviewRow rows[] = {
        {"Slide Left", 1, false, kRed, true},
        {"Push Up over black", 31, true, kBlack, true},
        {"Horiz Blinds", 33, false, kRed, true},
        {"NO EFFECT", 0, false, kRed, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        setRecord(1, {QString::number(r.position), "1", "10", r.clearFirst ? "True" : "False"});
        frmTrans& t = openTrans(1);
        const DrawSurface disp = t.DispPic->surface().handle();
        QRgb seenInPause = 0;
        bool grown = false;
        // Called at each clock reading of the wait; the last reading wins. grown tells whether
        // nothing of the preview area is clipped by the window any more.
        duringPause_ = [&] {
            seenInPause = pixel(disp, 10, 10);
            grown = t.DispPic->visibleRegion().boundingRect().size() == t.DispPic->size();
        };
        struct Seen {
            DrawSurface disp;
            int drawn = 0;
            int flushes = 0;
        } seen{disp};
        // The observer is a plain function with a context pointer, so the lambda may not capture
        // and gets its counters through c.
        draw_set_observer(
            [](void* c, const DrawOp* op) {
                auto* s = static_cast<Seen*>(c);
                // The observer hears of drawing on other surfaces too, so what is not aimed at the
                // preview area is left out of the counts.
                if (op->dst != s->disp) return;
                if (op->kind == DRAW_OP_FLUSH) ++s->flushes;
                if (op->kind == DRAW_OP_COPY || op->kind == DRAW_OP_STRETCH) ++s->drawn;
            },
            &seen);
        int painted = 0;
        t.DispPic->onFrame = [&] { ++painted; };
        QTest::mouseClick(t.Command3D2, Qt::LeftButton);
        // The click returns after the whole preview has run, so the counts are complete. Observer
        // and hook point at locals of this pass and are taken out before these go.
        draw_set_observer(nullptr, nullptr);
        duringPause_ = nullptr;

        EXPECT_EQ(t.heightTwips(), 7125) << "grown 200 twips at a time from 2125";
        EXPECT_EQ(t.height(), px(7125));
        EXPECT_TRUE(grown) << "the preview area is open while the preview waits";
        EXPECT_EQ(seenInPause, r.duringPause);
        if (r.frames) {
            EXPECT_GT(seen.flushes, 2) << "the engine flushed its frames";
            EXPECT_EQ(painted, seen.flushes) << "each flushed frame was painted";
        }
        const int w = draw_width(disp);
        const int h = draw_height(disp);
        ASSERT_EQ(w, px(9300));
        ASSERT_EQ(h, px(4800));
        std::vector<uint32_t> shown(static_cast<size_t>(w) * h);
        std::vector<uint32_t> source(shown.size());
        draw_read(disp, 0, 0, w, h, shown.data());
        draw_read(t.Picture1, 0, 0, w, h, source.data());
        EXPECT_EQ(shown, source) << "the preview area ends on the current picture";
        // (119, 79) is the last pixel of the 120 by 80 picture; the next two points lie just
        // outside it but inside the 200 by 100 of the red one, so they also prove that red is
        // gone.
        EXPECT_EQ(pixel(disp, 119, 79), kBlue);
        EXPECT_EQ(pixel(disp, 120, 10), kBlack) << "the picture at its natural size from the top-left corner";
        EXPECT_EQ(pixel(disp, 10, 80), kBlack);
        // grab() paints the widget, so this checks the way from the surface to the screen and not
        // the surface alone.
        const QImage onScreen = t.DispPic->grab().toImage();
        EXPECT_EQ(onScreen.pixel(60, 40), kBlue);
        EXPECT_EQ(onScreen.pixel(150, 40), kBlack);
        EXPECT_EQ(t.cursor().shape(), Qt::ArrowCursor) << "the hourglass is gone";
        EXPECT_TRUE(boxes_.empty());
        QTest::keyClick(t.Command3D2, Qt::Key_Escape);
    }
}

// Slide 0 has no picture before it, so the wait shows black although the clear-first flag is
// False.
TEST_F(Transitions, PreviewOfTheFirstSlideStartsFromBlack) {
    colouredPicture("a.bmp", 50, 50, kRed);
    ASSERT_EQ(files_.setPath(pictures_), platform::errors::Code::None);
    setRecord(0, {"1", "1", "10", "False"});
    frmTrans& t = openTrans(0);
    const DrawSurface disp = t.DispPic->surface().handle();
    QRgb seenInPause = 0;
    duringPause_ = [&] { seenInPause = pixel(disp, 10, 10); };
    QTest::mouseClick(t.Command3D2, Qt::LeftButton);
    duringPause_ = nullptr;
    EXPECT_EQ(seenInPause, kBlack);
    EXPECT_EQ(pixel(disp, 10, 10), kRed);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Transitions, AnEngineThatCannotBeLoadedIsReportedAndThePreviewStillEndsOnThePicture) {
    colouredPicture("a.bmp", 50, 50, kRed);
    colouredPicture("b.bmp", 50, 50, kBlue);
    ASSERT_EQ(files_.setPath(pictures_), platform::errors::Code::None);
    setRecord(1, {"1", "1", "10", "False"});
    // A missing engine costs the effect, not the result: one message, then the current picture.
    platform::draw::setVantorLibrary("/nonexistent/libvantor.so");
    frmTrans& t = openTrans(1);
    QTest::mouseClick(t.Command3D2, Qt::LeftButton);
    // Put back before the first ASSERT, since a failure there would leave the test and carry the
    // bad path into the next one.
    platform::draw::setVantorLibrary("");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Error ( 48).");
    EXPECT_EQ(pixel(t.DispPic->surface().handle(), 10, 10), kBlue);
    EXPECT_TRUE(t.isVisible()) << "the editor stays open";
}

TEST_F(Transitions, SelectInTheSetupWindowOpensTheEditorOnTheFirstPictureWhenNoneIsSelected) {
    picture("a.bmp");
    picture("b.bmp");
    state_.settings.UseFX = "True";
    // 5 is beyond the two pictures, so the window opens with nothing selected; Select then has to
    // choose row 0 itself before the editor can open.
    state_.CurSlide = 5;
    frmSetup& setup = open();
    ASSERT_EQ(setup.File1->ListIndex(), -1);
    QString caption;
    // The second function runs while the editor is modal and must close it. One Down moves the
    // effect from 0 to 1, and OK stores it together with the default speed, grain and flag.
    const bool opened = whenModal<frmTrans>([&] { click(setup.cmdFx); }, [&](frmTrans& t) {
        caption = t.Panel3D10->caption();
        QTest::keyClick(t.Combo1, Qt::Key_Down);
        QTest::mouseClick(t.cmdOk, Qt::LeftButton);
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(setup.File1->ListIndex(), 0) << "Select takes the first picture";
    EXPECT_EQ(state_.CurSlide, 0);
    EXPECT_EQ(caption, " > a.bmp");
    EXPECT_EQ(record(0), (QStringList{"1", "10000", "4", "False"}));
}

// The sound test has a type of the same name; the unnamed namespace keeps the two apart if they
// are linked together.
enum class By { Focus, Mouse };

TEST_F(Transitions, HelpTextsGoToTheStatusLine) {
    pictures({"a.bmp", "b.bmp", "c.bmp"});
    // Shared by three rows: the scroll bar, its number label and the Fast to Slow scale give the
    // same text.
    const QString speed =
        "Transition speed.  Note : Transition speed will vary depending on your video capabilities.  Some effects "
        "(like stretch, implode and interlace) might be VERY slow on older video cards.";
    const QString grain =
        " This control sets the number of pixels used in each transition step.  For \"Blinds\" this should be set "
        "fairly \"rough\" so you can actually see the effect.";
    const struct {
        const char* name;
        const char* showType;
        std::function<QWidget*(frmTrans&)> control;
        By by;
        QString text;
    } rows[] = {
        {"Combo1 focus", "Seq", [](frmTrans& t) { return t.Combo1; }, By::Focus,
         "List of available transition effects."},
        {"Check3D1 mouse", "Seq", [](frmTrans& t) { return t.Check3D1; }, By::Mouse,
         "Clears old image before transition to the new image.  Since images are scaled/centered before "
         "transition, check here to hide shift that occurs when you display different sized images."},
        {"HScroll1 focus", "Seq", [](frmTrans& t) { return t.HScroll1; }, By::Focus, speed},
        {"Label1 mouse", "Seq", [](frmTrans& t) { return t.Label1; }, By::Mouse, speed},
        {"speed scale mouse", "Seq", [](frmTrans& t) { return t.Panel3D5; }, By::Mouse, speed},
        {"Effect Grain panel mouse", "Seq", [](frmTrans& t) { return t.Panel3D4; }, By::Mouse, grain},
        {"HScroll2 focus", "Seq", [](frmTrans& t) { return t.HScroll2; }, By::Focus, grain},
        {"<<< mouse, directory", "Seq", [](frmTrans& t) { return (*t.cmdImage)[0]; }, By::Mouse,
         "Access the Previous item in the Directory"},
        {">>> focus, playlist", "Lst", [](frmTrans& t) { return (*t.cmdImage)[1]; }, By::Focus,
         "Access the Next item in the List"},
        {"Preview focus", "Seq", [](frmTrans& t) { return t.Command3D2; }, By::Focus,
         "Preview selected transition.  Note : Preview will only display small portions of large images.  To know "
         "exactly how the effect will look, you will have to use the SHOW button in the setup screen."},
        {"Cancel mouse", "Seq", [](frmTrans& t) { return t.Command3D1; }, By::Mouse,
         "Return to setup screen WITHOUT saving changes."},
        {"OK focus", "Seq", [](frmTrans& t) { return t.cmdOk; }, By::Focus, "Save changes and return to setup screen."},
        {"Transition panel mouse", "Seq", [](frmTrans& t) { return t.Panel3D2; }, By::Mouse,
         "Select a transition.  Note : Transitions are optimized for true color mode.  Lower color modes (might) "
         "create undesirable, or unpredictable results!"},
        {"strip background mouse", "Seq", [](frmTrans& t) { return t.Panel3D1; }, By::Mouse, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        state_.settings.ShowType = r.showType;
        playlist({"a.bmp", "b.bmp", "c.bmp"});
        // Slide 1 of three has a neighbour on both sides, so both step buttons are enabled; a
        // disabled one could not take the focus.
        frmTrans& t = openTrans(1);
        status_ = "before";
        QWidget* control = r.control(t);
        if (r.by == By::Focus) {
            t.Combo1->setFocus();
            // Combo1 may hold the focus already, and then setFocus sends no event and the text
            // stays at the marker. Leaving by Tab and coming back by Backtab forces a real focus
            // change.
            if (control == t.Combo1) QTest::keyClick(t.Combo1, Qt::Key_Tab), QTest::keyClick(t.Check3D1, Qt::Key_Backtab);
            for (int i = 0; i < 12 && QApplication::focusWidget() != control; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), control);
        } else {
            QTest::mouseMove(control, QPoint(3, 3));
        }
        EXPECT_EQ(status_, r.text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

}  // namespace
}  // namespace morlo::setup::testing
