// The guard's lines: what the guard writes for a key or the mouse comes back as the
// same input on the show's side; a line cut short or garbled carries nothing. What
// the program hands the guard it turns into comes back whole, or not at all.
#include "saver/guard/handover.h"
#include "saver/guard/protocol.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace morlo::guard {
namespace {

TEST(Protocol, KeysComeBackAsTheyWereWithTheirText) {
    // The last case holds a percent sign, a line break, a space and letters outside ASCII: the
    // characters a format of words on one line can carry only when they are escaped.
    const QKeyEvent keys[] = {
        {QEvent::KeyPress, Qt::Key_S, Qt::ShiftModifier, QStringLiteral("S")},
        {QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")},
        {QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true},
        {QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString()},
        {QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("é%\n ü")},
    };
    for (const QKeyEvent& k : keys) {
        const QByteArray line = keyLine(k);
        SCOPED_TRACE(line.toStdString());
        // A raw line break in the text would end the line early and leave its rest to be read as
        // another line.
        EXPECT_FALSE(line.contains('\n'));
        const auto in = inputOf(line);
        ASSERT_TRUE(in.has_value());
        EXPECT_EQ(in->kind, k.type() == QEvent::KeyPress ? InputKind::KeyPress : InputKind::KeyRelease);
        EXPECT_EQ(in->key, k.key());
        EXPECT_EQ(in->modifiers, int(k.modifiers()));
        EXPECT_EQ(in->repeat, k.isAutoRepeat());
        EXPECT_EQ(in->text, k.text());
    }
}

TEST(Protocol, TheMouseComesBackWithItsScreenPlacesAndButtons) {
    struct Case {
        QEvent::Type type;
        bool onShow;
        InputKind kind;
    };
    const Case cases[] = {{QEvent::MouseMove, true, InputKind::MouseMove},
                          {QEvent::MouseButtonPress, false, InputKind::MousePress},
                          {QEvent::MouseButtonRelease, true, InputKind::MouseRelease}};
    for (const Case& c : cases) {
        // The local and the screen place lie 640 apart across, 12.5 and 652.5, so a mix-up of the
        // two shows. The halves check that places are not rounded to whole pixels.
        const QMouseEvent e(c.type, QPointF(12.5, 7), QPointF(652.5, 7), Qt::LeftButton,
                            c.type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ControlModifier);
        const auto in = inputOf(mouseLine(e, c.onShow));
        ASSERT_TRUE(in.has_value());
        EXPECT_EQ(in->kind, c.kind);
        EXPECT_EQ(in->onShow, c.onShow);
        EXPECT_EQ(in->local, QPointF(12.5, 7));
        EXPECT_EQ(in->global, QPointF(652.5, 7));
        EXPECT_EQ(in->button, int(Qt::LeftButton));
        // Taken from the event, as it differs by case: the left button for the press, none for the
        // move and the release.
        EXPECT_EQ(in->buttons, int(e.buttons()));
        EXPECT_EQ(in->modifiers, int(Qt::ControlModifier));
    }
}

TEST(Protocol, ALineCutShortOrGarbledCarriesNoInput) {
    const QByteArray whole = mouseLine(
        QMouseEvent(QEvent::MouseMove, QPointF(1, 2), QPointF(1, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier),
        true);
    // Most of these spoil one thing in a line: a word missing, an unknown kind or place, a letter
    // where a number belongs, a repeat mark of 2, something after the end. The last three are
    // other kinds of line, which carry no input.
    const char* bad[] = {
        "", "key", "key press", "key press 32 0 0", "key hit 32 0 0 %20", "key press x 0 0 %20",
        "key press 32 0 2 %20", "mouse move show 1 2 1 2 0 0", "mouse move there 1 2 1 2 0 0 0 ",
        "mouse jump show 1 2 1 2 0 0 0 ", "mouse move show a 2 1 2 0 0 0 ", "mouse move show 1 2 1 2 0 0 0 9",
        "ping 1", "accepted", "windows 1 2",
    };
    for (const char* b : bad) EXPECT_FALSE(inputOf(b).has_value()) << b;
    // Tries each shorter beginning, from the empty line to the one lacking only its last byte, so
    // a line cut inside its last number cannot pass as a smaller number.
    for (qsizetype n = 0; n < whole.size(); ++n) EXPECT_FALSE(inputOf(whole.left(n)).has_value()) << n;
    // The uncut line is read, so the refusals above come from the cutting alone.
    EXPECT_TRUE(inputOf(whole).has_value());
}

TEST(Protocol, WindowsListsOnlyWholeIds) {
    // An empty list is an answer of its own, distinct from no value, which stands for a line that
    // cannot be read.
    EXPECT_EQ(windowsOf(windowsLine({})), std::vector<quint32>{});
    // 4294967295 is the largest 32-bit id. One more, in the list below, must be refused and not
    // wrap round to 0.
    EXPECT_EQ(windowsOf(windowsLine({7, 4294967295u})), (std::vector<quint32>{7, 4294967295u}));
    for (const char* bad : {"windows 0", "windows x", "windows 4294967296", "windows -1", "window 3", "windows  3"})
        EXPECT_FALSE(windowsOf(bad).has_value()) << bad;
}

TEST(Handover, EveryFieldComesBackAsItWas) {
    // The second case checks that empty fields keep their places. The third holds the literal text
    // "%0A", which must come back as those three characters and not as a line break, so percent
    // signs need escaping too.
    const Handover cases[] = {
        {QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$abc$def"), QStringLiteral("Wrong!"),
         QStringLiteral("/run/user/1000/morlo-1.lock"), QStringLiteral("/run/user/1000/morlo-1.socket")},
        {QString(), QString(), QString(), QString()},
        {QStringLiteral("a\nb%0A c"), QStringLiteral("é ü\r\n%%"), QStringLiteral("/tmp/with space/x.lock"),
         QStringLiteral("/tmp/ünï.socket")},
    };
    for (const Handover& h : cases) {
        const QByteArray text = handoverText(h);
        SCOPED_TRACE(text.toStdString());
        // One line break for each of the four fields, whatever they contain: breaks inside a field
        // are escaped, and an empty field still has its line.
        EXPECT_EQ(text.count('\n'), 4);
        const auto back = handoverOf(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->password, h.password);
        EXPECT_EQ(back->wrongMessage, h.wrongMessage);
        EXPECT_EQ(back->lockPath, h.lockPath);
        EXPECT_EQ(back->serverPath, h.serverPath);
    }
}

TEST(Handover, ATextCutShortOrLongerIsNone) {
    const QByteArray whole = handoverText({QStringLiteral("p"), QStringLiteral("m"), QStringLiteral("l"), QStringLiteral("s")});
    // In turn: nothing at all, the last line break missing, only the first field, a fifth line,
    // and three lines where four are due. The missing break matters because without it the last
    // field could have been cut.
    for (const QByteArray& text : {QByteArray(), whole.chopped(1), whole.left(whole.indexOf('\n') + 1),
                                   whole + "more\n", QByteArray("p\nm\nl\n")})
        EXPECT_FALSE(handoverOf(text).has_value()) << text.toStdString();
}

}  // namespace
}  // namespace morlo::guard
