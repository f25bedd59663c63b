// The overlay options window over its preview, driven with the mouse and the keyboard:
// its controls, their help texts on the preview's help line, the load of a slide's
// record (a slide without one gets "Center"), the message redrawn at every keystroke and
// kept on one line, position and shadows, the colour and font dialogs (Cancel
// included), the picture buttons with their enabling and help texts, and OK and Esc.
#include "overlay_fixture.h"

#include "platform/forms/common_dialogs.h"
#include "platform/forms/control_array.h"
#include "platform/forms/twips.h"
#include "tests/support/files.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

namespace morlo::setup::testing {
namespace {

// Works a live frmOverlay window above the frmOvlDisp preview and reads the outcome in three
// places: the window's controls, the slide's record in SlideOverlays and the pixels of the
// preview. Tests set up pictures and records first; withOptions() then opens the preview,
// double-clicks it and runs the steps inside the modal window. Going to another picture closes the
// window and opens it again for the next step. field(slide, column) reads a record back: column 0
// is the message, 1 the font name, 2 the colour, 3 the font size and 4 the position.
class OverlayOptions : public OverlayTest {
protected:
    // The dialog handlers are global and the tests' lambdas hold references to local variables, so
    // one left in place would reach into a finished test. With an empty handler the real dialogs
    // are used again.
    void TearDown() override {
        platform::forms::setColorDialogHandler({});
        platform::forms::setFontDialogHandler({});
        OverlayTest::TearDown();
    }

    // Opens the options over the preview of `slide` and runs `steps`, one per opening
    // of the window (a picture change opens it again); the last one should close it.
    void withOptions(std::vector<std::function<void(frmOverlay&)>> steps, int slide = 0) {
        frmOvlDisp& p = openPreview(slide);
        // Has to be read before the vector is moved from on the next line.
        const std::size_t n = steps.size();
        // Must be in place before the double click, which does not return while the modal window
        // is open.
        OnModal<frmOverlay> options(std::move(steps));
        doubleClick(p.Picture1.get(), QPoint(5, 5));
        // Fails when the window opened fewer times than there are steps, for instance when a
        // picture change did not bring it back.
        EXPECT_EQ(options.acted(), n);
    }

    // The index does not follow the order on screen: 0 is Center, 1 Top, 2 Custom and 3 Bottom.
    static QAbstractButton* option(frmOverlay& o, int index) { return (*o.Option3D1)[index]; }
    // 0 goes to the previous picture, 1 to the next.
    static QAbstractButton* image(frmOverlay& o, int index) { return (*o.cmdImage)[index]; }
    static void ok(frmOverlay& o) { QTest::mouseClick(o.cmdOk, Qt::LeftButton); }
    // Loading a slide selects its whole message, so comparing this with the message checks the
    // text and the selection together.
    static QString selected(frmOverlay& o) { return o.Text1->textCursor().selectedText(); }
};

TEST_F(OverlayOptions, ControlsStandWhereTheFormPutsThem) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("x"), QStringLiteral("Center"));
    withOptions({[](frmOverlay& o) {
        EXPECT_EQ(o.windowTitle(), QStringLiteral("Overlay Text Options"));
        EXPECT_EQ(o.size(), QSize(platform::forms::px(6135), platform::forms::px(2475)));
        // The expected places are in twips, the unit the form is laid out in; twipsRect() turns
        // them into the pixels geometry() reports.
        struct Row {
            QWidget* control;
            QRect twips;
            QString caption;
        };
        // Buttons and panels have no common way to ask for a caption. For other widgets the answer
        // is empty, which is what their rows expect.
        const auto caption = [](QWidget* w) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
            if (auto* p = qobject_cast<platform::forms::Panel3D*>(w)) return p->caption();
            return QString();
        };
        // geometry() is relative to the parent widget, so Text1 at 60, 240 is placed inside its
        // panel and not in the window.
        const Row rows[] = {
            {o.Panel3D3, {150, 150, 3165, 1305}, QStringLiteral("MESSAGE")},
            {o.Text1, {60, 240, 3030, 975}, {}},
            {o.Panel3D10, {150, 1680, 3165, 675}, {}},
            {o.Label3, {45, 60, 3045, 240}, {}},
            {image(o, 0), {45, 315, 1525, 275}, QStringLiteral("< < <")},
            {image(o, 1), {1560, 315, 1525, 275}, QStringLiteral("> > >")},
            {o.Panel3D1, {3420, 120, 1215, 1335}, QStringLiteral("POSITION")},
            {option(o, 1), {120, 300, 645, 225}, QStringLiteral("Top")},
            {option(o, 3), {120, 550, 915, 225}, QStringLiteral("Bottom")},
            {option(o, 0), {120, 800, 855, 225}, QStringLiteral("Center")},
            {option(o, 2), {120, 1050, 915, 225}, QStringLiteral("Custom")},
            {o.Panel3D2, {4740, 150, 1215, 1305}, QStringLiteral("STYLE")},
            {o.cmdFont, {120, 300, 975, 280}, QStringLiteral("Font")},
            {o.cmdColor, {120, 600, 975, 280}, QStringLiteral("Color")},
            {o.chkShad, {90, 900, 1035, 315}, QStringLiteral("Shadows")},
            {o.Panel3D5, {4200, 1860, 1695, 435}, {}},
            {o.cmdOk, {60, 60, 1575, 300}, QStringLiteral("&OK")},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.control->metaObject()->className() + (": " + row.caption.toStdString()));
            EXPECT_EQ(row.control->geometry(), platform::forms::twipsRect(row.twips.x(), row.twips.y(),
                                                                          row.twips.width(), row.twips.height()));
            EXPECT_EQ(caption(row.control), row.caption);
        }
        EXPECT_EQ(o.Text1->palette().color(QPalette::Base), QColor(192, 255, 255));
        ok(o);
    }});
}

