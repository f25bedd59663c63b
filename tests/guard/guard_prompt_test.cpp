// The guard's own prompt, typed at as the covers hand it the keys: the entry edits as
// a one-line entry does, and Enter checks it, the right password unlocking and a
// wrong one saying so.
#include "saver/core/password.h"
#include "saver/core/password_gate.h"
#include "saver/guard/guard_prompt.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace morlo::guard {
namespace {

// A key as the covers hand it on.
struct Key {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QEvent::Type type = QEvent::KeyPress;
};

Key press(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {key, text, modifiers};
}

std::vector<Key> typing(const QString& text) {
    std::vector<Key> keys;
    // The key code is left unknown, so a character can reach the entry only through the event's
    // text.
    for (const QChar c : text) keys.push_back(press(Qt::Key_unknown, QString(c)));
    return keys;
}

class Prompt : public ::testing::Test {
protected:
    void SetUp() override {
        // The gate belongs to the process and outlives each test, so tries left by an earlier test
        // are cleared before the next one starts.
        morlo::core::PasswordGate::process().reset();
        // The settings are filled in before the prompt is built from them; the password goes in as
        // a hash, as the check expects.
        state_.settings.Password = morlo::core::makePasswordHash(QStringLiteral("Secret"));
        state_.settings.PwdMessage2 = QStringLiteral("Wrong.");
        prompt_ = std::make_unique<GuardPrompt>(state_);
        prompt_->unlocked = [this] { unlocked_ = true; };
    }

    void type(const std::vector<Key>& keys) {
        for (const Key& k : keys) prompt_->type(QKeyEvent(k.type, k.key, k.modifiers, k.text));
    }

