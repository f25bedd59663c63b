// Message boxes: the real box answered by keys and clicks, its window form, its
// self-close in show mode, its line on stderr, and the seam that replaces it.
#include "platform/forms/message_box.h"
#include "platform/log/log.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform::forms;
using namespace std::chrono_literals;

namespace {

// Runs `act` on the real box once it is on screen; `seen` tells whether it came up.
void whenBoxIsUp(std::function<void(QMessageBox*)> act, bool& seen) {
    // MsgBox does not return until it is answered, so the action must be arranged before the call
    // and run from a timer inside the box's own event loop. `seen` is held by reference and must
    // outlive the box.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Stopped before `act` runs, because `act` may itself process events, as the wait in the
        // first test does; a running timer would then call it a second time.
        poll->stop();
        // The timer is still emitting its signal here, so it can only be deleted later.
        poll->deleteLater();
        seen = true;
        act(box);
    });
    poll->start(5);
}

// Everything written to stderr while `run` runs.
QByteArray stderrOf(const std::function<void()>& run) {
    // The descriptor itself is redirected, so output is caught whether it goes through stdio or
    // straight to the descriptor.
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    // Text buffered earlier goes to the real stderr first and does not end up in the capture.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    run();
    // What `run` left in the buffer must reach the file before the descriptor is switched back.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The duplicated descriptor shares its file position with the capture, which now stands at the
    // end of what was written.
    capture.seek(0);
    return capture.readAll();
}

class MessageBox : public ::testing::Test {
protected:
    // Show mode and its time-out hold for the whole process. Later tests count on finding the mode
    // off and the standard time-out in place.
    void TearDown() override {
        setShowMode(false);
        setShowModeTimeout(kShowModeBoxTimeout);
    }
};

struct UserCase {
    const char* name;
    Buttons buttons;
    int defaultButton;
    std::function<void(QMessageBox*)> act;
    Answer expected;
};

TEST_F(MessageBox, TheUserAnswersTheRealBoxWithKeysAndClicks) {
    const auto key = [](Qt::Key k) { return [k](QMessageBox* box) { QTest::keyClick(box, k); }; };
    const auto click = [](QMessageBox::StandardButton b) {
        return [b](QMessageBox* box) { QTest::mouseClick(box->button(b), Qt::LeftButton); };
    };
    // The default button is counted from 0, so 1 in a Yes/No box is No. Escape gives Cancel even
    // though Ok is the default there, so it is not just another Return.
    const UserCase cases[] = {
        {"ReturnOnOk", Buttons::Ok, 0, key(Qt::Key_Return), Answer::Ok},
        {"ReturnTakesTheDefaultNo", Buttons::YesNo, 1, key(Qt::Key_Return), Answer::No},
        {"ClickYes", Buttons::YesNo, 1, click(QMessageBox::Yes), Answer::Yes},
        {"EscapeIsCancel", Buttons::OkCancel, 0, key(Qt::Key_Escape), Answer::Cancel},
        {"ClickRetry", Buttons::RetryCancel, 1, click(QMessageBox::Retry), Answer::Retry},
    };
    // Outside show mode even a tiny time-out never answers for the user.
    setShowModeTimeout(1ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        whenBoxIsUp(
            [&](QMessageBox* box) {
                // Thirty times the time-out of 1 ms: a box that obeyed it outside show mode would
                // be gone by now.
                QTest::qWait(30);
                ASSERT_TRUE(box->isVisible());
                c.act(box);
            },
            seen);
        EXPECT_EQ(MsgBox("Question?", c.buttons, Icon::Question, kDefaultTitle, c.defaultButton), c.expected);
        EXPECT_TRUE(seen);
    }
}