TEST_F(OverlayOptions, TabOrderAndHelpTextsOnThePreviewsHelpLine) {
    colouredPicture("a.bmp", 100, 100, kRed);
    colouredPicture("b.bmp", 100, 100, kRed);
    colouredPicture("c.bmp", 100, 100, kRed);
    // Slide 1 is the middle one of three, so both picture buttons are enabled. At either end one
    // would be disabled and drop out of the tab order.
    overlay(1, QStringLiteral("x"), QStringLiteral("Center"));
    withOptions(
        {[this](frmOverlay& o) {
            const struct {
                QWidget* control;
                QString help;
            } order[] = {
                {o.Text1, QStringLiteral("Enter text you want to overlay on this image.  Any message up to 250 "
                                         "characters can be entered, but may not fit on screen.")},
                {image(o, 0), QStringLiteral("Access the Previous image in the Directory")},
                {image(o, 1), QStringLiteral("Access the Next image in the Directory")},
                {option(o, 0),
                 QStringLiteral("Selecting \"Center\" will center your text both vertically and horizontally.")},
                {o.cmdFont, QStringLiteral("Selects font style and size for overlay text.  Only available SCREEN "
                                           "fonts will be displayed.")},
                {o.cmdColor,
                 QStringLiteral("Set text color.  Note: In 256 color mode, overlays use the image palette.  If image "
                                "has 256 shades of BLUE, you won't see RED text.")},
                {o.cmdOk, QStringLiteral("Save changes, and return to preview screen.")},
                {o.chkShad, QStringLiteral("Add shadowing to (all) overlay text messages. ")},
            };
            EXPECT_EQ(QApplication::focusWidget(), o.Text1);
            for (const auto& step : order) {
                SCOPED_TRACE(step.help.toStdString());
                EXPECT_EQ(QApplication::focusWidget(), step.control);
                EXPECT_EQ(helpLine(), step.help);
                // The first Tab also checks the message field, since a plain text edit by default
                // takes Tab as a character.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            // Tab stops at the checked option alone, here Center, so the other three are tried
            // with the mouse. Panel3D4 has no text of its own and must empty the help line.
            const struct {
                QWidget* control;
                QString help;
            } mouse[] = {
                {option(o, 1),
                 QStringLiteral("Selecting \"Top\" will horizontally center your text at the top of the image.")},
                {option(o, 3), QStringLiteral("Selecting \"Bottom\" will horizontally center your text at the bottom "
                                              "of the image.")},
                {option(o, 2),
                 QStringLiteral("Selecting \"Custom\" lets you drag text to any location on the image.")},
                {o.Panel3D4, QString()},
            };
            for (const auto& m : mouse) {
                SCOPED_TRACE(m.help.toStdString());
                QTest::mouseMove(m.control, QPoint(2, 2));
                EXPECT_EQ(helpLine(), m.help);
            }
            ok(o);
        }},
        1);
}

TEST_F(OverlayOptions, ASlideWithoutARecordOpensEmptyAndGetsCenter) {
    colouredPicture("a.bmp", 100, 100, kRed);
    colouredPicture("b.bmp", 100, 100, kRed);
    colouredPicture("c.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("only one"), QStringLiteral("Top"));
    // Only slide 0 has a record before the window opens.
    ASSERT_EQ(state_.tables.SlideOverlays.upper(), 0);
    withOptions({[this](frmOverlay& o) {
                    // Opening slide 2 stretches the table from upper index 0 to 2, so index 1
                    // comes into being as well, while record 0 has to stay as it was.
                    EXPECT_EQ(state_.tables.SlideOverlays.upper(), 2);
                    EXPECT_EQ(o.Text1->toPlainText(), QString());
                    EXPECT_TRUE(option(o, 0)->isChecked());
                    EXPECT_EQ(field(2, 4), QStringLiteral("Center"));
                    EXPECT_EQ(field(0, 0), QStringLiteral("only one"));
                    ok(o);
                }},
                2);
}

TEST_F(OverlayOptions, EveryKeystrokeRedrawsThePreview) {
    colouredPicture("a.bmp", 600, 400, kRed);
    overlay(0, QStringLiteral("old"), QStringLiteral("Center"));
    withOptions({[this](frmOverlay& o) {
        // The old message starts out selected, which is why the first key replaces "old" and the
        // field reads "N" and not "oldN".
        EXPECT_EQ(selected(o), QStringLiteral("old"));
        QImage before = shown();
        for (const char* typed : {"N", "Ne", "New"}) {
            SCOPED_TRACE(typed);
            // Each row is the whole text expected so far; only its last letter is typed.
            QTest::keyClick(o.Text1, QString::fromLatin1(typed).back().toLatin1());
            EXPECT_EQ(field(0, 0), QString::fromLatin1(typed));
            EXPECT_EQ(preview_->Label1->caption(), QString::fromLatin1(typed));
            const QImage now = shown();
            // Compares with the picture after the key before, so a redraw that comes one key late
            // is noticed.
            EXPECT_NE(now, before);
            // The picture is plain red, so white pixels inside the label come from the message.
            EXPECT_GT(count(now, preview_->Label1->geometry(), kWhite), 0);
            before = now;
        }
        ok(o);
    }});
}

TEST_F(OverlayOptions, TheMessageStaysOneLine) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QString(), QStringLiteral("Center"));
    withOptions({[this](frmOverlay& o) {
        QTest::keyClicks(o.Text1, QStringLiteral("one"));
        // Return, Enter and Shift+Return are separate keys to a text edit, and the last would put
        // in a line separator. None may add a break, nor press OK.
        QTest::keyClick(o.Text1, Qt::Key_Return);
        QTest::keyClick(o.Text1, Qt::Key_Enter);
        QTest::keyClick(o.Text1, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(o.Text1->toPlainText(), QStringLiteral("one"));
        EXPECT_TRUE(o.isVisible());
        // Holds both kinds of line end. Each becomes one space, so "\r\n" must not turn into two.
        QApplication::clipboard()->setText(QStringLiteral(" two\nthree\r\nfour"));
        QTest::keyClick(o.Text1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field(0, 0), QStringLiteral("one two three four"));
        EXPECT_EQ(preview_->Label1->caption(), field(0, 0));
        ok(o);
    }});
}

TEST_F(OverlayOptions, PositionOptionsStoreTheirCaption) {
    colouredPicture("a.bmp", 100, 100, kRed);
    // Stores the custom place 10, 20 while Bottom is in force. The Custom row finds it there after
    // Top was clicked, so moving to a fixed position must leave the coordinates alone.
    overlay(0, QStringLiteral("moving"), QStringLiteral("Bottom"), QStringLiteral("10"), QStringLiteral("20"));
    withOptions({[this](frmOverlay& o) {
        EXPECT_TRUE(option(o, 3)->isChecked());
        const QSize screen = preview_->Picture1->size();
        // Bottom is checked from the start, so it comes after other options have been clicked; as
        // the first row it could pass with no effect. QRect::bottom() is the last row inside,
        // hence height - 1, and the centre may be one pixel off through rounding.
        const struct {
            int index;
            const char* stored;
            std::function<bool(const QRect&)> placed;
        } rows[] = {
            {1, "Top", [](const QRect& l) { return l.top() == 0; }},
            {2, "Custom", [](const QRect& l) { return l.topLeft() == QPoint(10, 20); }},
            {3, "Bottom", [screen](const QRect& l) { return l.bottom() == screen.height() - 1; }},
            {0, "Center", [screen](const QRect& l) { return std::abs(l.center().y() - screen.height() / 2) <= 1; }},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.stored);
            QTest::mouseClick(option(o, row.index), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_EQ(field(0, 4), QString::fromLatin1(row.stored));
            EXPECT_TRUE(row.placed(preview_->Label1->geometry()));
        }
        ok(o);
    }});
}

TEST_F(OverlayOptions, PictureButtonsStopAtTheFirstAndTheLastPicture) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) colouredPicture(name, 60, 60, kRed);
    // A validCount of 0 makes a row about the directory; otherwise it is the number of playlist
    // entries that count.
    struct Row {
        const char* what;
        const char* showType;
        int validCount;
        int slide;
        bool previous, next;
    };
    // The row with validCount 2 has three records in the playlist, yet slide 1 is already the
    // last: ValidCount sets the end, not the length of the table.
    const Row rows[] = {
        {"first of the directory", "Seq", 0, 0, false, true},
        {"middle of the directory", "Ran", 0, 1, true, true},
        {"last of the directory", "Seq", 0, 2, true, false},
        {"first of the playlist", "Lst", 3, 0, false, true},
        {"last of the playlist", "Lst", 2, 1, true, false},
        {"middle of the playlist", "Lst", 3, 1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state_.settings.ShowType = QString::fromLatin1(row.showType);
        if (row.validCount) playlist({"a.bmp", "b.bmp", "c.bmp"});
        // Comes after playlist(), which sets ValidCount itself and would undo the row's number.
        state_.ValidCount = row.validCount;
        // The help texts name the place the pictures come from, and that changes with ShowType.
        const QString in = row.validCount ? QStringLiteral("List") : QStringLiteral("Directory");
        withOptions({[&](frmOverlay& o) {
                        EXPECT_EQ(image(o, 0)->isEnabled(), row.previous);
                        EXPECT_EQ(image(o, 1)->isEnabled(), row.next);
                        QTest::mouseMove(image(o, 0), QPoint(3, 3));
                        EXPECT_EQ(helpLine(), QStringLiteral("Access the Previous image in the ") + in);
                        QTest::mouseMove(image(o, 1), QPoint(3, 3));
                        EXPECT_EQ(helpLine(), QStringLiteral("Access the Next image in the ") + in);
                        ok(o);
                    }},
                    row.slide);
        // Drops the preview opened under this row's settings before the next row changes them.
        preview_.reset();
    }
}

