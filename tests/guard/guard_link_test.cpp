// The show's side of the guard: lines from the guard become the events a user would
// have caused, in the window a user would have reached; pings are answered and the
// show's own windows named.
#include "saver/guard/guard_link.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morlo::guard {
namespace {

// Stands in for the show window: remembers what reached it.
class Show : public QWidget {
public:
    // Without tracking, a widget is handed moves only while a button is down, and the tests move
    // the mouse with none held.
    Show() { setMouseTracking(true); }
    std::vector<int> keys;
    std::vector<QPointF> moves;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
    void mouseMoveEvent(QMouseEvent* e) override { moves.push_back(e->position()); }
};

// The test plays the guard by hand: it writes lines into pair_[0] and reads the answers there,
// while the link under test works on pair_[1].
class Link : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_), 0);
        show_.setGeometry(0, 0, 400, 300);
        show_.show();
        link_ = std::make_unique<GuardLink>(pair_[1]);
        link_->setShow(&show_);
    }
    void TearDown() override {
        // The link goes first, while the show it was given still exists and before the guard's end
        // closes, so no test ends with the link seeing a hang-up.
        link_.reset();
        ::close(pair_[0]);
    }

    void guardSays(const QByteArray& line) {
        // The newline ends the line for the reader; keyLine and mouseLine leave it out.
        const QByteArray whole = line + '\n';
        ASSERT_EQ(::write(pair_[0], whole.constData(), whole.size()), whole.size());
    }
    // One keystroke is two lines, built by the guard's own keyLine, so both the writing and the
    // reading side are exercised.
    void key(int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
        guardSays(keyLine(QKeyEvent(QEvent::KeyPress, key, m, text)));
        guardSays(keyLine(QKeyEvent(QEvent::KeyRelease, key, m, text)));
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons = Qt::NoButton) {
        // Qt names no button as the cause of a move. `buttons` is what is held after the event, so
        // a press passes LeftButton and a release passes none.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // One point serves as both the local and the screen place, which fits because the show's
        // geometry starts at 0, 0.
        guardSays(mouseLine(QMouseEvent(type, at, at, button, buttons, Qt::NoModifier), true));
    }
    // Everything the show has said so far.
    QByteArray showSaid() {
        // Waiting runs the event loop, which the link needs to read its lines and answer. The
        // reads that follow do not block and end when the socket is empty. What is read is gone,
        // so a second call returns only what was said after the first.
        QTest::qWait(50);
        QByteArray all;
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(pair_[0], buffer, sizeof buffer, MSG_DONTWAIT)) > 0) all.append(buffer, n);
        return all;
    }
    void settle() { QTest::qWait(100); }

    int pair_[2] = {-1, -1};
    Show show_;
    std::unique_ptr<GuardLink> link_;
};

TEST_F(Link, InputWaitsUntilTheShowListensThenReachesIt) {
    key(Qt::Key_Space, QStringLiteral(" "));
    settle();
    EXPECT_TRUE(show_.keys.empty());
    link_->showReady();
    settle();
    // One entry, not two: the release arrives as well, but Show records presses only.
    EXPECT_EQ(show_.keys, std::vector<int>{Qt::Key_Space});
}

TEST_F(Link, MovementReachesTheShowAtItsPlace) {
    link_->showReady();
    mouse(QEvent::MouseMove, {120, 80});
    mouse(QEvent::MouseMove, {130, 90});
    settle();
    // Comparing the whole list checks that both moves arrive, in order and not merged into one.
    EXPECT_EQ(show_.moves, (std::vector<QPointF>{{120, 80}, {130, 90}}));
}

TEST_F(Link, AModalPromptTakesTheKeysAndClicksAndShutsTheShowOut) {
    link_->showReady();
    QDialog prompt;
    prompt.setWindowModality(Qt::ApplicationModal);
    prompt.setGeometry(100, 100, 200, 100);
    auto* entry = new QLineEdit(&prompt);
    entry->setGeometry(10, 10, 180, 24);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &prompt);
    cancel->setGeometry(10, 50, 80, 30);
    const QSignalSpy clicked(cancel, &QPushButton::clicked);
    prompt.show();
    entry->setFocus();
    settle();
    EXPECT_TRUE(showSaid().contains("windows " + QByteArray::number(prompt.winId())));

    key(Qt::Key_S, QStringLiteral("S"), Qt::ShiftModifier);
    key(Qt::Key_E, QStringLiteral("e"));
    key(Qt::Key_X, QStringLiteral("x"));
    key(Qt::Key_Backspace, QString());
    // This place lies on the show and outside the prompt, which starts at 100, 100, so only the
    // modal window keeps it from the show.
    mouse(QEvent::MouseMove, {20, 20});
    settle();
    // S, e and x give "Sex", and the backspace, sent without any text, takes the x away again.
    EXPECT_EQ(entry->text(), QStringLiteral("Se"));
    EXPECT_TRUE(show_.keys.empty());
    EXPECT_TRUE(show_.moves.empty()) << "the show is behind a modal window";

    // The middle of Cancel, which spans 10 to 90 across and 50 to 80 down, turned into a screen
    // place because the lines carry those.
    const QPointF onCancel = prompt.mapToGlobal(QPointF(50, 65));
    mouse(QEvent::MouseButtonPress, onCancel, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onCancel);
    settle();
    EXPECT_EQ(clicked.count(), 1);
}

// A box of the start-up, before the show is ready for input: the guard hears the
// process from its first moment, the box is named and takes the keys, and the show's
// own input waits for it.
TEST_F(Link, BeforeTheShowIsReadyPingsAreAnsweredAndABoxTakesTheKeys) {
    EXPECT_TRUE(showSaid().startsWith("windows")) << "a line at once";
    guardSays("ping 7");
    EXPECT_TRUE(showSaid().contains("pong 7\n"));

    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setGeometry(100, 100, 200, 100);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    ok->setGeometry(10, 50, 80, 30);
    const QSignalSpy clicked(ok, &QPushButton::clicked);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    box.show();
    ok->setFocus();
    settle();
    EXPECT_TRUE(showSaid().contains("windows " + QByteArray::number(box.winId())));
    guardSays("ping 8");
    EXPECT_TRUE(showSaid().contains("pong 8\n"));
    key(Qt::Key_Return, QStringLiteral("\r"));
    settle();
    EXPECT_EQ(clicked.count(), 1);
    // Return pressed the button, and its click closed the box through accept.
    EXPECT_FALSE(box.isVisible());

    // With the box gone and showReady not yet called, a key has to wait again.
    key(Qt::Key_Space, QStringLiteral(" "));
    settle();
    EXPECT_TRUE(show_.keys.empty());
    link_->showReady();
    settle();
    // Only the space: the Return that the box took must not be replayed to the show.
    EXPECT_EQ(show_.keys, std::vector<int>{Qt::Key_Space});
}

TEST_F(Link, PingsAreAnsweredAndTheAcceptedPasswordIsReported) {
    link_->showReady();
    guardSays("ping 41");
    EXPECT_TRUE(showSaid().contains("pong 41\n"));
    link_->reportAccepted();
    EXPECT_TRUE(showSaid().contains("accepted\n"));
}

}  // namespace
}  // namespace morlo::guard