TEST_F(MessageBox, HasATitleBarOnTopAndNoWindowButtons) {
    bool seen = false;
    Qt::WindowFlags flags;
    QString title;
    whenBoxIsUp(
        [&](QMessageBox* box) {
            // Copied out while the box exists; the checks run after MsgBox has returned.
            flags = box->windowFlags();
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        },
        seen);
    MsgBox("Text");
    ASSERT_TRUE(seen);
    // The call gave no title, so this is the default one.
    EXPECT_EQ(title, "SCRNSAVE:MORLO 2.11");
    // The window type is a value spread over several bits, so it is masked out and compared, not
    // tested as a flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Without this hint Qt adds its usual title bar buttons, and leaving out the flags checked
    // below would have no effect.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// The remove question about a 240-character name fits the screen, the name wrapped.
TEST_F(MessageBox, ALongNameIsWrappedInsideTheScreen) {
    const QString name = QString(240, QLatin1Char('n')) + QStringLiteral(".bmp");
    bool seen = false;
    QRect box;
    QString shownText;
    int lineHeight = 0;
    int labelHeight = 0;
    whenBoxIsUp(
        [&](QMessageBox* b) {
            box = b->frameGeometry();
            // This is the object name Qt gives the text label. If it were not found, the text
            // would stay empty and the last comparison would fail.
            auto* label = b->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shownText = label->text();
                lineHeight = label->fontMetrics().height();
                labelHeight = label->height();
            }
            QTest::keyClick(b, Qt::Key_Escape);
        },
        seen);
    MsgBox(QStringLiteral("Are you sure you want to remove \"") + name + QLatin1Char('"'), Buttons::YesNo,
           Icon::Question, QStringLiteral("Delete List Item"), 1);
    ASSERT_TRUE(seen);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box)) << "the box stays inside the screen";
    // The name has no blanks to break at, so a label at least two lines high shows that it was
    // broken inside.
    EXPECT_GE(labelHeight, 2 * lineHeight) << "the name is wrapped";
    // Zero-width spaces (U+200B) give the long name places to break. They are taken out before the
    // comparison, as they do not show.
    EXPECT_EQ(shownText.remove(QChar(0x200B)), QStringLiteral("Are you sure you want to remove \"") + name + "\"")
        << "the text itself is the same";
}

TEST_F(MessageBox, InShowModeEveryBoxTakesItsDefaultAnswerByItself) {
    struct Case {
        Buttons buttons;
        int defaultButton;
        Answer expected;
    };
    const Case cases[] = {
        {Buttons::Ok, 0, Answer::Ok},
        {Buttons::YesNo, 1, Answer::No},
        {Buttons::YesNoCancel, 0, Answer::Yes},
        {Buttons::OkCancel, 1, Answer::Cancel},
        {Buttons::RetryCancel, 7, Answer::Retry},  // no such button: the first is the default
    };
    // Should a box wait for a user after all, this one gives up on it.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the box waited for a user";
            // Closing the box lets MsgBox return, so the test fails with a message and does not
            // hang.
            box->done(0);
        }
    });
    // Five boxes of 20 ms each take about a tenth of a second, far below the guard's 5 seconds, so
    // it fires only if a box really waits.
    guard.start(5000);
    // The setters return the value they replace, so these lines also check the starting state:
    // show mode off and the standard time-out of 15 seconds.
    EXPECT_FALSE(setShowMode(true));
    EXPECT_EQ(setShowModeTimeout(20ms), kShowModeBoxTimeout);
    EXPECT_EQ(kShowModeBoxTimeout, 15s);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        EXPECT_EQ(MsgBox("Nobody is here", c.buttons, Icon::Exclamation, kDefaultTitle, c.defaultButton), c.expected);
    }
    EXPECT_TRUE(setShowMode(false));
}

TEST_F(MessageBox, InShowModeTheUserCanStillAnswerFirst) {
    setShowMode(true);
    bool seen = false;
    whenBoxIsUp([](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); }, seen);
    // The default is No, so Yes can only come from the click and not from the time-out.
    EXPECT_EQ(MsgBox("Sure?", Buttons::YesNo, Icon::Question, kDefaultTitle, 1), Answer::Yes);
    EXPECT_TRUE(seen);
}