TEST_F(OverlayOptions, NextAndPreviousOpenTheWindowAgainForThatPicture) {
    colouredPicture("a.bmp", 200, 200, kRed);
    const QString second = colouredPicture("b.bmp", 200, 200, qRgb(0, 0, 200));
    overlay(0, QStringLiteral("first message"), QStringLiteral("Center"));
    overlay(1, QStringLiteral("second message"), QStringLiteral("Top"));
    // Shows afterwards that the first step ran. The window may be gone by then, so the pointer is
    // compared and not followed.
    frmOverlay* firstWindow = nullptr;
    withOptions({[&](frmOverlay& o) {
                     firstWindow = &o;
                     // The lock is off in the window opened by the double click, on in one
                     // reopened by a picture button, and off again once OK has closed it.
                     EXPECT_FALSE(preview_->PreviewLocked);
                     QTest::mouseClick(image(o, 1), Qt::LeftButton);
                     // The old window is already hidden when the click returns; the new one opens
                     // after this step has ended.
                     EXPECT_FALSE(o.isVisible());
                 },
                 [&](frmOverlay& o) {
                     EXPECT_EQ(state_.CurSlide, 1);
                     EXPECT_EQ(o.Text1->toPlainText(), QStringLiteral("second message"));
                     EXPECT_EQ(selected(o), QStringLiteral("second message"));
                     EXPECT_TRUE(option(o, 1)->isChecked());
                     // The label has room for the end of the path only, its last 30 characters.
                     EXPECT_EQ(o.Label3->text(), second.right(30));
                     EXPECT_TRUE(preview_->PreviewLocked);
                     const QImage img = shown();
                     // The message stands at the top for this slide, so the middle pixel belongs
                     // to the blue picture.
                     EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2), qRgb(0, 0, 200));
                     EXPECT_EQ(preview_->Label1->caption(), QStringLiteral("second message"));
                     EXPECT_EQ(preview_->Label1->y(), 0);
                     // There are two pictures, and slide 1 is the last.
                     EXPECT_FALSE(image(o, 1)->isEnabled());
                     QTest::mouseClick(image(o, 0), Qt::LeftButton);
                 },
                 [&](frmOverlay& o) {
                     EXPECT_EQ(state_.CurSlide, 0);
                     EXPECT_EQ(selected(o), QStringLiteral("first message"));
                     ok(o);
                     EXPECT_FALSE(preview_->PreviewLocked);
                 }});
    EXPECT_NE(firstWindow, nullptr);
    EXPECT_TRUE(preview_->isVisible());
}

