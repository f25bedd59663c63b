// Pictures decode off the event loop: the show hears a key while a slow picture
// decodes, and ends without waiting for it; ticks falling due meanwhile are dropped;
// in Sequential and Playlist order the next picture is decoded ahead, the first one
// while the window comes up. The decoder is set up before the window comes up.
#include "show_test_support.h"

#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace morlo::show::testing;
using platform::pictures::LoadRequest;
using platform::pictures::LoadResult;

namespace {

class Decoding : public ShowTest {
protected:
    // The loader the show's decoder uses, noting each file it is asked for.
    void recordLoads(morlo::show::frmShow& show) {
        show.decoder.loader = [this](const QString& path, const LoadRequest& request) {
            {
                const std::lock_guard lock(mutex_);
                asked_ << QFileInfo(path).fileName();
            }
            return morlo::show::frmOS::load(path, request);
        };
    }
    QStringList asked() {
        const std::lock_guard lock(mutex_);
        return asked_;
    }

    std::mutex mutex_;
    QStringList asked_;
};

TEST_F(Decoding, AKeyWhileAPictureDecodesEndsTheShowAtOnce) {
    picture("a.bmp", 40, 30, qRgb(250, 0, 0));
    state_.settings.Playspeed = QStringLiteral("100");
    std::atomic<int> decodings{0};
    std::atomic<bool> running{false}, toldToStop{false};
    int shown = 0;
    auto& show = open([&](morlo::show::frmShow& show) {
        // A decoder that takes as long as it is let: five seconds, or until told to stop.
        show.decoder.loader = [&](const QString& path, const LoadRequest& request) {
            ++decodings;
            running = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!request.cancel->load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            toldToStop = request.cancel->load();
            LoadResult result = morlo::show::frmOS::load(path, request);
            running = false;
            return result;
        };
        QObject::connect(&show, &morlo::show::frmShow::slideShown, [&](int) { ++shown; });
    });
    // The key comes while the first picture decodes, after ticks of 100 ms fell due.
    int decodingsAtKey = -1;
    bool runningAtKey = false;
    QTimer::singleShot(450, &show, [&] {
        decodingsAtKey = decodings;
        runningAtKey = running;
        QTest::keyClick(&show, Qt::Key_A);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !show.isVisible(); }, 3000));
    EXPECT_TRUE(runningAtKey);
    EXPECT_EQ(decodingsAtKey, 1);  // the ticks meanwhile were dropped
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toldToStop.load(); }, 1000));
    show_.reset();  // waits for the thread it dropped
    EXPECT_FALSE(running);
}

TEST_F(Decoding, SequentialAndPlaylistOrderDecodeTheNextPictureAhead) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) picture(name, 40, 30, qRgb(0, 200, 0));
    for (const char* type : {"Seq", "Lst"}) {
        SCOPED_TRACE(type);
        state_.settings.ShowType = QString::fromLatin1(type);
        state_.tables.PlayList = morlo::core::SlideTable(2);
        for (int i = 0; i < 3; ++i)
            state_.tables.PlayList.setRecord(i, {state_.AppDir, QStringLiteral("%1.bmp").arg(QChar('a' + i))});
        state_.ValidCount = 3;
        auto& show = open([this](morlo::show::frmShow& show) { recordLoads(show); });
        show.Timer2.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked().size() == 1; }, 2000));
        EXPECT_EQ(asked(), QStringList{"a.bmp"}) << "the first picture decodes before the first tick";
        tick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked().size() == 2; }, 2000));
        EXPECT_EQ(asked(), (QStringList{"a.bmp", "b.bmp"}));
        tick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked().size() == 3; }, 2000));
        // b came from the decoding ahead; c is the next one ahead.
        EXPECT_EQ(asked(), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
        show_.reset();
        asked_.clear();
    }
}

TEST_F(Decoding, RandomOrderDecodesOnlyThePictureItShows) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) picture(name, 40, 30, qRgb(0, 0, 200));
    state_.settings.ShowType = QStringLiteral("Ran");
    auto& show = open([this](morlo::show::frmShow& show) {
        show.pick = [](int, int) { return 2; };
        recordLoads(show);
    });
    show.Timer2.stop();
    tick();
    QTest::qWait(100);
    EXPECT_EQ(asked(), QStringList{"c.bmp"});
}

}  // namespace