TEST_F(MessageBox, SilentNoBoxComesUpAndOnlyTheLineRemains) {
    struct Case {
        Buttons buttons;
        int defaultButton;
        Answer expected;
    };
    const Case cases[] = {
        {Buttons::Ok, 0, Answer::Ok},
        {Buttons::YesNo, 1, Answer::No},
        {Buttons::OkCancel, 1, Answer::Cancel},
        {Buttons::RetryCancel, 7, Answer::Retry},  // no such button: the first is the default
    };
    bool handlerAsked = false;
    // The handler would answer Yes, which no case expects. Silent mode must therefore decide
    // before the handler is asked, and the flag confirms it.
    const auto previous = setMessageHandler([&](const MessageRequest&) {
        handlerAsked = true;
        return Answer::Yes;
    });
    // A box that came up after all is closed, and counts against the case.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a box came up";
            box->done(0);
        }
    });
    guard.start(5);
    EXPECT_FALSE(setSilent(true));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        // Starts as an answer no case expects, so a call that never assigned it would fail.
        Answer answer = Answer::Yes;
        const QByteArray written = stderrOf(
            [&] { answer = MsgBox("Nobody\rlooks", c.buttons, Icon::Exclamation, kDefaultTitle, c.defaultButton); });
        EXPECT_EQ(answer, c.expected);
        // The line break inside the text becomes a blank, which keeps each message on one line.
        EXPECT_EQ(written, "morlo: Nobody looks\n");
        // All four cases use the same text, and in silent mode a repeated line is held back and
        // counted. Without this reset the second case would write nothing.
        platform::log::endRepeats();  // each case a show of its own
    }
    EXPECT_TRUE(setSilent(false));
    setMessageHandler(previous);
    EXPECT_FALSE(handlerAsked);
}

// An unattended show meets the same failure at every slide: its box's line is
// written once, and the count when the show ends.
TEST(MessageLog, InAShowTheSameBoxIsOneLineThenCounted) {
    EXPECT_FALSE(setSilent(true));
    const QByteArray written = stderrOf([] {
        // The first of the three is written at once and the others are only counted. The text
        // about b.bmp differs, so it counts as a message of its own.
        for (int i = 0; i < 3; ++i) MsgBox("Out of memory.\n/p/a.bmp: Not enough memory to hold it.");
        MsgBox("Out of memory.\n/p/b.bmp: Not enough memory to hold it.");
        // The count is written here, within the capture. It covers all three boxes, the first
        // included; b.bmp came up once and gets no second line.
        platform::log::endRepeats();
    });
    EXPECT_TRUE(setSilent(false));
    EXPECT_EQ(written, "morlo: Out of memory. /p/a.bmp: Not enough memory to hold it.\n"
                       "morlo: Out of memory. /p/b.bmp: Not enough memory to hold it.\n"
                       "morlo: Out of memory. /p/a.bmp: Not enough memory to hold it. (3 times)\n");
    // Outside a show every box has its line.
    const QByteArray setup = stderrOf([] {
        // Outside silent mode a real box would wait for a user, so the handler answers in its
        // place.
        const auto previous = setMessageHandler([](const MessageRequest&) { return Answer::Ok; });
        MsgBox("Twice.");
        MsgBox("Twice.");
        setMessageHandler(previous);
    });
    EXPECT_EQ(setup, "morlo: Twice.\nmorlo: Twice.\n");
}

TEST(MessageLog, TheSeamAnswersAndTheLineIsStillWritten) {
    std::vector<MessageRequest> asked;
    // The handler refers to a local vector, so the previous one is put back before the test ends.
    const auto previous = setMessageHandler([&](const MessageRequest& r) {
        asked.push_back(r);
        return Answer::No;
    });
    Answer answer = Answer::Ok;
    const QByteArray written =
        stderrOf([&] { answer = MsgBox("Delete it?\r\rReally?", Buttons::YesNo, Icon::Question, "Title", 1); });
    setMessageHandler(previous);
    EXPECT_EQ(answer, Answer::No);
    ASSERT_EQ(asked.size(), 1u);
    // The handler gets the text with its line breaks untouched; only the line on stderr is
    // flattened, where the two breaks in a row become one blank.
    EXPECT_EQ(asked[0].text, "Delete it?\r\rReally?");
    EXPECT_EQ(asked[0].title, "Title");
    EXPECT_EQ(asked[0].buttons, Buttons::YesNo);
    EXPECT_EQ(asked[0].icon, Icon::Question);
    EXPECT_EQ(asked[0].defaultButton, 1);
    EXPECT_EQ(written, "morlo: Delete it? Really?\n");
}

}  // namespace