TEST_F(OverlayOptions, APictureThatCannotBeLoadedKeepsTheWindowForThatSlide) {
    colouredPicture("a.bmp", 100, 100, kRed);
    const QString broken = QDir(pictures_).filePath("b.bmp");
    // The name puts the file among the pictures, but its content is no image.
    tests::support::put(broken, "damaged");
    colouredPicture("c.bmp", 100, 100, qRgb(0, 0, 200));
    overlay(0, QStringLiteral("first"), QStringLiteral("Center"));
    overlay(1, QStringLiteral("second"), QStringLiteral("Center"));
    overlay(2, QStringLiteral("third"), QStringLiteral("Center"));
    // Two steps for three slides: the failed load keeps the same window open, so the first step
    // handles slides 0 and 1 and only the move to slide 2 opens the window again.
    withOptions({[&](frmOverlay& o) {
                     QTest::mouseClick(image(o, 1), Qt::LeftButton);
                     EXPECT_TRUE(o.isVisible());
                     // The slide number moves on even though its picture cannot be shown.
                     EXPECT_EQ(state_.CurSlide, 1);
                     EXPECT_EQ(o.Text1->toPlainText(), QStringLiteral("second"));
                     EXPECT_EQ(o.Label3->text(), broken.right(30));
                     // The loading text is still on the help line after the failed load.
                     EXPECT_EQ(helpLine(), QStringLiteral("LOADING IMAGE : ") + broken);
                     EXPECT_FALSE(preview_->Picture1->isVisible());
                     // "second" is selected, so the key replaces it. The result belongs in record
                     // 1; an edit still tied to the slide before would end up in record 0.
                     QTest::keyClicks(o.Text1, QStringLiteral("!"));
                     EXPECT_EQ(field(1, 0), QStringLiteral("!"));
                     EXPECT_EQ(field(0, 0), QStringLiteral("first"));
                     // A broken picture must not block the way to those after it.
                     ASSERT_TRUE(image(o, 1)->isEnabled());
                     QTest::mouseClick(image(o, 1), Qt::LeftButton);
                 },
                 [&](frmOverlay& o) {
                     EXPECT_EQ(state_.CurSlide, 2);
                     EXPECT_EQ(selected(o), QStringLiteral("third"));
                     EXPECT_TRUE(preview_->Picture1->isVisible());
                     ok(o);
                 }});
}

