// The password dialog and the prompt's messages dialog, typed and clicked: which boxes
// open when, the old password checked on leaving its box (not on the way to Cancel or
// Message), setting, changing and removing the password, the two messages, their help
// texts, and the whole path from the setup window's Set button to the settings file.
#include "saver/setup/frm_pwd_msg.h"
#include "saver/setup/frm_set_pwd.h"
#include "setup_fixture.h"

#include "platform/forms/panel_3d.h"
#include "saver/core/password.h"
#include "saver/core/settings.h"
#include "saver/core/wayland_session.h"
#include "tests/support/files.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace morlo::setup::testing {
namespace {

using platform::forms::Buttons;
using platform::forms::Icon;

// Types and clicks through frmSetPwd, which sets, changes or removes the password, and frmPwdMsg,
// which edits the prompt's two messages. The fixtures build each dialog directly on state_ with a
// callback that puts help texts into status_; the tests then compare the settings, the message
// boxes collected in boxes_ and the focus. One test instead goes through the setup window and
// reads the password back from the settings file. These texts must equal the dialog's to the
// letter, since boxes are recognised by them.
const QString kNotCorrect = QStringLiteral("That is not correct.\n\nTry Again.  You did write it down, didn't you.");
const QString kNoMatch = QStringLiteral("The retype value does not match the first value.\nTry again.");
const QString kOld = QStringLiteral("Secret");

// An empty settings.Password means that no password is set; otherwise it holds a hash. That
// decides which boxes the next dialog opens, so tests call setPassword before openPwd.
class Password : public SetupTest {
protected:
    void setPassword(const QString& plain) { state_.settings.Password = morlo::core::makePasswordHash(plain); }

    frmSetPwd& openPwd() {
        // The assignment destroys the dialog of an earlier call, so a reference returned by that
        // call must not be used afterwards.
        pwd_ = std::make_unique<frmSetPwd>(state_, [this](const QString& t) { status_ = t; });
        pwd_->show();
        // type and key depend on the focus, which is dependable only once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(pwd_.get()));
        return *pwd_;
    }

    // What a user types goes to the control that has the focus.
    static QWidget* focused() { return QApplication::focusWidget(); }
    // The focus is looked up once for the whole text, whereas key looks it up again at each call.
    static void type(const QString& text) { QTest::keyClicks(focused(), text); }
    static void key(Qt::Key k) { QTest::keyClick(focused(), k); }

    // Counts one kind of box only; tests that must rule out others also compare boxes_ itself.
    int notCorrectBoxes() const {
        int n = 0;
        for (const auto& b : boxes_) n += b.text == kNotCorrect;
        return n;
    }

    // The stored form is a salted hash that cannot be compared as text, so a password is checked
    // by trying it.
    bool matches(const QString& typed) const { return morlo::core::PasswordMatches(state_, typed); }

