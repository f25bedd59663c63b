// Double clicks at a user's speed, delivered through the windows as the platform
// delivers them: the second click of a double click that opened a dialog, or closed
// one, does nothing in the window it lands on; a second click after the double-click
// interval is an ordinary click. And a closing dialog gives the keys back to its opener.
#include "setup_fixture.h"

#include "saver/setup/frm_add.h"
#include "saver/setup/frm_ovl_disp.h"
#include "saver/setup/frm_overlay.h"
#include "saver/setup/frm_sound.h"
#include "platform/forms/file_list_box.h"

#include <QPushButton>
#include <QStyleHints>
#include <QWindow>

namespace morlo::setup::testing {
namespace {

using tests::support::whenModal;

// Milliseconds between the two clicks: one double click, and two separate clicks.
const int kDoubleClick = 80;
int separateClicks() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200; }

// One button event at the middle of `w`, `after` ms after the previous one, through
// its window as the platform hands it over.
void mouse(QWidget* w, QEvent::Type type, int after) {
    QWindow* window = w->window()->windowHandle();
    const QPoint middle = w->rect().center();
    QTest::lastMouseTimestamp += after;
    const bool press = type == QEvent::MouseButtonPress;
    qt_handleMouseEvent(window, w->mapTo(w->window(), middle), w->mapToGlobal(middle),
                        press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type, Qt::NoModifier,
                        QTest::lastMouseTimestamp);
}

void press(QWidget* w, int after) { mouse(w, QEvent::MouseButtonPress, after); }
void release(QWidget* w, int after) { mouse(w, QEvent::MouseButtonRelease, after); }

// A click whose release opens a dialog of type D and waits in it; `second` runs on the
// dialog once it is up and must close it.
template <class D>
bool clickOpening(QWidget* w, const std::function<void(D&)>& second) {
    return whenModal<D>(
        [w] {
            press(w, 1000);
            release(w, 30);
        },
        second);
}

class Handover : public SetupTest {};

TEST_F(Handover, OnTheWaveFileButtonTheSecondClickMissesTheSoundDialog) {
    for (const int gap : {kDoubleClick, separateClicks()}) {
        SCOPED_TRACE(gap);
        playlist({QStringLiteral("a.bmp")});
        state_.settings.ShowType = QStringLiteral("Lst");
        state_.settings.UseSound = QStringLiteral("True");
        state_.tables.SlideSounds.reset();
        state_.tables.SlideSounds.setRecord(0, {pictures_, QStringLiteral("tick.wav")});
        frmSetup& f = open();
        clickRow(f.List2, 0);
        const bool opened = clickOpening<frmSound>(f.cmdSetSound, [&](frmSound& sound) {
            press(sound.cmdClear, gap - 30);
            release(sound.cmdClear, 30);
            QTest::mouseClick(sound.cmdOK, Qt::LeftButton);
        });
        EXPECT_TRUE(opened);
        const QString kept = gap == kDoubleClick ? QStringLiteral("tick.wav") : QString();
        EXPECT_EQ(state_.tables.SlideSounds.field(0, 1), kept);
        form_.reset();
    }
}

TEST_F(Handover, OnAddToListsOkTheSecondClickMissesTheSetupsOk) {
    picture(QStringLiteral("new.bmp"));
    for (const int gap : {kDoubleClick, separateClicks()}) {
        SCOPED_TRACE(gap);
        playlist({QStringLiteral("a.bmp")});
        state_.settings.ShowType = QStringLiteral("Lst");
        frmSetup& f = open();
        const bool opened = whenModal<frmAdd>([&] { click(f.cmdAdd); }, [&](frmAdd& add) {
            clickRow(add.File1, 1);
            ASSERT_EQ(add.File1->FileName(), QStringLiteral("new.bmp"));
            press(add.cmdOK, 1000);
            release(add.cmdOK, 30);
            ASSERT_FALSE(add.isVisible());
            press(f.cmdOK, gap - 30);
            release(f.cmdOK, 30);
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(state_.ValidCount, 2) << "the picture is added";
        EXPECT_EQ(f.isVisible(), gap == kDoubleClick) << "only a click of its own saves and ends the setup";
        form_.reset();
    }
}

TEST_F(Handover, OnSetTextTheSecondClickDoesNotOpenTheOptions) {
    for (const int gap : {kDoubleClick, separateClicks()}) {
        SCOPED_TRACE(gap);
        picture(QStringLiteral("a.bmp"));
        state_.settings.UseOverlay = QStringLiteral("True");
        frmSetup& f = open();
        clickRow(f.File1, 0);
        tests::support::OnModal<frmOverlay> options(
            {[](frmOverlay& o) { QTest::keyClick(o.cmdOk, Qt::Key_Escape); }});
        const bool opened = clickOpening<frmOvlDisp>(f.cmdSetText, [&](frmOvlDisp& preview) {
            press(preview.Picture1.get(), gap - 30);
            release(preview.Picture1.get(), 30);
            press(preview.Picture1.get(), 30);
            release(preview.Picture1.get(), 30);
            QTest::qWait(20);
            QTest::keyClick(&preview, Qt::Key_Escape);
        });
        EXPECT_TRUE(opened);
        const bool optionsOpened = options.acted() > 0;
        EXPECT_EQ(optionsOpened, gap != kDoubleClick) << "a double click of the preview's own opens the options";
        form_.reset();
    }
}

// Without a window manager nobody else gives the keys back.
TEST_F(Handover, AClosingDialogGivesTheKeysBackToItsOpener) {
    playlist({QStringLiteral("a.bmp")});
    state_.settings.ShowType = QStringLiteral("Lst");
    frmSetup& f = open();
    const bool opened = whenModal<frmAdd>([&] { click(f.cmdAdd); },
                                          [](frmAdd& add) { QTest::keyClick(add.File1, Qt::Key_Escape); });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(QGuiApplication::focusWindow(), f.windowHandle());
}

}  // namespace
}  // namespace morlo::setup::testing