TEST_F(OverlayOptions, ShadowsSwitchHoldsForEverySlide) {
    colouredPicture("a.bmp", 600, 400, kRed);
    colouredPicture("b.bmp", 600, 400, kRed);
    state_.settings.OverlayShadows = QStringLiteral("True");
    overlay(0, QStringLiteral("one"), QStringLiteral("Center"));
    overlay(1, QStringLiteral("two"), QStringLiteral("Center"));
    withOptions({[this](frmOverlay& o) {
                     EXPECT_TRUE(o.chkShad->isChecked());
                     // Grey is the shadow's colour, so counting grey pixels tells whether shadows
                     // are drawn.
                     EXPECT_GT(count(shown(), shown().rect(), kGrey), 0);
                     QTest::mouseClick(o.chkShad, Qt::LeftButton, {}, QPoint(5, 5));
                     EXPECT_EQ(state_.settings.OverlayShadows, QStringLiteral("False"));
                     EXPECT_EQ(count(shown(), shown().rect(), kGrey), 0);
                     // The next slide opens without shadows, since the switch is one setting for
                     // the whole show and not a field of the slide's record.
                     QTest::mouseClick(image(o, 1), Qt::LeftButton);
                 },
                 [this](frmOverlay& o) {
                     EXPECT_FALSE(o.chkShad->isChecked());
                     EXPECT_EQ(preview_->Label1->caption(), QStringLiteral("two"));
                     EXPECT_EQ(count(shown(), shown().rect(), kGrey), 0);
                     QTest::mouseClick(o.chkShad, Qt::LeftButton, {}, QPoint(5, 5));
                     EXPECT_EQ(state_.settings.OverlayShadows, QStringLiteral("True"));
                     EXPECT_GT(count(shown(), shown().rect(), kGrey), 0);
                     ok(o);
                 }});
}