    // Declared before the prompt, so it is destroyed after it.
    morlo::core::AppState state_;
    std::unique_ptr<GuardPrompt> prompt_;
    bool unlocked_ = false;
};

TEST_F(Prompt, KeysEditTheEntryAsALineEntryDoes) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        QString typed;
        int cursor;
    };
    // Joins the parts into one run of keys, so a case reads in the order the keys are struck.
    auto keys = [](std::initializer_list<std::vector<Key>> parts) {
        std::vector<Key> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<Key> left{press(Qt::Key_Left)};
    const std::vector<Key> right{press(Qt::Key_Right)};
    // Backspace and Delete carry a control character as their text, which must edit the entry and
    // not be typed into it.
    const std::vector<Key> back{press(Qt::Key_Backspace, QStringLiteral("\b"))};
    const std::vector<Key> del{press(Qt::Key_Delete, QStringLiteral("\x7f"))};
    const std::vector<Key> home{press(Qt::Key_Home)};
    const std::vector<Key> end{press(Qt::Key_End)};
    // For "inserted at the cursor", "ac" leaves the cursor at 2, Left takes it to 1, and "b" goes
    // in there, giving "abc" with the cursor at 2. For "cursor kept within", the third Left finds
    // the cursor already at 0 and the third Right finds it at 2, the end of "ab".
    const Case cases[] = {
        {"typed", typing(QStringLiteral("Sec ret")), QStringLiteral("Sec ret"), 7},
        {"backspace", keys({typing(QStringLiteral("abc")), back}), QStringLiteral("ab"), 2},
        {"backspace at the start", keys({typing(QStringLiteral("ab")), home, back}), QStringLiteral("ab"), 0},
        {"inserted at the cursor", keys({typing(QStringLiteral("ac")), left, typing(QStringLiteral("b"))}),
         QStringLiteral("abc"), 2},
        {"delete after the cursor", keys({typing(QStringLiteral("abc")), home, del, end}), QStringLiteral("bc"), 2},
        {"delete at the end", keys({typing(QStringLiteral("ab")), del}), QStringLiteral("ab"), 2},
        {"cursor kept within", keys({typing(QStringLiteral("ab")), left, left, left, right, right, right}),
         QStringLiteral("ab"), 2},
        {"control keys and escape type nothing",
         keys({typing(QStringLiteral("ab")), {press(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier)},
               {press(Qt::Key_Escape, QStringLiteral("\x1b"))}, {press(Qt::Key_Shift)}, {press(Qt::Key_Tab, "\t")}}),
         QStringLiteral("ab"), 2},
        {"releases type nothing", {{Qt::Key_A, QStringLiteral("a"), Qt::NoModifier, QEvent::KeyRelease}},
         QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One prompt serves all the cases, so each must start from an empty entry with the cursor
        // at 0.
        prompt_->reset();
        type(c.keys);
        EXPECT_EQ(prompt_->typed(), c.typed);
        EXPECT_EQ(prompt_->cursor(), c.cursor);
    }
}

TEST_F(Prompt, EnterUnlocksOnlyWithTheRightPassword) {
    const QString first = prompt_->message();
    // Differs from the right password only in the case of its first letter.
    type(typing(QStringLiteral("secret")));
    type({press(Qt::Key_Return, QStringLiteral("\r"))});
    // The event loop runs while the answer is awaited, for five seconds at most, so the test does
    // not depend on how long the hash takes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompt_->message() == QStringLiteral("Wrong."); }, 5000));
    EXPECT_FALSE(unlocked_);
    // A reset clears the message about the wrong password as well as the entry.
    prompt_->reset();
    EXPECT_EQ(prompt_->message(), first);
    EXPECT_TRUE(prompt_->typed().isEmpty());
    type(typing(QStringLiteral("Secret")));
    // The keypad's Enter this time, after Return above: both keys must start the check.
    type({press(Qt::Key_Enter, QStringLiteral("\r"))});
    EXPECT_TRUE(QTest::qWaitFor([&] { return unlocked_; }, 5000));
}

// The prompt as drawn: where its caret stands, the one black line that reaches from
// the entry's top to its bottom (the dashes sit in the middle).
class Drawn : public Prompt {
protected:
    // Shows the prompt, grabs its pixels and returns the x of each column that is dark at both
    // heights looked at, 118 and 129. A dash in the middle of the entry does not reach both, so
    // only the caret counts.
    std::vector<int> caretColumns() {
        prompt_->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(prompt_.get()));
        QCoreApplication::processEvents();
        const QImage image = prompt_->screen()->grabWindow(prompt_->winId()).toImage();
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, kEntryTop + 6)) < 64 && qGray(image.pixel(x, kEntryBottom - 6)) < 64)
                columns.push_back(x);
        return columns;
    }

    // The entry's edges in the prompt's window, in pixels. They repeat the prompt's own layout and
    // have to change with it.
    static constexpr int kEntryLeft = 14;
    static constexpr int kEntryRight = 345;
    static constexpr int kEntryTop = 112;
    static constexpr int kEntryBottom = 135;
};

// However long the typed password, the caret stays in sight inside the entry, as in a
// line entry that scrolls.
TEST_F(Drawn, TheCaretStaysInsideTheEntryHoweverLongThePassword) {
    struct Case {
        const char* what;
        int typed;
        bool home;
        int caretFrom, caretTo;
    };
    // With nothing typed, the caret must stand within 15 to 22, just inside the left edge; after
    // 120 characters within 333 to 344, just inside the right one. Home must scroll the long entry
    // back, so its range is that of the empty entry.
    const Case cases[] = {
        {"none typed", 0, false, kEntryLeft + 1, kEntryLeft + 8},
        {"short", 5, false, kEntryLeft + 8, kEntryLeft + 80},
        {"longer than the entry", 120, false, kEntryRight - 12, kEntryRight - 1},
        {"longer, the caret at the start", 120, true, kEntryLeft + 1, kEntryLeft + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt_->reset();
        type(typing(QString(c.typed, QLatin1Char('x'))));
        if (c.home) type({press(Qt::Key_Home)});
        const std::vector<int> caret = caretColumns();
        // Stops here when no column was found, since front and back of an empty list are
        // undefined.
        ASSERT_FALSE(caret.empty()) << "no caret in sight";
        // The caret may be several columns wide, so its first column is held to the left bound and
        // its last to the right.
        EXPECT_GE(caret.front(), c.caretFrom);
        EXPECT_LE(caret.back(), c.caretTo);
    }
}

}  // namespace
}  // namespace morlo::guard
