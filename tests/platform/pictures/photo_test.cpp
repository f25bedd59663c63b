// Photos: every format the option lets in, told by content; turned upright by EXIF;
// delivered at the size asked for; refused with a code when damaged or too large.
#include "picture_test_support.h"
#include "platform/pictures/picture_formats.h"
#include "platform/pictures/picture_loader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <zlib.h>

namespace platform::pictures {
namespace {

using errors::Code;
using namespace testing;

// Encodes small pictures in memory, damages or relabels some of them, and checks what the loader
// makes of the bytes. Most tests pass the bytes straight to decodePicture with a request from
// all(), to which they may add a background, a size rule or a part to keep; the format test goes
// through a file and LoadPicture instead. Pixels are then sampled well inside areas of known
// colour, with a tolerance where the encoding loses detail. GIF, HEIC and AVIF depend on outside
// tools, and their checks are left out when those give no bytes.
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kWhite = qRgb(255, 255, 255);

// Four quadrants of different colours, so that a turn or mirror shows in the pixels.
QImage quadrants(int width, int height) {
    // At 64 x 32 the colours change at x = 32 and y = 16: red and green above, blue and white
    // below.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kWhite));
    return image;
}

// A failed write is reported but does not stop the test, so the caller may go on with incomplete
// bytes.
QByteArray encoded(const QImage& image, const char* format, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << qPrintable(writer.errorString());
    return bytes;
}

// A JPEG with an EXIF block that holds only the orientation tag, right after SOI.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    // Big-endian TIFF header whose last four bytes place the first directory at offset 8, right
    // behind it. The explicit lengths here and below are needed because the literals contain zero
    // bytes, at which a plain conversion would stop.
    QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                      // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);    // Orientation, SHORT, count 1
    // A SHORT sits at the front of the four-byte value field, high byte first, so orientation 6 is
    // written 00 06. Two of the six zero bytes that follow fill up the field, and four say there
    // is no further directory.
    tiff += static_cast<char>(0);
    tiff += static_cast<char>(orientation);
    tiff += QByteArray("\0\0\0\0\0\0", 6);                // padding, no next IFD
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The segment length counts its own two bytes but not the marker: 6 bytes of Exif prefix and
    // 26 of TIFF data give 34, written 00 22.
    const int length = app1.size() + 2;
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += app1;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Each channel may be off by up to 39, which allows for lossy encoding. The quadrant colours
// differ from one another by 255 in at least one channel, so they cannot be confused.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

LoadRequest all() {
    LoadRequest request;
    request.formats = Formats::All;
    return request;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    // The length covers the data alone, while the checksum further down covers the type and the
    // data. An IEND chunk therefore has length 0 but still a checksum over its four type letters.
    const quint32 length = qToBigEndian<quint32>(static_cast<quint32>(data.size()));
    chunk.append(reinterpret_cast<const char*>(&length), 4);
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    const quint32 crc = qToBigEndian<quint32>(static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size()))));
    chunk.append(reinterpret_cast<const char*>(&crc), 4);
    return chunk;
}

// A PNG whose header claims width x height and whose pixels are a few bytes.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // The IDAT data is a complete zlib stream that unpacks to nothing, and every chunk has a
    // correct checksum. What is wrong is the claimed size: 60000 x 60000 at three bytes a pixel
    // would be 10.8 GB.
    QByteArray ihdr;
    const quint32 w = qToBigEndian(width), h = qToBigEndian(height);
    ihdr.append(reinterpret_cast<const char*>(&w), 4);
    ihdr.append(reinterpret_cast<const char*>(&h), 4);
    ihdr += QByteArray("\x08\x02\0\0\0", 5);  // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x03\0\0\0\0\x01", 8)) + pngChunk("IEND", {});
}