TEST_F(OverlayOptions, ColourDialogChangesTheColourCancelNothing) {
    colouredPicture("a.bmp", 600, 400, kRed);
    overlay(0, QStringLiteral("colour"), QStringLiteral("Center"));
    // The colour is stored as a decimal number with red in the lowest byte. 65280 is 0x00FF00,
    // green, and the blue chosen below comes back as 16711680, which is 0xFF0000.
    state_.tables.SlideOverlays.setField(0, 2, QStringLiteral("65280"));
    std::vector<QColor> offered;
    // The handler returns whatever this holds at the time of the call; an empty value means the
    // user pressed Cancel.
    std::optional<QColor> answer = QColor(0, 0, 255);
    platform::forms::setColorDialogHandler([&](const QColor& initial) {
        offered.push_back(initial);
        return answer;
    });
    withOptions({[&](frmOverlay& o) {
        QTest::mouseClick(o.cmdColor, Qt::LeftButton);
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0], QColor(0, 255, 0));
        EXPECT_EQ(field(0, 2), QStringLiteral("16711680"));
        EXPECT_EQ(preview_->Label1->foreColor(), qRgb(0, 0, 255));
        EXPECT_GT(count(shown(), preview_->Label1->geometry(), qRgb(0, 0, 255)), 0);
        answer.reset();
        const QImage before = shown();
        QTest::mouseClick(o.cmdColor, Qt::LeftButton);
        // The dialog starts from the colour just stored, not from the one the window opened with.
        EXPECT_EQ(offered.back(), QColor(0, 0, 255));
        EXPECT_EQ(field(0, 2), QStringLiteral("16711680"));
        // Compares the whole picture, so Cancel may not cause even a passing change to the
        // drawing.
        EXPECT_EQ(shown(), before);
        ok(o);
    }});
}

