// From the setup window to the show: "Set Text" opens the preview for the chosen
// picture; a text given, made "Custom" and dragged there is saved by OK in
// MORLOTXT.OVR with its pixels, and a show on the same screen prints it on exactly the
// pixels the preview showed.
#include "overlay_fixture.h"

#include "platform/forms/common_dialogs.h"
#include "platform/forms/control_array.h"
#include "platform/sound/mci_wnd.h"
#include "platform/sound/wave_player.h"
#include "saver/core/data_files.h"
#include "saver/core/settings.h"
#include "saver/show/frm_show.h"
#include "tests/support/files.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace morlo::setup::testing {
namespace {

// Runs setup, preview, options window and show in one process, with sound and effects switched off
// so that only picture and text reach the screen. The wave and MCI replacements are process-wide,
// so SetUp and TearDown have to stay a pair.
class OverlayRoundTrip : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        auto& s = state_.settings;
        s.UseFX = s.UseSound = s.UseMidi = QStringLiteral("False");
        s.PwdEnabled = QStringLiteral("0");
        s.Playspeed = QStringLiteral("5000");
        platform::sound::setWaveBackendForTests([](const char*, unsigned) { return true; });
        platform::sound::setMciRecorderForTests(
            [](const platform::sound::MciWnd&, const QString&, const QString&) { return QString(); });
    }

    // The whole trip for the picture options the setup holds.
    void roundTrip() {
        colouredPicture("a.bmp", 401, 301, kRed);
        // Differs from a.bmp in size and colour, so taking the wrong picture on one side would
        // show in the image comparison.
        colouredPicture("b.bmp", 50, 50, qRgb(0, 0, 200));
        // Answers the colour choice without opening a dialog. White is 255 + 255 * 256 + 255 *
        // 65536 = 16777215, the number expected in the saved record.
        platform::forms::setColorDialogHandler([](const QColor&) { return QColor(255, 255, 255); });
        frmSetup& f = open();
        clickRow(f.File1, 0);

        // Both modal handlers must be in place before Set Text is clicked, because that click does
        // not return until the preview closes. This one fires inside the other: the double click
        // in the preview opens the options window.
        OnModal<frmOverlay> options({[](frmOverlay& o) {
            QTest::keyClicks(o.Text1, QStringLiteral("Round trip"));
            QTest::mouseClick((*o.Option3D1)[2], Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(o.cmdColor, Qt::LeftButton);
            QTest::mouseClick(o.cmdOk, Qt::LeftButton);
        }});
        QPoint dropped;
        // Filled in by the handler below and compared with the show after the preview has closed,
        // so it has to be a copy of its own.
        QImage previewed;
        OnModal<frmOvlDisp> preview({[&](frmOvlDisp& p) {
            // Returns only after the options window has been closed by OK, so the label already
            // carries the new text and position when the drag starts.
            doubleClick(p.Picture1.get(), QPoint(5, 5));
            QWidget* display = p.Picture1.get();
            const QPoint drop = QPoint(display->width() / 2 + 37, display->height() / 2 + 21);
            QTest::mousePress(p.Label1, Qt::LeftButton, {}, QPoint(6, 5));
            // QTest takes positions relative to the label, and the label moves during the drag.
            // The display point is therefore mapped anew for each event; a position worked out
            // before the move would be off at the release.
            QTest::mouseMove(p.Label1, p.Label1->mapFrom(display, drop - QPoint(50, 50)));
            QTest::mouseRelease(p.Label1, Qt::LeftButton, {}, p.Label1->mapFrom(display, drop));
            dropped = p.Label1->pos();
            // The label keeps the grip point under the pointer. On a 400 by 300 display the drop
            // is (237, 171), so the label's corner lands on (231, 166).
            EXPECT_EQ(dropped, drop - QPoint(6, 5));
            // Taken after the drop and before Esc, so it holds the text at its final place.
            previewed = p.screen.image().copy();
            QTest::keyClick(p.Picture1.get(), Qt::Key_Escape);
        }});
        click(f.cmdSetText);
        ASSERT_EQ(preview.acted(), 1u);
        ASSERT_EQ(options.acted(), 1u);
        click(f.cmdOK);
        ASSERT_FALSE(f.isVisible());

        // AppDir ends with a slash, so the file name can be appended directly. The file has one
        // field per line with CR LF ends, and the first record fills the first seven lines.
        const QStringList lines =
            QString::fromUtf8(tests::support::contents(state_.AppDir + morlo::core::kOverlayFile)).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 7);
        EXPECT_EQ(lines.mid(0, 7), (QStringList{QStringLiteral("Round trip"), QStringLiteral("Arial"), kWhiteValue,
                                                QStringLiteral("12"), QStringLiteral("Custom"),
                                                QString::number(dropped.x()), QString::number(dropped.y())}));

        // Only AppDir is handed over. Text, position and settings have to reach the show through
        // the files that OK wrote, not through the setup's memory.
        morlo::core::AppState shown;
        shown.AppDir = state_.AppDir;
        morlo::core::LoadSettings(shown);
        morlo::core::LoadOverlayText(shown);
        auto show = std::make_unique<show::frmShow>(shown);
        show->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return show->ShowStarted; }, 2000));
        // Called directly instead of waiting for the timer; it has to bring up the first picture,
        // index 0.
        show->Timer2_Timer();
        ASSERT_EQ(show->index.ImageIndex, 0);
        const QImage printed = show->visibleArea.image().copy();
        ASSERT_EQ(printed.size(), previewed.size());
        // Two pictures that both lack the text would also be equal, so white pixels are looked for
        // at the drop point first.
        EXPECT_GT(count(printed, QRect(dropped, QSize(60, 20)), kWhite), 0);
        EXPECT_EQ(printed, previewed) << "the show prints the text on the preview's pixels";
        show->hide();
    }

    void TearDown() override {
        platform::forms::setColorDialogHandler({});
        platform::sound::setWaveBackendForTests(nullptr);
        platform::sound::setMciRecorderForTests(nullptr);
        OverlayTest::TearDown();
    }
};

