// HEIC and AVIF through the helper process: the real morlo-heif round trip at the
// sizes asked for, its own checks of what it is sent, and a helper that crashes,
// hangs or answers wrongly, each a failure code and never a crash; a decode cancelled
// mid-way kills and reaps its helper at once.
#include "picture_test_support.h"
#include "platform/pictures/heif/heif_child.h"
#include "platform/pictures/heif/heif_wire.h"
#include "platform/pictures/heif_decoder.h"
#include "platform/pictures/picture_loader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace platform::pictures {
namespace {

using errors::Code;
using namespace std::chrono_literals;

// Exercises the HEIF decoder across its process boundary. The size tests encode pictures with
// heif-enc and decode them through the real helper, skipping when that tool is absent; another
// test speaks the wire protocol to the real helper itself; the failure and cancel tests use the
// fake helper, steered by environment variables that it inherits and that are therefore set before
// the decode starts.
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kWhite = qRgb(255, 255, 255);

// Four different corner colours make a flip, a rotation or swapped channels visible in the corner
// probes.
QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kWhite));
    return image;
}

bool near(QRgb a, QRgb b) {
    // Lossy coding shifts colours, so each channel may be off by up to 39. The four quadrant
    // colours differ by 255 in at least one channel and cannot be confused.
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

// Encodes by running the external heif-enc on a PNG in a temporary directory. The result is read
// into memory before the directory is deleted on return. Empty bytes mean that the tool is missing
// or left no readable output, which callers check for.
QByteArray heifOf(const QImage& image, bool avif) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    if (tool.isEmpty()) return {};
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png");
    const QString out = dir.filePath("out.heif");
    image.save(in);
    QStringList args{QStringLiteral("-q"), QStringLiteral("90"), in, QStringLiteral("-o"), out};
    if (avif) args.prepend(QStringLiteral("-A"));
    QProcess::execute(tool, args);
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

ByteView viewOf(const QByteArray& bytes) { return ByteView(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

DecodeRequest sized(QSize size) {
    DecodeRequest request;
    // An invalid QSize leaves the callback unset, and the picture then comes at its own size. The
    // size is captured by value because the callback outlives this call.
    if (size.isValid()) request.size = [size](QSize) { return size; };
    return request;
}

TEST(HeifHelper, DecodesUprightAtTheSizeAskedFor) {
    const QImage picture = quadrants(64, 32);
    for (const bool avif : {false, true}) {
        const QByteArray file = heifOf(picture, avif);
        if (file.isEmpty()) GTEST_SKIP() << "heif-enc is not installed";
        // In turn: the picture's own size, a quarter, double, and 40 by 90, which does not keep
        // the proportions and must still be met exactly.
        for (const QSize size : {QSize(), QSize(16, 8), QSize(128, 64), QSize(40, 90)}) {
            SCOPED_TRACE(::testing::Message() << (avif ? "avif " : "heic ") << size.width() << "x" << size.height());
            const Decoded decoded = decodeHeif(viewOf(file), sized(size));
            ASSERT_FALSE(decoded.failure);
            const QSize expected = size.isValid() ? size : QSize(64, 32);
            ASSERT_EQ(decoded.image.size(), expected);
            EXPECT_EQ(decoded.image.format(), QImage::Format_RGB32);
            const int w = expected.width(), h = expected.height();
            // Probes sit an eighth in from each corner, away from the borders between quadrants
            // where scaling blends colours: at 16 by 8 they are columns 2 and 13, rows 1 and 6.
            EXPECT_TRUE(near(decoded.image.pixel(w / 8, h / 8), kRed));
            EXPECT_TRUE(near(decoded.image.pixel(w - 1 - w / 8, h / 8), kGreen));
            EXPECT_TRUE(near(decoded.image.pixel(w / 8, h - 1 - h / 8), kBlue));
            EXPECT_TRUE(near(decoded.image.pixel(w - 1 - w / 8, h - 1 - h / 8), kWhite));
        }
    }
}

TEST(HeifHelper, ReducingAveragesTheAreaCovered) {
    QImage stripes(64, 64, QImage::Format_RGB32);
    // Columns alternate black and white, so at 64 to 8 each result pixel covers four of each and
    // averages about 128. Picking single source pixels would give values near 0 or 255.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) stripes.setPixel(x, y, x % 2 ? kWhite : qRgb(0, 0, 0));
    const QByteArray file = heifOf(stripes, false);
    if (file.isEmpty()) GTEST_SKIP() << "heif-enc is not installed";
    const Decoded decoded = decodeHeif(viewOf(file), sized(QSize(8, 8)));
    ASSERT_FALSE(decoded.failure);
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(qGreen(decoded.image.pixel(x, 4)), 128, 30) << x;
}

// The real helper, spoken to directly, checks what the program sends it.
TEST(HeifHelper, TheHelperRefusesWhatItMustNotTake) {
    const QByteArray valid = heifOf(quadrants(16, 16), false);
    struct Case {
        const char* name;
        std::uint64_t length;  // as announced
        QByteArray file;
        std::uint32_t width, height;  // asked for once the file is read
        heif::Status expected;
    };
    // These two need no encoder and run everywhere. The first announces a length over the bound
    // but sends no file bytes, so the refusal has to come from the length alone.
    std::vector<Case> cases{
        {"a file longer than the bound", heif::kMaxFileBytes + 1, {}, 0, 0, heif::Status::TooLarge},
        {"bytes that are no HEIF", 12, QByteArray("not a heif!!"), 0, 0, heif::Status::Damaged}};
    if (!valid.isEmpty()) {
        cases.push_back({"a size of nothing", std::uint64_t(valid.size()), valid, 0, 0, heif::Status::TooLarge});
        cases.push_back({"a side past the bound", std::uint64_t(valid.size()), valid, 20000, 1, heif::Status::TooLarge});
        // 16384 by 16384 makes 268,435,456 pixels.
        cases.push_back({"more pixels than the bound", std::uint64_t(valid.size()), valid, 16384, 16384,
                         heif::Status::TooLarge});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto child = heif::Child::start(heif::helperPath(), 0);
        ASSERT_TRUE(child);
        heif::Channel channel(child->fd(), heif::Channel::Clock::now() + 10s, nullptr);
        unsigned char length[8];
        heif::putU64(length, c.length);
        ASSERT_TRUE(channel.send(length, sizeof length));
        // The result is left unchecked, since a helper that has already refused may stop reading;
        // the header it answers with decides the case.
        channel.send(reinterpret_cast<const unsigned char*>(c.file.constData()), std::size_t(c.file.size()));
        unsigned char bytes[heif::kHeaderBytes];
        ASSERT_TRUE(channel.receive(bytes, sizeof bytes));
        auto header = heif::readHeader(bytes);
        ASSERT_TRUE(header);
        // Ok here only means that the file was accepted. The size is sent next, and the second
        // header then carries the verdict; for a file refused outright the first header is already
        // final.
        if (header->status == heif::Status::Ok) {
            unsigned char wanted[heif::kSizeBytes];
            heif::putU32(wanted, c.width);
            heif::putU32(wanted + 4, c.height);
            ASSERT_TRUE(channel.send(wanted, sizeof wanted));
            ASSERT_TRUE(channel.receive(bytes, sizeof bytes));
            header = heif::readHeader(bytes);
            ASSERT_TRUE(header);
        }
        EXPECT_EQ(header->status, c.expected);
        // After a refusal the helper must close its end without sending anything more.
        EXPECT_TRUE(channel.atEnd());
    }
}

TEST(HeifHelper, AHelperThatFailsGivesAFailureCode) {
    struct Case {
        const char* mode;
        errors::Failure expected;
    };
    using errors::Failure;
    // Crashes, timeouts and malformed answers all count as a damaged picture. Only a helper that
    // says the picture is too large, or announces huge dimensions, gives PictureTooLarge.
    const Case cases[] = {{"crash", Failure::DamagedPicture},        {"hang", Failure::DamagedPicture},
                          {"hang-later", Failure::DamagedPicture},   {"silent", Failure::DamagedPicture},
                          {"garbage", Failure::DamagedPicture},      {"short-header", Failure::DamagedPicture},
                          {"refuses", Failure::PictureTooLarge},     {"huge", Failure::PictureTooLarge},
                          {"wrong-size", Failure::DamagedPicture},   {"short-pixels", Failure::DamagedPicture},
                          {"long-pixels", Failure::DamagedPicture}};
    const QByteArray file("any bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setenv("FAKE_HEIF_MODE", c.mode, 1);
        // The fake never looks at the file's content, so any bytes do. The 500 ms limit is what
        // ends the two hanging modes.
        const Decoded decoded = decodeHeif(viewOf(file), sized(QSize(6, 3)), {FAKE_HEIF, 500ms});
        ASSERT_TRUE(decoded.failure);
        EXPECT_EQ(*decoded.failure, c.expected);
    }
    // The same stand-in, well behaved, is believed.
    setenv("FAKE_HEIF_MODE", "", 1);
    // A longer limit than above, so that a slow machine does not fail the good case. The fake
    // announces 4 by 2 but is asked for 6 by 3, and (5, 2) is the last pixel of that.
    const Decoded decoded = decodeHeif(viewOf(file), sized(QSize(6, 3)), {FAKE_HEIF, 5s});
    ASSERT_FALSE(decoded.failure);
    EXPECT_EQ(decoded.image.size(), QSize(6, 3));
    EXPECT_EQ(decoded.image.pixel(5, 2), kGreen);
    unsetenv("FAKE_HEIF_MODE");
}

TEST(HeifHelper, AMissingHelperIsAMissingPart) {
    // With no program at that path the failure is LibraryMissing, kept apart from a damaged
    // picture.
    const Decoded decoded = decodeHeif(viewOf(QByteArray("x")), {}, {"/nonexistent/morlo-heif"});
    ASSERT_TRUE(decoded.failure);
    EXPECT_EQ(*decoded.failure, errors::Failure::LibraryMissing);
}

TEST(HeifHelper, CancellingKillsAndReapsTheHelperAtOnce) {
    QTemporaryDir dir;
    const QByteArray pidFile = QFile::encodeName(dir.filePath("pid"));
    setenv("FAKE_HEIF_MODE", "hang", 1);
    setenv("FAKE_HEIF_PID", pidFile.constData(), 1);
    std::atomic<bool> cancel{false};
    DecodeRequest request = sized(QSize(6, 3));
    request.cancel = &cancel;
    std::optional<Decoded> decoded;
    // The 60-second limit is far beyond the 2 seconds allowed below, so only the cancel flag can
    // end the decode in time. decoded is written by this thread and read only after join.
    std::thread decoding([&] { decoded = decodeHeif(viewOf(QByteArray("x")), request, {FAKE_HEIF, 60s}); });
    QFile file(QString::fromLocal8Bit(pidFile));
    const auto started = std::chrono::steady_clock::now();
    // Waits for content and not just for the file, because the fake's fopen creates it empty
    // before the id is written. Gives up after 10 seconds.
    while (!(file.exists() && file.size() > 0) && std::chrono::steady_clock::now() - started < 10s)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    const auto cancelled = std::chrono::steady_clock::now();
    cancel = true;
    decoding.join();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 2s);
    ASSERT_TRUE(decoded && decoded->failure);
    // Reaped: not even a zombie is left.
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_EQ(errno, ESRCH);
    // Cleared so that helpers started by later tests do not inherit the mode or the id file.
    unsetenv("FAKE_HEIF_MODE");
    unsetenv("FAKE_HEIF_PID");
}

}  // namespace
}  // namespace platform::pictures