// A HEIC (or AVIF) of `image` made with libheif's own encoder tool, when installed.
QByteArray heifOf(const QImage& image, bool avif) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    // An empty result means that there is no sample, and the caller leaves the format out instead
    // of failing.
    if (tool.isEmpty()) return {};
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png");
    const QString out = dir.filePath(avif ? "out.avif" : "out.heic");
    image.save(in);
    QStringList args{QStringLiteral("-q"), QStringLiteral("90"), in, QStringLiteral("-o"), out};
    if (avif) args.prepend(QStringLiteral("-A"));
    QProcess::execute(tool, args);
    // The tool's exit code is not looked at; whether the output file can be opened decides. It
    // must be read before the function returns, because the temporary directory is deleted with
    // it.
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The GIF writer is ImageMagick's (Qt reads GIF but does not write it), when installed.
QByteArray gifOf(const QList<QImage>& frames) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (tool.isEmpty()) return {};
    QTemporaryDir dir;
    QStringList args;
    // The files are passed in list order, which becomes the order of the frames, so frames[0] is
    // the first one in the GIF.
    for (int i = 0; i < frames.size(); ++i) {
        const QString frame = dir.filePath(QStringLiteral("f%1.png").arg(i));
        frames[i].save(frame);
        args << frame;
    }
    const QString out = dir.filePath("out.gif");
    args << out;
    QProcess::execute(tool, args);
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

TEST(Photos, EveryFormatLoadsByItsContentAndOnlyWithAllFormats) {
    const QImage picture = quadrants(64, 32);
    struct Case {
        const char* format;
        QByteArray bytes;
    };
    std::vector<Case> cases{{"jpeg", encoded(picture, "jpeg")},
                            {"png", encoded(picture, "png")},
                            {"webp", encoded(picture, "webp", 100)},
                            {"tiff", encoded(picture, "tiff")}};
    // These three join only if their tool produced something; the four formats above are written
    // by Qt and are always tested.
    if (const QByteArray gif = gifOf({picture}); !gif.isEmpty()) cases.push_back({"gif", gif});
    if (const QByteArray heic = heifOf(picture, false); !heic.isEmpty()) cases.push_back({"heic", heic});
    if (const QByteArray avif = heifOf(picture, true); !avif.isEmpty()) cases.push_back({"avif", avif});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The name says BMP: the content decides.
        const QString path = writeTempFile(QStringLiteral("photo.bmp"), c.bytes);
        const LoadResult loaded = LoadPicture(path, all());
        ASSERT_EQ(loaded.error, Code::None);
        ASSERT_EQ(loaded.image.size(), QSize(64, 32));
        EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
        // Both points lie far from the borders at x = 32 and y = 16, where JPEG smears
        // neighbouring colours into each other.
        EXPECT_TRUE(near(loaded.image.pixel(8, 4), kRed));
        EXPECT_TRUE(near(loaded.image.pixel(56, 28), kWhite));
        // Without a request the same file is refused as no picture at all, which shows that the
        // wider set of formats has to be asked for.
        EXPECT_EQ(LoadPicture(path).error, Code::InvalidPicture);
    }
}

TEST(Photos, AnimatedGifGivesItsFirstFrame) {
    QImage first(8, 8, QImage::Format_RGB32);
    first.fill(kBlue);
    QImage second(8, 8, QImage::Format_RGB32);
    second.fill(kRed);
    // The frames are plain blue and plain red, so a later frame, or a mix of the two, would fail
    // the check on blue.
    const QByteArray gif = gifOf({first, second});
    if (gif.isEmpty()) GTEST_SKIP() << "no GIF writer";
    const LoadResult loaded = decodePicture(gif, all());
    ASSERT_EQ(loaded.error, Code::None);
    EXPECT_TRUE(near(loaded.image.pixel(4, 4), kBlue));
}

TEST(Photos, TransparencyLiesOverTheBackground) {
    QImage clear(4, 4, QImage::Format_ARGB32);
    // Transparent here is black with zero alpha. A loader that dropped the alpha would show black
    // instead of the grey background, and PNG is lossless, so the comparison can be exact.
    clear.fill(Qt::transparent);
    LoadRequest request = all();
    request.background = qRgb(192, 192, 192);
    const LoadResult loaded = decodePicture(encoded(clear, "png"), request);
    ASSERT_EQ(loaded.error, Code::None);
    EXPECT_EQ(loaded.image.pixel(1, 1), qRgb(192, 192, 192));
}

// One EXIF orientation with the two colours that identify it: the top corners alone differ for all
// eight values.
struct OrientationCase {
    int orientation;
    QRgb topLeft, topRight;  // what the upright picture shows in these corners
};

class ExifOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(ExifOrientation, TurnsThePictureUpright) {
    const auto& c = GetParam();
    const QByteArray jpeg = withOrientation(encoded(quadrants(64, 32), "jpeg"), c.orientation);
    const LoadResult loaded = decodePicture(jpeg, all());
    ASSERT_EQ(loaded.error, Code::None);
    // Orientations 5 to 8 swap the axes, so the stored 64 x 32 picture comes out as 32 x 64.
    const bool sideways = c.orientation >= 5;
    ASSERT_EQ(loaded.image.size(), sideways ? QSize(32, 64) : QSize(64, 32));
    const QImage& img = loaded.image;
    EXPECT_TRUE(near(img.pixel(4, 4), c.topLeft)) << std::hex << img.pixel(4, 4);
    EXPECT_TRUE(near(img.pixel(img.width() - 5, 4), c.topRight)) << std::hex << img.pixel(img.width() - 5, 4);

    // Asked for a smaller size, the size is the upright one.
    LoadRequest half = all();
    // The rule must be given the size after turning. For orientation 6 it gets 32 x 64 and answers
    // 16 x 32; given the stored size it would answer 32 x 16 and the check below would fail.
    half.size = [](QSize natural) { return natural / 2; };
    const LoadResult small = decodePicture(jpeg, half);
    ASSERT_EQ(small.error, Code::None);
    EXPECT_EQ(small.image.size(), sideways ? QSize(16, 32) : QSize(32, 16));
    EXPECT_TRUE(near(small.image.pixel(2, 2), c.topLeft));
}

// The stored picture has red and green on top, blue and white below. Orientation 6 needs a quarter
// turn clockwise, which brings the bottom-left blue to the top left and the red to the top right,
// hence kBlue, kRed.
INSTANTIATE_TEST_SUITE_P(AllEight, ExifOrientation,
                         ::testing::Values(OrientationCase{1, kRed, kGreen}, OrientationCase{2, kGreen, kRed},
                                           OrientationCase{3, kWhite, kBlue}, OrientationCase{4, kBlue, kWhite},
                                           OrientationCase{5, kRed, kBlue}, OrientationCase{6, kBlue, kRed},
                                           OrientationCase{7, kWhite, kGreen}, OrientationCase{8, kGreen, kWhite}));

TEST(Photos, AJpegCutInItsPixelsShowsWhatItHolds) {
    const QByteArray jpeg = encoded(quadrants(640, 320), "jpeg");
    // A third of the file reaches past the headers into the pixel data. Such a file still loads at
    // its full size, and the point checked is near the top left, which is decoded first.
    const LoadResult loaded = decodePicture(jpeg.left(jpeg.size() / 3), all());
    ASSERT_EQ(loaded.error, Code::None);
    ASSERT_EQ(loaded.image.size(), QSize(640, 320));
    EXPECT_TRUE(near(loaded.image.pixel(8, 8), kRed));
}

TEST(Photos, DamagedAndOversizedFilesAreRefused) {
    const QByteArray jpeg = encoded(quadrants(64, 32), "jpeg");
    struct Case {
        const char* what;
        QByteArray bytes;
        Code code;
    };
    // InvalidPicture is for content that matches no format; a recognised but unusable file gives
    // InvalidFileFormat. The HEIF bytes are one 24-byte ftyp box, its length being the 0x18 in
    // front. That literal is split in two because the f of ftyp would otherwise be read as another
    // hex digit of \x18.
    const std::vector<Case> cases{
        {"JPEG cut inside its header", jpeg.left(100), Code::InvalidFileFormat},
        {"JPEG cut before its pixels", jpeg.left(jpeg.size() / 2), Code::InvalidFileFormat},
        {"PNG claiming 60000 x 60000", pngClaiming(60000, 60000), Code::OutOfMemory},
        {"HEIF brand and nothing else", QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24),
         Code::InvalidFileFormat},
        {"no format at all", QByteArray("Holiday notes, not a picture."), Code::InvalidPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult loaded = decodePicture(c.bytes, all());
        EXPECT_EQ(loaded.error, c.code);
        EXPECT_TRUE(loaded.image.isNull());
    }
}