TEST_F(OverlayRoundTrip, TextDraggedInThePreviewIsPrintedByTheShowOnThosePixels) { roundTrip(); }

// A picture sized by the scale rule, the same in the preview and in the show: the text
// still lands on the preview's pixels.
class ScaledRoundTrip : public OverlayRoundTrip, public ::testing::WithParamInterface<morlo::core::ScaleRule> {};

TEST_P(ScaledRoundTrip, TextLandsOnThePreviewsPixelsOverAScaledPicture) {
    // Set before roundTrip opens the setup window, so the preview uses the rule and OK saves it
    // for the show.
    state_.pictureOptions = {morlo::core::PictureSet::All, GetParam(), false};
    roundTrip();
}

INSTANTIATE_TEST_SUITE_P(Rules, ScaledRoundTrip,
                         ::testing::Values(morlo::core::ScaleRule::Shrink, morlo::core::ScaleRule::Fit,
                                           morlo::core::ScaleRule::Fill));

TEST_F(OverlayRoundTrip, SetTextWithoutASelectionPreviewsTheFirstPicture) {
    const QString first = colouredPicture("a.bmp", 40, 40, kRed);
    colouredPicture("b.bmp", 40, 40, kRed);
    // Starts at the second picture, so that finding 0 inside the preview shows that Set Text
    // itself went back to the first.
    state_.CurSlide = 1;
    frmSetup& f = open();
    ASSERT_EQ(f.File1->ListIndex(), -1);
    OnModal<frmOvlDisp> preview({[&](frmOvlDisp& p) {
        EXPECT_EQ(state_.CurSlide, 0);
        EXPECT_EQ(p.CurImagePath, first);
        QTest::keyClick(p.Picture1.get(), Qt::Key_Escape);
    }});
    click(f.cmdSetText);
    EXPECT_EQ(preview.acted(), 1u);
    // Falling back to the first picture must not select it in the list, nor raise a message box.
    EXPECT_EQ(f.File1->ListIndex(), -1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(f.isVisible());
}

}  // namespace
}  // namespace morlo::setup::testing
