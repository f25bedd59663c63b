/*
 * Sets up and clears away what a show test needs: default settings in memory, a wave backend that
 * only records, an MCI hook that answers with an empty string, picture files and the show window.
 * SetUp writes over the settings, so a test changes them afterwards and only then calls open().
 * The wave hook writes into the fixture's own list, so TearDown ends the show first and removes
 * both hooks after it.
 */
#include "show_test_support.h"

#include "platform/sound/mci_wnd.h"
#include "platform/sound/wave_player.h"

#include <QApplication>
#include <QTest>

namespace morlo::show::testing {

// Gives each pixel its own colour as long as x and y stay below 4096: red and green hold the low
// bytes, blue the two high parts. For example (300, 5) gives red 44, green 5, blue 16.
QRgb patternPixel(int x, int y) { return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256); }

void ShowTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    auto& s = state_.settings;
    state_.AppDir = dir_.path() + QLatin1Char('/');
    s.GFileDir = state_.AppDir;
    s.ShowType = QStringLiteral("Seq");
    s.Playspeed = QStringLiteral("5000");
    s.PwdEnabled = QStringLiteral("0");
    s.PwdMessage1 = QStringLiteral("Enter the password.");
    s.PwdMessage2 = QStringLiteral("Wrong.");
    for (QString* yesNo : {&s.UseOverlay, &s.OverlayShadows, &s.UseSound, &s.SoundRepeat, &s.UseMidi, &s.MidiRepeat,
                           &s.UseFX, &s.ShowThumbs})
        *yesNo = QStringLiteral("False");
    s.SoundPath = state_.AppDir;
    s.MidiPath = state_.AppDir;
    platform::sound::setWaveBackendForTests([this](const char* name, unsigned flags) {
        // A null name is stored as an empty path, which is how the tests recognise a stop request.
        waves_.push_back({name ? QString::fromUtf8(name) : QString(), flags});
        return true;
    });
    platform::sound::setMciRecorderForTests(
        [](const platform::sound::MciWnd&, const QString&, const QString&) { return QString(); });
}

void ShowTest::TearDown() {
    if (show_) {
        show_->hide();
        show_.reset();
    }
    platform::sound::setWaveBackendForTests(nullptr);
    platform::sound::setMciRecorderForTests(nullptr);
}

QString ShowTest::picture(const QString& name, int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, colour ? colour : patternPixel(x, y));
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(img.save(path, "BMP"));
    return path;
}

frmShow& ShowTest::open(const std::function<void(frmShow&)>& before) {
    show_ = std::make_unique<frmShow>(state_);
    if (before) before(*show_);
    show_->show();
    // Waits up to two seconds for the first activation. A timeout is recorded as a failure, but
    // the window is still returned.
    EXPECT_TRUE(QTest::qWaitFor([this] { return show_->ShowStarted; }, 2000));
    return *show_;
}

}  // namespace morlo::show::testing