    // Declared before pwd_ and so destroyed after it: a help text sent while the dialog is being
    // destroyed still has a place to go.
    QString status_;
    std::unique_ptr<frmSetPwd> pwd_;
};

TEST_F(Password, WithoutOneOnlyNewAndRetypeAreOpenAndOkWaitsForTheFirstCharacter) {
    frmSetPwd& d = openPwd();
    EXPECT_FALSE(d.lblPwdOld->isEnabled());
    EXPECT_FALSE(d.txtPwdOld->isEnabled());
    EXPECT_TRUE(d.txtPwdNew->isEnabled());
    EXPECT_TRUE(d.txtPwdRetype->isEnabled());
    EXPECT_FALSE(d.cmdOk->isEnabled());
    // With Old disabled, New is the first box that can take the focus.
    EXPECT_EQ(focused(), d.txtPwdNew);
    key(Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "Enter does nothing while OK is disabled";

    type("a!c");
    EXPECT_TRUE(d.cmdOk->isEnabled());
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), d.txtPwdRetype);
    type("a!c");
    key(Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(state_.settings.Password.startsWith("$argon2id$")) << "kept only in the salted form";
    // "!" is outside the hash's base64 alphabet, so a random salt cannot contain it.
    EXPECT_FALSE(state_.settings.Password.contains("a!c"));
    EXPECT_TRUE(matches("a!c"));
    // Differs only in case, which must be enough to refuse it.
    EXPECT_FALSE(matches("A!C"));
    EXPECT_TRUE(boxes_.empty());
}

// In a Wayland session the dialog says, as it opens, that the password needs an X
// session; in an X session it says nothing.
TEST_F(Password, InAWaylandSessionTheDialogSaysThePasswordNeedsX) {
    // The environment belongs to the whole process, so the value is kept for the tests that
    // follow.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    // Taken away so that the two rounds differ in WAYLAND_DISPLAY alone.
    qunsetenv("XDG_SESSION_TYPE");
    for (const bool onWayland : {true, false}) {
        SCOPED_TRACE(onWayland);
        if (onWayland)
            qputenv("WAYLAND_DISPLAY", "wayland-0");
        else
            qunsetenv("WAYLAND_DISPLAY");
        boxes_.clear();
        openPwd();
        // Runs the event loop so that a box shown after opening can arrive; in the X round it
        // gives an unwanted one time to appear.
        QTest::qWait(50);
        EXPECT_EQ(boxes_.texts(), onWayland ? QStringList{morlo::core::kPasswordNeedsXMessage} : QStringList{});
        pwd_.reset();
    }
    // If the variable was not set before, nothing is left to do, as the last round has already
    // unset it.
    if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
}

// The Old box takes what New took: a long password can be confirmed, changed and removed.
TEST_F(Password, TheBoxesShowDashesAndALongPasswordCanBeRemoved) {
    const QString longOne = QStringLiteral("correct horse battery staple");
    setPassword(longOne);
    frmSetPwd& d = openPwd();
    for (QLineEdit* box : {d.txtPwdOld, d.txtPwdNew, d.txtPwdRetype}) EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    // If Old took fewer characters than New, a long password could be set but never confirmed
    // again.
    EXPECT_EQ(d.txtPwdOld->maxLength(), d.txtPwdNew->maxLength());
    EXPECT_EQ(d.txtPwdNew->maxLength(), d.txtPwdRetype->maxLength());
    EXPECT_GT(d.txtPwdNew->maxLength(), 1000);
    type(longOne);
    // One dash for each of the 28 characters, so the length shows but the text does not.
    EXPECT_EQ(d.txtPwdOld->displayText(), QString(longOne.size(), QLatin1Char('-')));
    key(Qt::Key_Tab);
    EXPECT_EQ(notCorrectBoxes(), 0);
    EXPECT_EQ(focused(), d.txtPwdNew);
    // With Old verified and both new boxes empty, Enter on New means removing the password.
    key(Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(state_.settings.Password.isEmpty()) << "the long password is removed";
}

// One way of leaving the Old box and what must follow. When passwordRemoved is false, the test
// also requires that the old password still matches.
struct LeaveRow {
    const char* name;
    QString old;                                  // typed into Old
    std::function<void(frmSetPwd&)> leave;        // how the user goes on
    bool complains;                               // "That is not correct." shown, once
    bool stillOpen;
    bool passwordRemoved;
};

TEST_F(Password, TheOldPasswordIsCheckedWhenItsBoxIsLeftOrOkPressed) {
    const auto enter = [](frmSetPwd&) { key(Qt::Key_Return); };
    const auto tab = [](frmSetPwd&) { key(Qt::Key_Tab); };
    const auto clickOk = [](frmSetPwd& d) { QTest::mouseClick(d.cmdOk, Qt::LeftButton); };
    const auto clickCancel = [](frmSetPwd& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); };
    const auto clickNew = [](frmSetPwd& d) { QTest::mouseClick(d.txtPwdNew, Qt::LeftButton); };
    const auto escape = [](frmSetPwd&) { key(Qt::Key_Escape); };
    // The wrong entries are near misses: other case, a last letter missing ("Secre"), an inner
    // letter missing ("Secrt"). An empty Old counts as wrong too. Cancel and Esc with a wrong
    // entry close without a complaint, and a right entry with nothing new removes the password
    // unless the user only moves on with Tab.
    const LeaveRow rows[] = {
        {"Enter at once", "", enter, true, true, false},
        {"wrong case, Tab", "SECRET", tab, true, true, false},
        {"wrong case, Enter", "secret", enter, true, true, false},
        {"wrong, mouse into New", "Secre", clickNew, true, true, false},
        {"wrong, OK clicked", "Secrt", clickOk, true, true, false},
        {"wrong, Cancel clicked", "nope", clickCancel, false, false, false},
        {"wrong, Esc", "nope", escape, false, false, false},
        {"right, Tab", kOld, tab, false, true, false},
        {"right, nothing new, Enter", kOld, enter, false, false, true},
        {"right, nothing new, OK clicked", kOld, clickOk, false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Set again for every row, since some rows remove it.
        setPassword(kOld);
        boxes_.clear();
        frmSetPwd& d = openPwd();
        EXPECT_TRUE(d.txtPwdOld->isEnabled());
        EXPECT_FALSE(d.txtPwdNew->isEnabled());
        EXPECT_FALSE(d.txtPwdRetype->isEnabled());
        EXPECT_EQ(focused(), d.txtPwdOld);
        // An empty text sends no keys, so in the first row New must still be locked afterwards.
        type(r.old);
        EXPECT_EQ(d.txtPwdNew->isEnabled(), !r.old.isEmpty()) << "text in Old opens New and Retype";
        r.leave(d);
        // Exactly one box, even where a click on OK both leaves the Old box and asks for the
        // check.
        EXPECT_EQ(notCorrectBoxes(), r.complains ? 1 : 0);
        EXPECT_EQ(boxes_.size(), r.complains ? 1u : 0u);
        if (r.complains) {
            EXPECT_EQ(boxes_.front().title, "Change Password");
            EXPECT_EQ(boxes_.front().icon, Icon::Critical);
            EXPECT_EQ(boxes_.front().buttons, Buttons::Ok);
            // After a complaint the dialog is back where it started: Old empty and focused, New
            // and Retype locked because Old has no text.
            EXPECT_EQ(d.txtPwdOld->text(), "");
            EXPECT_EQ(focused(), d.txtPwdOld);
            EXPECT_FALSE(d.txtPwdNew->isEnabled());
            EXPECT_FALSE(d.txtPwdRetype->isEnabled());
        }
        EXPECT_EQ(d.isVisible(), r.stillOpen);
        if (r.passwordRemoved)
            EXPECT_TRUE(state_.settings.Password.isEmpty());
        else
            EXPECT_TRUE(matches(kOld)) << "the password is unchanged";
        // Ends the row's dialog here, so the next row changes the password and clears boxes_ with
        // no window open.
        pwd_.reset();
    }
}

TEST_F(Password, AWrongOldOnTheWayToMessageShowsNothingAndTheMessagesOpen) {
    setPassword(kOld);
    frmSetPwd& d = openPwd();
    type("wrong");
    // Esc closes the messages dialog, which lets the click on Command1 return.
    const bool opened = whenModal<frmPwdMsg>([&] { QTest::mouseClick(d.Command1, Qt::LeftButton); },
                                             [](frmPwdMsg& m) { QTest::keyClick(m.Text1, Qt::Key_Escape); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(d.isVisible());
}

TEST_F(Password, ARightOldAndTwoEqualNewOnesChangeItADifferentRetypeKeepsTheWindowOpen) {
    setPassword(kOld);
    frmSetPwd& d = openPwd();
    type(kOld);
    key(Qt::Key_Tab);
    type("first");
    key(Qt::Key_Tab);
    // The same letters as "first" in another order and of equal length, so only a comparison of
    // the texts finds the difference.
    type("frist");
    key(Qt::Key_Return);
    // Fatal, because the next lines read boxes_[0].
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, kNoMatch);
    EXPECT_EQ(boxes_[0].title, platform::forms::kDefaultTitle);
    EXPECT_EQ(boxes_[0].icon, Icon::Critical);
    EXPECT_TRUE(d.isVisible());
    // Both new boxes are emptied, as neither entry is known to be the intended one; the focus on
    // New lets the user type the pair again at once.
    EXPECT_EQ(d.txtPwdNew->text(), "");
    EXPECT_EQ(d.txtPwdRetype->text(), "");
    EXPECT_EQ(d.txtPwdOld->text(), kOld) << "the old password stays verified";
    EXPECT_EQ(focused(), d.txtPwdNew);
    EXPECT_TRUE(matches(kOld));

    // Old is not typed a second time, so this attempt succeeds only if the first check still
    // counts.
    type("second");
    key(Qt::Key_Tab);
    type("second");
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(matches("second"));
    EXPECT_FALSE(matches(kOld));
    // Still the one box from the mismatch: the second attempt raised none.
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(Password, NineCharactersSetCanBeChangedLater) {
    frmSetPwd& first = openPwd();
    type("abcdefghi");
    key(Qt::Key_Tab);
    type("abcdefghi");
    key(Qt::Key_Return);
    EXPECT_FALSE(first.isVisible());
    EXPECT_TRUE(matches("abcdefghi"));

    // Destroys the dialog behind `first`, which must not be used from here on.
    frmSetPwd& again = openPwd();
    type("abcdefghi");
    // All nine characters must arrive: a box that cut the entry short would make the right
    // password look wrong.
    EXPECT_EQ(again.txtPwdOld->text(), "abcdefghi");
    key(Qt::Key_Tab);
    type("tenletters");
    key(Qt::Key_Tab);
    type("tenletters");
    key(Qt::Key_Return);
    EXPECT_EQ(notCorrectBoxes(), 0);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(matches("tenletters"));
}

TEST_F(Password, ReturningFromTheMessagesLocksNewAndRetypeAgain) {
    // Opens the messages, leaves them with Cancel and waits until the password dialog is active
    // again, because the checks that follow read the focus.
    const auto viaMessages = [this](frmSetPwd& d) {
        EXPECT_TRUE(whenModal<frmPwdMsg>([&] { QTest::mouseClick(d.Command1, Qt::LeftButton); },
                                         [](frmPwdMsg& m) { QTest::mouseClick(m.Command3D2, Qt::LeftButton); }));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    };
    {
        SCOPED_TRACE("password set");
        setPassword(kOld);
        frmSetPwd& d = openPwd();
        type(kOld);
        key(Qt::Key_Tab);
        type("new");
        key(Qt::Key_Tab);
        type("new");
        // Old was verified and both new boxes were filled; the detour must undo all of that, so
        // Old has to be confirmed again.
        viaMessages(d);
        EXPECT_EQ(d.txtPwdNew->text(), "");
        EXPECT_EQ(d.txtPwdRetype->text(), "");
        EXPECT_FALSE(d.txtPwdNew->isEnabled());
        EXPECT_FALSE(d.txtPwdRetype->isEnabled());
        EXPECT_EQ(focused(), d.txtPwdOld);
        EXPECT_TRUE(boxes_.empty());
    }
    {
        SCOPED_TRACE("no password");
        // Without a password, Old is not used, and the detour shows in the OK button instead.
        state_.settings.Password.clear();
        frmSetPwd& d = openPwd();
        type("x");
        ASSERT_TRUE(d.cmdOk->isEnabled());
        viaMessages(d);
        EXPECT_FALSE(d.cmdOk->isEnabled()) << "until New is edited again";
        EXPECT_EQ(focused(), d.txtPwdNew);
        // The new character goes to New, which has the focus, and that edit enables OK again.
        type("y");
        EXPECT_TRUE(d.cmdOk->isEnabled());
    }
}

// How a test reaches a control: by Tab from the keyboard or by moving the pointer over it. Both
// can send a help text.
enum class By { Focus, Mouse };

TEST_F(Password, HelpTextsGoToTheStatusLineWithoutSuffix) {
    const QString caseNote = "  NOTE : PASSWORDS ARE CASE SENSITIVE!";
    const struct {
        const char* name;
        std::function<QWidget*(frmSetPwd&)> control;
        By by;
        // "" means that the control clears the line, "before" that it sends nothing and the
        // earlier text stays.
        QString text;
    } rows[] = {
        {"OK focus", [](frmSetPwd& d) { return d.cmdOk; }, By::Focus,
         "Verify new password and return to setup screen." + caseNote},
        {"OK mouse", [](frmSetPwd& d) { return d.cmdOk; }, By::Mouse,
         "Verify new password and return to setup screen." + caseNote},
        {"Cancel focus", [](frmSetPwd& d) { return d.cmdCancel; }, By::Focus,
         "Don't save new password and return to setup screen."},
        {"Message mouse", [](frmSetPwd& d) { return d.Command1; }, By::Mouse, "Set password protection messages."},
        {"boxes' group mouse", [](frmSetPwd& d) { return d.Panel3D1; }, By::Mouse,
         "Set or change your password." + caseNote},
        {"background mouse", [](frmSetPwd& d) { return d.Panel3D2; }, By::Mouse, ""},
        {"Retype focus: none", [](frmSetPwd& d) { return d.txtPwdRetype; }, By::Focus, "before"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        frmSetPwd& d = openPwd();
        // OK is disabled until New has text, and Tab skips disabled controls, so without this the
        // OK row would never reach its button.
        type("x");
        // Set after opening and typing, so that help texts sent by those steps do not count.
        status_ = "before";
        QWidget* control = r.control(d);
        // The Tab loop also stops at Command1, so a control that cannot be reached fails the
        // assertion instead of looping forever.
        if (r.by == By::Focus) {
            while (focused() != control && focused() != d.Command1) key(Qt::Key_Tab);
            ASSERT_EQ(focused(), control);
        } else {
            QTest::mouseMove(control, QPoint(2, 2));
        }
        EXPECT_EQ(status_, r.text);
        pwd_.reset();
    }
}

TEST_F(Password, SetInTheSetupWindowReachesTheSettingsFileOnlyInItsSaltedForm) {
    state_.settings.PwdEnabled = "-1";
    frmSetup& setup = open();
    QString status;
    const bool opened = whenModal<frmSetPwd>([&] { click(setup.cmdSetPwd); }, [&](frmSetPwd& d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        // The keys go to named boxes here and do not depend on which control has the focus.
        QTest::keyClicks(d.txtPwdNew, "Tiger7");
        QTest::keyClick(d.txtPwdNew, Qt::Key_Tab);
        QTest::keyClicks(d.txtPwdRetype, "Tiger7");
        // Tab goes from Retype to OK and then to Cancel, whose help text is read from Label4 while
        // the dialog is still open. Backtab returns to OK, so that Return there accepts the
        // password.
        QTest::keyClick(d.txtPwdRetype, Qt::Key_Tab);
        QTest::keyClick(d.cmdOk, Qt::Key_Tab);
        status = setup.Label4->text();
        QTest::keyClick(d.cmdCancel, Qt::Key_Backtab);
        QTest::keyClick(d.cmdOk, Qt::Key_Return);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(status, "Don't save new password and return to setup screen.");
    // The dialog's OK has only changed the state in memory; the file is read after the setup
    // window's own OK.
    click(setup.cmdOK);
    const QByteArray ini = tests::support::contents(state_.AppDir + "morlo.ini");
    EXPECT_FALSE(ini.contains("Tiger7"));
    // A fresh state that shares only the folder, so whatever matches below must have come from the
    // file.
    morlo::core::AppState reread;
    reread.AppDir = state_.AppDir;
    morlo::core::LoadSettings(reread);
    EXPECT_TRUE(morlo::core::PasswordMatches(reread, "Tiger7"));
    EXPECT_TRUE(reread.settings.Password.startsWith("$argon2id$"));
}

// Starts every test with two known messages, so an unwanted change shows as a different text. They
// are written after the base SetUp, which therefore cannot overwrite them.
class Messages : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        state_.settings.PwdMessage1 = "First?";
        state_.settings.PwdMessage2 = "Wrong!";
    }

    frmPwdMsg& openMsg() {
        // Replaces and destroys an earlier dialog, which lets a test open one for each row.
        msg_ = std::make_unique<frmPwdMsg>(state_, [this](const QString& t) { status_ = t; });
        msg_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(msg_.get()));
        return *msg_;
    }

    QString status_;
    std::unique_ptr<frmPwdMsg> msg_;
};

TEST_F(Messages, OkStoresBothTextsEachLineBreakOneBlank) {
    frmPwdMsg& m = openMsg();
    EXPECT_EQ(m.Text1->toPlainText(), "First?");
    EXPECT_EQ(m.Text2->toPlainText(), "Wrong!");
    m.Text1->setFocus();
    // Selects the whole text, so that the typing replaces "First?" instead of adding to it.
    QTest::keyClick(m.Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(m.Text1, "Who goes");
    QTest::keyClick(m.Text1, Qt::Key_Return);
    QTest::keyClicks(m.Text1, "there?");
    EXPECT_EQ(m.Text1->toPlainText(), "Who goes\nthere?") << "Enter makes a new line in the box";
    QTest::keyClick(m.Text1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), m.Text2) << "Tab moves on";
    // Moves the caret behind "Wrong!", so that the next text is appended.
    QTest::keyClick(m.Text2, Qt::Key_End);
    QTest::keyClicks(m.Text2, "  Go.");
    QTest::keyClick(m.Text2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), m.Command3D1);
    QTest::keyClick(m.Command3D1, Qt::Key_Return);
    EXPECT_FALSE(m.isVisible());
    // The line break between "goes" and "there?" is stored as one blank.
    EXPECT_EQ(state_.settings.PwdMessage1, "Who goes there?");
    // Two typed blanks stay two: only line breaks are converted.
    EXPECT_EQ(state_.settings.PwdMessage2, "Wrong!  Go.");

    // Saving and loading into a second state shows that the text also survives the settings file.
    ASSERT_EQ(morlo::core::SaveSettings(state_), platform::errors::Code::None);
    morlo::core::AppState reread;
    reread.AppDir = state_.AppDir;
    morlo::core::LoadSettings(reread);
    EXPECT_EQ(reread.settings.PwdMessage1, "Who goes there?") << "what the prompt showed is what comes back";
}

TEST_F(Messages, EscFromAnyControlAndCancelSaveNothing) {
    const struct {
        const char* name;
        std::function<void(frmPwdMsg&)> close;
    } rows[] = {
        {"Esc in Text1", [](frmPwdMsg& m) { QTest::keyClick(m.Text1, Qt::Key_Escape); }},
        {"Esc in Text2", [](frmPwdMsg& m) { QTest::keyClick(m.Text2, Qt::Key_Escape); }},
        {"Esc on OK", [](frmPwdMsg& m) { QTest::keyClick(m.Command3D1, Qt::Key_Escape); }},
        {"Cancel clicked", [](frmPwdMsg& m) { QTest::mouseClick(m.Command3D2, Qt::LeftButton); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        frmPwdMsg& m = openMsg();
        // Both boxes are changed first, so that a dialog that saved on any of these ways out would
        // be caught.
        QTest::keyClicks(m.Text1, "changed");
        QTest::keyClicks(m.Text2, "changed");
        r.close(m);
        EXPECT_FALSE(m.isVisible());
        EXPECT_EQ(m.result(), QDialog::Rejected);
        EXPECT_EQ(state_.settings.PwdMessage1, "First?");
        EXPECT_EQ(state_.settings.PwdMessage2, "Wrong!");
    }
}

TEST_F(Messages, HelpTextsOnFocusAndMouse) {
    frmPwdMsg& m = openMsg();
    // The rows hold pointers into the one dialog opened above, so it must stay open through the
    // whole loop.
    const struct {
        const char* name;
        QWidget* control;
        By by;
        QString text;
    } rows[] = {
        {"Text1 focus", m.Text1, By::Focus,
         "If password protection is enabled, this text will be displayed when the \"Get Password\" box first "
         "appears."},
        {"Text2 mouse", m.Text2->viewport(), By::Mouse,
         "If password protection is enabled, this text will be displayed when the user types an incorrect "
         "password."},
        {"OK mouse", m.Command3D1, By::Mouse, "Save messages and return to set password screem."},
        {"Cancel focus", m.Command3D2, By::Focus, "Don't save messages and return to set password screen."},
        {"background mouse", m.Panel3D3, By::Mouse, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        status_ = "before";
        if (r.by == By::Focus) {
            m.Text1->setFocus();
            // setFocus may itself send Text1's help, so the marker is written again before the
            // keys that count.
            status_ = "before";
            while (QApplication::focusWidget() != r.control && QApplication::focusWidget() != m.Command3D2)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Text1 already has the focus, so the loop pressed no key and no help was sent after
            // the marker. Going back one control and forward again makes the focus arrive anew.
            if (r.control == m.Text1) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            // Command3D2 ends the Tab loop, so a control that was passed over is reported here.
            ASSERT_EQ(QApplication::focusWidget(), r.control);
        } else {
            QTest::mouseMove(r.control, QPoint(2, 2));
        }
        EXPECT_EQ(status_, r.text);
    }
}

}  // namespace
}  // namespace morlo::setup::testing