TEST(Photos, DeliversTheSizeAskedForSmoothly) {
    // Fine stripes: a reduction that skips pixels instead of averaging them shows one
    // colour, an averaged one the mean.
    QImage stripes(400, 200, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y) stripes.setPixel(x, y, x % 2 ? kWhite : qRgb(0, 0, 0));
    LoadRequest request = all();
    // Each delivered pixel stands for ten columns, five black and five white, so the mean is
    // 127.5. Taking every tenth column would always hit the same colour and give 0 or 255, far
    // outside the tolerance of 16.
    request.size = [](QSize) { return QSize(40, 20); };
    for (const char* format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        const LoadResult loaded = decodePicture(encoded(stripes, format), request);
        ASSERT_EQ(loaded.error, Code::None);
        ASSERT_EQ(loaded.image.size(), QSize(40, 20));
        EXPECT_NEAR(qGray(loaded.image.pixel(20, 10)), 128, 16);
    }
}

TEST(Photos, TheSizeRuleComesBeforeThePartKept) {
    LoadRequest request = all();
    request.size = [](QSize natural) { return natural * 2; };
    // The rule receives the doubled size, 128 x 64, and keeps 64 x 32 starting at x = 64. That is
    // exactly the green quadrant of the enlarged picture.
    request.keep = [](QSize delivered) { return QRect(QPoint(delivered.width() / 2, 0), delivered / 2); };
    const LoadResult loaded = decodePicture(encoded(quadrants(64, 32), "png"), request);
    ASSERT_EQ(loaded.error, Code::None);
    ASSERT_EQ(loaded.image.size(), QSize(64, 32));
    EXPECT_TRUE(near(loaded.image.pixel(4, 4), kGreen));
}

TEST(Photos, APartOfAJpegAtItsOwnSizeIsThatPartExactly) {
    const QByteArray jpeg = encoded(quadrants(640, 320), "jpeg", 100);
    const LoadResult whole = decodePicture(jpeg, all());
    ASSERT_EQ(whole.error, Code::None);
    // The left edges at 300, 1 and 317 are not multiples of 8, so no part starts on a JPEG block
    // column. The first spans the centre where all four colours meet, the second runs to the right
    // and bottom edges, and the third is a narrow strip across the colour change at x = 320.
    for (const QRect part : {QRect(300, 150, 40, 20), QRect(1, 3, 639, 317), QRect(317, 0, 5, 320)}) {
        SCOPED_TRACE(part.x());
        LoadRequest request = all();
        request.keep = [part](QSize) { return part; };
        const LoadResult kept = decodePicture(jpeg, request);
        ASSERT_EQ(kept.error, Code::None);
        ASSERT_EQ(kept.image.size(), part.size());
        const Difference d = compare(kept.image, whole.image.copy(part), qRgb(0, 0, 0));
        // A difference of 2 in a channel is accepted, so the part may be decoded separately from
        // the whole without matching it bit for bit.
        EXPECT_LE(d.maxChannel, 2);
    }
}

TEST(PictureNames, ExtensionsMatchInAnyCase) {
    struct Case {
        const char* name;
        bool classic, all;
    };
    // The last row is a bare "bmp": without a dot in front it is a name and not an extension. The
    // names the classic set accepts are accepted by the full set too.
    for (const Case& c : {Case{"a.bmp", true, true}, Case{"B.WMF", true, true}, Case{"c.JPG", false, true},
                          Case{"d.jpeg", false, true}, Case{"e.Png", false, true}, Case{"f.heic", false, true},
                          Case{"g.AVIF", false, true}, Case{"h.webp", false, true}, Case{"i.tif", false, true},
                          Case{"notes.txt", false, false}, Case{"bmp", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPictureFileName(QString::fromLatin1(c.name), Formats::Classic), c.classic);
        EXPECT_EQ(isPictureFileName(QString::fromLatin1(c.name), Formats::All), c.all);
    }
    EXPECT_EQ(pictureFilePattern(Formats::Classic), QStringLiteral("*.bmp;*.wmf"));
}

}  // namespace
}  // namespace platform::pictures
