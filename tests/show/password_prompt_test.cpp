// The password prompt between a protected show and the desktop.
#include "saver/core/password.h"
#include "saver/core/password_gate.h"
#include "saver/show/frm_get_pwd.h"
#include "show_test_support.h"
#include "tests/support/when_modal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>

using namespace morlo::show;
using namespace morlo::show::testing;

namespace {

// A key sent to a protected show opens a password prompt, and these tests check what the answers
// do to the show. SetUp turns protection on with the password Secret over a single plain picture.
// pressKeyAnswering sends the key and hands the open prompt to a callback, which types, presses
// and clicks as a user would. Once it is back, the tests read state_.flags and the show's
// visibility. A callback that wants to see a refusal has to wait in answered() first.
class Password : public ShowTest {
protected:
    void SetUp() override {
        ShowTest::SetUp();
        picture("a.bmp", 50, 50, qRgb(90, 10, 10));
        // The value -1 turns the prompt on; the word True does not, which the test with protection
        // off relies on.
        state_.settings.PwdEnabled = QStringLiteral("-1");
        state_.settings.Password = morlo::core::makePasswordHash(QStringLiteral("Secret"));
        // The gate is reached through process() and not owned by the fixture, so without this
        // reset what a wrong entry leaves in it could reach the next test.
        morlo::core::PasswordGate::process().reset();
    }
    // Presses a key on the show and answers the prompt it opens; false when none opened.
    bool pressKeyAnswering(const std::function<void(frmGetPwd&)>& answer) {
        return tests::support::whenModal<frmGetPwd>(
            [&] {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(show_.get(), &key);
            },
            answer);
    }
};

// Keys go to the prompt's window, as the window system delivers them; the prompt
// hands them to whichever control holds the focus.
void type(frmGetPwd& p, const QString& text) {
    // The text has to stay within Latin-1: toLatin1() gives 0 for other characters, which is no
    // key to press.
    for (const QChar c : text) QTest::keyClick(p.windowHandle(), c.toLatin1());
}

void press(frmGetPwd& p, Qt::Key key) { QTest::keyClick(p.windowHandle(), key); }

void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The check runs off the event loop; its answer comes a moment later.
bool answered(frmGetPwd& p) {
    // Call it only after a check has begun: while the label still has its opening text this
    // returns true at once. It returns false if the check takes over five seconds.
    return QTest::qWaitFor([&] { return p.lblMsg->text() != morlo::core::kCheckingPassword; }, 5000);
}

TEST_F(Password, TheRightPasswordEndsTheShow) {
    open();
    tick();
    const bool prompted = pressKeyAnswering([](frmGetPwd& p) {
        EXPECT_EQ(p.lblMsg->text(), QStringLiteral("Enter the password."));
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Password"));
        type(p, QStringLiteral("Secret"));
        EXPECT_EQ(p.txtPwd->displayText(), QStringLiteral("------"));
        press(p, Qt::Key_Return);
    });
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(state_.flags.PasswordAccepted);
    EXPECT_FALSE(show_->isVisible());
}

TEST_F(Password, RefusalsSendTheUserBackToTheShow) {
    struct Case {
        const char* name;
        std::function<void(frmGetPwd&)> answer;
    };
    const Case cases[] = {
        {"wrong, then Cancel",
         [](frmGetPwd& p) {
             // Differs from Secret only in the case of one letter, so a comparison that ignored
             // case would fail here.
             type(p, QStringLiteral("secret"));
             click(p.cmdOk);
             // The click itself sets this text, so it is read before answered() lets the event
             // loop run and the verdict replace it.
             EXPECT_EQ(p.lblMsg->text(), morlo::core::kCheckingPassword);
             EXPECT_TRUE(answered(p));
             EXPECT_EQ(p.lblMsg->text(), QStringLiteral("Wrong."));
             // A refusal leaves the prompt open with the entry intact and focused, so it takes
             // Cancel to get back to the show.
             EXPECT_EQ(p.txtPwd->text(), QStringLiteral("secret"));
             EXPECT_TRUE(p.txtPwd->hasFocus());
             EXPECT_TRUE(p.isVisible());
             click(p.cmdCancel);
         }},
        {"escape", [](frmGetPwd& p) { press(p, Qt::Key_Escape); }},
        {"time-out", [](frmGetPwd& p) {
             EXPECT_EQ(p.Timer1.interval(), 15000);
             EXPECT_TRUE(p.Timer1.isActive());
             // Calls the handler directly to spare the 15 seconds; the two checks before it show
             // the timer was running with that interval.
             p.Timer1_Timer();
         }},
    };
    open();
    tick();
    // The cases share one show, so each starts from what the one before left behind, and the flags
    // have to be back in place after every refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(pressKeyAnswering(c.answer));
        EXPECT_FALSE(state_.flags.PasswordAccepted);
        EXPECT_TRUE(show_->isVisible());
        EXPECT_FALSE(state_.flags.ShowAborted);
        EXPECT_FALSE(state_.flags.StopPause);
        EXPECT_TRUE(state_.flags.ShowActive);
        EXPECT_EQ(visible(), composed()) << "the slide is painted again";
    }
}