TEST_F(OverlayOptions, FontDialogKeepsNameAndSizeOnlyCancelKeepsThem) {
    colouredPicture("a.bmp", 600, 400, kRed);
    overlay(0, QStringLiteral("font"), QStringLiteral("Center"));
    std::vector<QFont> offered;
    // Empty means Cancel, as the handler reads it at each call.
    std::optional<QFont> answer;
    platform::forms::setFontDialogHandler([&](const QFont& initial) {
        offered.push_back(initial);
        return answer;
    });
    withOptions({[&](frmOverlay& o) {
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSizeF(30);
        // Bold and italic are chosen on purpose: the record has columns for name and size alone,
        // so the message must be drawn without them.
        chosen.setBold(true);
        chosen.setItalic(true);
        answer = chosen;
        const int heightBefore = preview_->Label1->height();
        QTest::mouseClick(o.cmdFont, Qt::LeftButton);
        ASSERT_EQ(offered.size(), 1u);
        // Arial at 20 points is what the record made by overlay() holds when no font is given.
        EXPECT_EQ(offered[0].family(), QStringLiteral("Arial"));
        EXPECT_EQ(offered[0].pointSizeF(), 20);
        EXPECT_EQ(field(0, 1), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(field(0, 3), QStringLiteral("30"));
        // The label grows with the size, from 20 to 30 points, which shows that the choice reached
        // the preview at once.
        EXPECT_GT(preview_->Label1->height(), heightBefore);
        EXPECT_FALSE(preview_->Label1->textFont().bold());
        EXPECT_FALSE(preview_->Label1->textFont().italic());
        answer.reset();
        QTest::mouseClick(o.cmdFont, Qt::LeftButton);
        EXPECT_EQ(offered.back().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(field(0, 1), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(field(0, 3), QStringLiteral("30"));
        ok(o);
    }});
}

// The real font dialog as the user sees it: it opens on the face the stored name is
// drawn with, and only a face the user picks replaces the stored name.
TEST_F(OverlayOptions, TheRealFontDialogKeepsTheStoredNameUnlessAnotherFaceIsPicked) {
    colouredPicture("a.bmp", 600, 400, kRed);
    // QFont::family() gives back the name that was asked for; QFontInfo gives the face the system
    // really uses for it.
    const QString drawnFace = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    // The test needs a system without Arial. Where it is installed, the stored and the drawn name
    // are equal and nothing could be told apart.
    ASSERT_NE(drawnFace, QStringLiteral("Arial")) << "Arial is a substitute here";
    // Picks out the size field as the line edit that is not read-only, since the dialog offers no
    // access to its parts. The result is null when there is none.
    const auto sizeBox = [](QFontDialog& d) {
        for (QLineEdit* e : d.findChildren<QLineEdit*>())
            if (!e->isReadOnly()) return e;
        return static_cast<QLineEdit*>(nullptr);
    };
    // Takes the first list in the dialog as the one with the families; value(0) gives null and not
    // a crash when there is no list.
    const auto familyList = [](QFontDialog& d) { return d.findChildren<QListView*>().value(0); };
    const struct {
        const char* name;
        std::function<void(QFontDialog&)> user;
        QString family;
        QString size;
    } rows[] = {
        {"Return, nothing touched", [](QFontDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, "Arial", "20"},
        {"only the size typed",
         [&](QFontDialog& d) {
             QLineEdit* size = sizeBox(d);
             ASSERT_NE(size, nullptr);
             QTest::mouseDClick(size, Qt::LeftButton);
             // The typed digits have to replace the old size, not be added to it.
             size->selectAll();
             QTest::keyClicks(size, "26");
             QTest::keyClick(size, Qt::Key_Return);
         },
         "Arial", "26"},
        {"another face clicked",
         [&](QFontDialog& d) {
             QListView* families = familyList(d);
             ASSERT_NE(families, nullptr);
             const QModelIndexList found = families->model()->match(
                 families->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("DejaVu Serif"), 1, Qt::MatchExactly);
             ASSERT_FALSE(found.isEmpty());
             // A row outside the visible part has a rectangle outside the viewport, and the click
             // would miss it.
             families->scrollTo(found[0]);
             QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualRect(found[0]).center());
             QTest::keyClick(&d, Qt::Key_Return);
         },
         "DejaVu Serif", "20"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Writes the record afresh, so each row starts from Arial at 20 and not from what the row
        // before chose.
        overlay(0, QStringLiteral("font"), QStringLiteral("Center"));
        QString openedOn;
        withOptions({[&](frmOverlay& o) {
            const bool seen = tests::support::whenModal<QFontDialog>(
                [&] { QTest::mouseClick(o.cmdFont, Qt::LeftButton); },
                [&](QFontDialog& d) {
                    openedOn = d.currentFont().family();
                    row.user(d);
                    // A failed ASSERT in a row's action leaves only that lambda. The dialog would
                    // then stay open and hold up the test for good.
                    if (d.isVisible()) d.reject();
                });
            EXPECT_TRUE(seen);
            ok(o);
        }});
        // The dialog has to show the substitute's name, yet the first two rows expect "Arial" in
        // the record: the name on show may not be written back unless the user picked it.
        EXPECT_EQ(openedOn, drawnFace) << "the dialog opens on the face the show draws with";
        EXPECT_EQ(field(0, 1), row.family);
        EXPECT_EQ(field(0, 3), row.size);
    }
}

TEST_F(OverlayOptions, OkAndEscCloseAndUnlockThePreview) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("bye"), QStringLiteral("Center"));
    struct Row {
        const char* how;
        std::function<void(frmOverlay&)> act;
        bool closes;
    };
    // Esc closes the window when the key is released. keyClick() sends press and release,
    // keyPress() the press alone, so the last row must find the window still open.
    const Row rows[] = {
        {"OK", [](frmOverlay& o) { QTest::mouseClick(o.cmdOk, Qt::LeftButton); }, true},
        {"Esc in the message", [](frmOverlay& o) { QTest::keyClick(o.Text1, Qt::Key_Escape); }, true},
        {"Esc on Font", [](frmOverlay& o) { QTest::keyClick(o.cmdFont, Qt::Key_Escape); }, true},
        {"Esc pressed, not released", [](frmOverlay& o) { QTest::keyPress(o.Text1, Qt::Key_Escape); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        frmOvlDisp& p = openPreview();
        bool closed = false;
        OnModal<frmOverlay> options({[&](frmOverlay& o) {
            // The lock is off after a double click, so it is set by hand; otherwise the check that
            // closing clears it would prove nothing.
            p.PreviewLocked = true;
            row.act(o);
            closed = !o.isVisible();
            // As long as the window stays open the lock has to hold.
            EXPECT_TRUE(closed || p.PreviewLocked);
            // The row that only presses Esc still needs a way out, or the double click below would
            // not return.
            if (o.isVisible()) ok(o);
        }});
        doubleClick(p.Picture1.get(), QPoint(5, 5));
        // Compared only here, after the window is gone; `closed` keeps what the row itself brought
        // about, before the OK that helps it out.
        EXPECT_EQ(closed, row.closes);
        EXPECT_FALSE(p.PreviewLocked);
        EXPECT_TRUE(p.isVisible()) << "the preview stays";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        preview_.reset();
    }
}

TEST_F(OverlayOptions, F1OpensTopic13FromThePreviewAndFromEveryControl) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("help"), QStringLiteral("Center"));
    frmOvlDisp& p = openPreview();
    QTest::keyClick(p.Picture1.get(), Qt::Key_F1);
    ASSERT_EQ(helps_.size(), 1u);
    EXPECT_EQ(helps_[0].context, 13);
    EXPECT_EQ(helps_[0].file, state_.HelpFile);
    // Declared outside the step because the number of controls is needed after the window has
    // closed. By then only the size is used, not the pointers.
    std::vector<QWidget*> controls;
    OnModal<frmOverlay> options({[&](frmOverlay& o) {
        controls = {o.Text1, (*o.cmdImage)[1], (*o.Option3D1)[0], o.cmdFont, o.cmdColor, o.cmdOk, o.chkShad};
        for (QWidget* w : controls) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_F1);
        }
        EXPECT_TRUE(o.isVisible());
        ok(o);
    }});
    doubleClick(p.Picture1.get(), QPoint(5, 5));
    // One call came from the preview, the others one from each control. A key handled both by the
    // control and by the window would give too many.
    ASSERT_EQ(helps_.size(), 1 + controls.size());
    for (std::size_t i = 1; i < helps_.size(); ++i) EXPECT_EQ(helps_[i].context, 13) << i;
}

}  // namespace
}  // namespace morlo::setup::testing
