// One slide at a time: ticks that fall due during a slide (its pause, its box, its
// transition, its sound) are dropped, and the user's key or movement during a
// transition or a sound ends the show at once; a skipped slide leaves a line on stderr.
#include "show_test_support.h"

#include "platform/sound/audio_device.h"
#include "platform/sound/wave_player.h"
#include "tests/platform/sound/disk_capture.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace morlo::show::testing;

namespace {

// What the process writes to stderr while it lives.
class StderrCapture {
public:
    StderrCapture() {
        EXPECT_TRUE(file_.open());
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QString text() {
        restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

class Busy : public ShowTest {
protected:
    // Every wait of the show sees a quarter second pass at each look at the clock.
    void fastClock(morlo::show::frmShow& show) {
        show.clock = [this] { return now_ += 0.25; };
    }
    void moveOnPicture(int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(show_->Picture1.get(), &move);
    }
    void later(int ms, std::function<void()> f) { QTimer::singleShot(ms, show_.get(), std::move(f)); }
    double now_ = 0;
};

TEST_F(Busy, ATickDuringASlideIsDroppedAndTheErrorPauseKeepsItsTwoSeconds) {
    for (const char* speed : {"1", "1e300"}) {
        SCOPED_TRACE(speed);
        state_.flags = {};  // as each start of a show finds them
        state_.settings.Playspeed = QString::fromLatin1(speed);
        auto& show = open();  // an empty directory: every slide says so and waits
        fastClock(show);
        std::vector<double> shownAt;
        QObject::connect(&show, &morlo::show::frmShow::slideShown, [&](int) { shownAt.push_back(now_); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownAt.size() >= 4; }, 10000));
        for (size_t k = 1; k < shownAt.size(); ++k) EXPECT_GE(shownAt[k] - shownAt[k - 1], 2.0) << k;
        EXPECT_TRUE(show.Timer2.isActive());
        EXPECT_EQ(show.Timer2.interval(), 1);
        QTest::keyClick(&show, Qt::Key_A);
        EXPECT_FALSE(show.isVisible());
        show_.reset();
    }
}

TEST_F(Busy, FastSlidesWithTransitionsNeverNest) {
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"}) picture(n, 120, 90);
    state_.settings.UseFX = QStringLiteral("True");
    // Slide Left, 2 ms a frame, 40 frames or so on any screen: far longer than a tick.
    for (int row : {0, 1, 2}) state_.tables.SlideTransitions.setRecord(row, {"1", "2000", "20", "False"});
    state_.settings.Playspeed = QStringLiteral("1");
    auto& show = open();
    std::vector<int> order;
    QObject::connect(&show, &morlo::show::frmShow::slideShown, [&](int i) { order.push_back(i); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 6; }, 20000));
    order.resize(6);
    // A slide started inside another one would finish first and break the order.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(visible(), composed());
}

TEST_F(Busy, ADamagedPictureGivesOneBoxAtATime) {
    QFile damaged(dir_.filePath("bad.bmp"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    const QString whole = picture("whole.bmp", 64, 64);
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    damaged.write(source.read(200));  // a header and a few rows of a 64 × 64 picture
    damaged.close();
    QFile::remove(whole);
    state_.settings.Playspeed = QStringLiteral("1");
    int openBoxes = 0, most = 0;
    boxes_.onOpen([&](const platform::forms::MessageRequest&) {
        most = std::max(most, ++openBoxes);
        QTest::qWait(50);  // the box is up; the show's events go on underneath
        --openBoxes;
    });
    auto& show = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes_.size() >= 3; }, 10000));
    EXPECT_EQ(most, 1);
    const QString first = boxes_.front().text;
    EXPECT_TRUE(first.contains(QStringLiteral("NOW  BLANKING  SCREEN"))) << first.toStdString();
    QTest::keyClick(&show, Qt::Key_A);
    EXPECT_FALSE(show.isVisible());
}

TEST_F(Busy, ASkippedSlideNamesItsFileAndCodeOnStderr) {
    picture("here.bmp", 8, 8, qRgb(1, 2, 3));
    const QString gone = picture("missing.bmp", 8, 8, qRgb(4, 5, 6));
    auto& show = open();
    fastClock(show);
    QFile::remove(gone);
    StderrCapture err;
    tick();
    tick();
    const QStringList lines = err.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The second tick's failure is counted, not written again.
    EXPECT_EQ(lines, QStringList{QStringLiteral("morlo: cannot show %1: No such file.").arg(gone)});
}

TEST_F(Busy, AKeyOrMovementDuringATransitionEndsItAtOnce) {
    struct Input {
        const char* what;
        std::function<void()> before;  // before the transition
        std::function<void()> during;
    };
    const Input inputs[] = {
        {"a key", [] {}, [this] { QTest::keyClick(show_.get(), Qt::Key_A); }},
        {"continued movement",
         [this] { moveOnPicture(20, 20); },  // uses up the grace second
         [this] { moveOnPicture(40, 45); }},
    };
    picture("a.bmp", 100, 80, qRgb(200, 0, 0));
    picture("b.bmp", 100, 80);
    state_.settings.UseFX = QStringLiteral("True");
    state_.tables.SlideTransitions.setRecord(0, {"", "", "", "False"});
    // Slide Left, one pixel a step at the slowest speed: a minute or more untouched.
    state_.tables.SlideTransitions.setRecord(1, {"1", "32767", "1", "False"});
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        state_.flags = {};
        auto& show = open();
        fastClock(show);
        tick();
        input.before();
        ASSERT_FALSE(state_.flags.ShowAborted);
        struct Flushes {
            DrawSurface dest;
            int count = 0;
        } flushes{show.visibleArea.handle()};
        draw_set_observer(
            [](void* c, const DrawOp* op) {
                auto* f = static_cast<Flushes*>(c);
                if (op->kind == DRAW_OP_FLUSH && op->dst == f->dest) ++f->count;
            },
            &flushes);
        int flushesAtInput = -1;
        later(200, [&] {
            flushesAtInput = flushes.count;
            input.during();
        });
        tick();
        draw_set_observer(nullptr, nullptr);
        ASSERT_GE(flushesAtInput, 1) << "the input came during the transition";
        EXPECT_LE(flushes.count - flushesAtInput, 1);
        EXPECT_LT(flushes.count, show.visibleArea.width() / 2);
        EXPECT_EQ(visible(), composed()) << "the final frame is exact";
        EXPECT_EQ(draw_interrupted(show.visibleArea.handle()), 0);
        EXPECT_TRUE(state_.flags.ShowAborted);
        EXPECT_FALSE(show.isVisible());
        show_.reset();
    }
}

TEST_F(Busy, AKeyDuringASlideSoundStopsItAndEndsTheShow) {
    picture("a.bmp", 8, 8, qRgb(1, 1, 1));
    QDir(dir_.path()).mkdir("waves");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(sound_test::fixture("long-1s.wav")), dir_.filePath("waves/long.wav")));
    state_.settings.UseSound = QStringLiteral("True");
    state_.settings.SoundRepeat = QStringLiteral("True");
    state_.settings.SoundPath = dir_.filePath("waves");
    platform::sound::setWaveBackendForTests(nullptr);
    sound_test::DiskCapture capture;
    auto& show = open();
    // The key comes 150 ms into the sound, however long the slide's picture took to
    // decode before it: the device opens with the sound.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &show, [&] {
        if (!platform::sound::openedAudio().open) return;
        poll.stop();
        later(150, [&] { QTest::keyClick(&show, Qt::Key_A); });
    });
    poll.start(5);
    tick();
    EXPECT_TRUE(state_.flags.ShowAborted);
    EXPECT_FALSE(show.isVisible());
    const auto heard = capture.finish();
    ASSERT_FALSE(heard.silent);
    EXPECT_LT(heard.length(), 0.6);
}

}  // namespace