TEST_F(Password, NoPromptWhenProtectionIsOffOrTheShowNeverStarted) {
    state_.settings.PwdEnabled = QStringLiteral("True");
    open();
    EXPECT_FALSE(pressKeyAnswering([](frmGetPwd&) {}));
    EXPECT_FALSE(show_->isVisible());

    state_.settings.PwdEnabled = QStringLiteral("-1");
    // A show built without open() has not started. No answer is lined up for a prompt here, so
    // close() has to get by without one.
    show_ = std::make_unique<frmShow>(state_);
    EXPECT_FALSE(show_->ShowStarted);
    show_->close();
    EXPECT_FALSE(state_.flags.PasswordAccepted);
}

TEST_F(Password, AnEmptyPasswordAcceptsOnlyAnEmptyEntry) {
    state_.settings.Password.clear();
    open();
    pressKeyAnswering([](frmGetPwd& p) {
        type(p, QStringLiteral("x"));
        press(p, Qt::Key_Return);
        EXPECT_TRUE(answered(p));
        EXPECT_TRUE(p.isVisible());
        // Takes away the single x, so the next check sees an empty entry, the one that matches a
        // cleared setting.
        press(p, Qt::Key_Backspace);
        click(p.cmdOk);
    });
    EXPECT_FALSE(show_->isVisible());
}

}  // namespace

namespace {

// Typing goes on while a password is checked; Enter pressed meanwhile has the entry
// checked as it then stands, after the wait a wrong one earns.
TEST_F(Password, TheRightPasswordTypedWhileAWrongOneIsCheckedEndsTheShow) {
    open();
    tick();
    QElapsedTimer took;
    pressKeyAnswering([&](frmGetPwd& p) {
        type(p, QStringLiteral("secret"));
        press(p, Qt::Key_Return);
        took.start();
        // Six presses clear the six letters of the wrong entry. Nothing waits in between, so the
        // second Enter arrives while the first check is still running, as the label confirms.
        for (int i = 0; i < 6; ++i) press(p, Qt::Key_Backspace);
        type(p, QStringLiteral("Secret"));
        press(p, Qt::Key_Return);
        EXPECT_EQ(p.lblMsg->text(), morlo::core::kCheckingPassword);
    });
    EXPECT_TRUE(state_.flags.PasswordAccepted);
    EXPECT_GE(took.elapsed(), 1000) << "the wait a wrong password earns";
    EXPECT_FALSE(show_->isVisible());
}

// Whatever is clicked in the prompt, the next keys go on into the entry.
TEST_F(Password, AClickOnAButtonLeavesTheKeysToTheEntry) {
    open();
    tick();
    pressKeyAnswering([](frmGetPwd& p) {
        type(p, QStringLiteral("Sec"));
        // Pressed on Cancel but released 50 pixels outside it, so the button takes the mouse
        // without being clicked and the prompt stays open for the remaining letters.
        QTest::mousePress(p.cmdCancel, Qt::LeftButton);
        QTest::mouseMove(p.cmdCancel, QPoint(-50, -50));
        QTest::mouseRelease(p.cmdCancel, Qt::LeftButton, {}, QPoint(-50, -50));
        type(p, QStringLiteral("ret"));
        EXPECT_EQ(p.txtPwd->text(), QStringLiteral("Secret"));
        press(p, Qt::Key_Return);
    });
    EXPECT_TRUE(state_.flags.PasswordAccepted);
}

}  // namespace
