// Helpers behind picture_test_support.h.
#include "picture_test_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace platform::pictures::testing {

// Finds the fixture directories, writes temporary files, compares pictures and builds BMP, WMF and
// EMF bytes for the tests, and starts the test program. All binary output goes through put16 and
// put32, which fix the little-endian order. The metafile builders collect records in a body; the
// closing record and the header are added only when the bytes are asked for, because the header
// holds totals over the whole body.
QString sharedFixtures() {
    const QString dir = qEnvironmentVariable("MORLO_SHARED_FIXTURES");
    return !dir.isEmpty() && QDir(dir).exists() ? dir : QString();
}

QString ownFixtures() { return qEnvironmentVariable("MORLO_FIXTURES"); }

Difference compare(const QImage& picture, const QImage& reference, QRgb background) {
    // The reference is painted over the background first, so its transparent areas compare equal
    // to a picture that was loaded over the same colour.
    QImage ref(reference.size(), QImage::Format_RGB32);
    ref.fill(background);
    {
        // The inner block ends the painting before the pixels of ref are read.
        QPainter p(&ref);
        p.drawImage(0, 0, reference);
    }
    const QImage pic = picture.convertToFormat(QImage::Format_RGB32);
    Difference d;
    // Pictures of different sizes count as entirely different: both measures take the largest
    // value a channel can differ by.
    if (pic.size() != ref.size()) return {255, 255};
    double total = 0;
    for (int y = 0; y < pic.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
        for (int x = 0; x < pic.width(); ++x) {
            const int dr = std::abs(qRed(a[x]) - qRed(b[x]));
            const int dg = std::abs(qGreen(a[x]) - qGreen(b[x]));
            const int db = std::abs(qBlue(a[x]) - qBlue(b[x]));
            d.maxChannel = std::max({d.maxChannel, dr, dg, db});
            total += dr + dg + db;
        }
    }
    // The mean is over channels, not pixels: in a 2 x 2 picture with one channel off by 12 it is
    // 12 / 12 = 1.
    d.meanAbsolute = total / (3.0 * pic.width() * pic.height());
    return d;
}

QString writeTempFile(const QString& name, const QByteArray& bytes) {
    // Every call gets a directory of its own, so a name can be used again without overwriting an
    // earlier file. The static list keeps the directories until the program ends.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    const QString path = dirs.back()->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Only the low 16 bits are kept, low byte first; -1 becomes FF FF.
void put16(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t value) {
    put16(out, static_cast<int>(value & 0xFFFF));
    put16(out, static_cast<int>(value >> 16));
}

QByteArray bmpFile(const QByteArray& infoHeader, const QByteArray& colourTable, const QByteArray& pixels) {
    // The pixels start after the 14-byte file header, the info header and the colour table: at 54
    // with a 40-byte header and no table.
    const std::uint32_t offset = 14 + infoHeader.size() + colourTable.size();
    QByteArray out("BM");
    put32(out, offset + pixels.size());
    put32(out, 0);
    put32(out, offset);
    return out + infoHeader + colourTable + pixels;
}

QByteArray infoHeader(int width, int height, int bits, std::uint32_t compression, std::uint32_t size,
                      std::uint32_t coloursUsed) {
    QByteArray h;
    put32(h, size);
    put32(h, static_cast<std::uint32_t>(width));
    // A negative height, which marks rows stored from the top down, keeps its two's complement
    // bits: -9 is written as 0xFFFFFFF7.
    put32(h, static_cast<std::uint32_t>(height));
    put16(h, 1);
    put16(h, bits);
    put32(h, compression);
    put32(h, 0);
    put32(h, 2835);
    put32(h, 2835);
    put32(h, coloursUsed);
    put32(h, 0);
    // The fields above take 40 bytes. A larger size is filled up with zeros, a smaller one cuts
    // fields off the end.
    h.resize(size, '\0');
    return h;
}

MetafileBuilder& MetafileBuilder::record(int function, std::initializer_list<int> words, const QByteArray& tail) {
    QByteArray params;
    for (int w : words) put16(params, w);
    params += tail;
    if (params.size() % 2) params.append('\0');
    QByteArray r;
    // WMF sizes count 16-bit words, including three for the size and function fields: two
    // parameter words give 5. An odd tail must be padded first, or the division would lose its
    // last byte.
    put32(r, static_cast<std::uint32_t>(3 + params.size() / 2));
    put16(r, function);
    return raw(r + params);
}

// Appends the bytes as they are, so the caller is responsible for the size field and the padding.
MetafileBuilder& MetafileBuilder::raw(const QByteArray& record) {
    body_ += record;
    return *this;
}

QByteArray MetafileBuilder::plain(int objects) const {
    QByteArray eof;
    put32(eof, 3);
    put16(eof, 0);
    const QByteArray body = body_ + eof;
    QByteArray h;
    put16(h, 1);
    put16(h, 9);
    put16(h, 0x0300);
    // The total is in words and includes this 18-byte header and the closing record; an empty
    // builder gives (18 + 6) / 2 = 12.
    put32(h, static_cast<std::uint32_t>((18 + body.size()) / 2));
    put16(h, objects);
    put32(h, 0);
    put16(h, 0);
    return h + body;
}

QByteArray MetafileBuilder::placeable(int width, int height, int unitsPerInch, int objects) const {
    QByteArray p;
    put32(p, 0x9AC6CDD7u);
    put16(p, 0);
    put16(p, 0);
    put16(p, 0);
    put16(p, width);
    put16(p, height);
    put16(p, unitsPerInch);
    put32(p, 0);
    // The checksum is the XOR of the ten words before it, so it can be computed only after all of
    // them are written.
    int checksum = 0;
    for (int i = 0; i < p.size(); i += 2)
        checksum ^= static_cast<unsigned char>(p[i]) | static_cast<unsigned char>(p[i + 1]) << 8;
    put16(p, checksum);
    return p + plain(objects);
}

MetafileBuilder& MetafileBuilder::embed(const QByteArray& emf, int pieces, int kept) {
    // Rounded up so that the pieces cover everything: 10 bytes in 3 pieces become 4, 4 and 2. If
    // kept is not negative, only that many are written, while their headers still announce the
    // full count and size.
    const int piece = static_cast<int>((emf.size() + pieces - 1) / pieces);
    for (int i = 0, at = 0; i < (kept < 0 ? pieces : kept); ++i, at += piece) {
        const QByteArray data = emf.mid(at, piece);
        QByteArray params;
        put16(params, 0x000F);
        // The byte count covers the 34 bytes of fields from the WMFC mark onwards plus the data.
        put16(params, 34 + static_cast<int>(data.size()));
        params += "WMFC";
        put32(params, 1);
        put32(params, 0x00010000);
        put16(params, 0);
        put32(params, 0);
        put32(params, static_cast<std::uint32_t>(pieces));
        put32(params, static_cast<std::uint32_t>(data.size()));
        // Bytes still to come after this piece: 6, 2 and 0 in the example of 10 bytes.
        put32(params, static_cast<std::uint32_t>(emf.size() - at - data.size()));
        put32(params, static_cast<std::uint32_t>(emf.size()));
        params += data;
        if (params.size() % 2) params.append('\0');
        QByteArray r;
        put32(r, static_cast<std::uint32_t>(3 + params.size() / 2));
        put16(r, 0x0626);
        raw(r + params);
    }
    return *this;
}

EnhancedBuilder& EnhancedBuilder::record(std::uint32_t type, std::initializer_list<std::int64_t> values,
                                         const QByteArray& tail) {
    // Values are 64-bit so that negative numbers and large unsigned ones both fit; the low 32 bits
    // are written. Unlike in WMF, the record size is in bytes, includes the 8 of type and size,
    // and is a multiple of 4.
    QByteArray params;
    for (std::int64_t v : values) put32(params, static_cast<std::uint32_t>(v));
    params += tail;
    while (params.size() % 4) params.append('\0');
    put32(body_, type);
    put32(body_, static_cast<std::uint32_t>(8 + params.size()));
    body_ += params;
    ++records_;
    return *this;
}

QByteArray EnhancedBuilder::bytes(int width, int height) const {
    QByteArray eof;
    for (std::uint32_t v : {14u, 20u, 0u, 0u, 20u}) put32(eof, v);
    constexpr int kHeader = 108;
    QByteArray h;
    put32(h, 1);
    put32(h, kHeader);
    // The bounds are inclusive pixels, hence the minus one. The frame below is in hundredths of a
    // millimetre at 96 pixels per inch, so 96 pixels become 2540.
    for (int v : {0, 0, width - 1, height - 1}) put32(h, static_cast<std::uint32_t>(v));
    for (int v : {0, 0, width * 2540 / 96, height * 2540 / 96}) put32(h, static_cast<std::uint32_t>(v));
    put32(h, 0x464D4520);
    put32(h, 0x00010000);
    put32(h, static_cast<std::uint32_t>(kHeader + body_.size() + eof.size()));
    // The header and the closing record count as records too.
    put32(h, static_cast<std::uint32_t>(records_ + 2));
    put16(h, 16);
    put16(h, 0);
    for (std::uint32_t v : {0u, 0u, 0u, 960u, 960u, 254u, 254u, 0u, 0u, 0u, 254000u, 254000u}) put32(h, v);
    return h + body_ + eof;
}

// The two words of a metafile colour, for use as record parameters: qRgb(0x12, 0x34, 0x56) gives
// 0x3412 and then 0x0056, stored as the bytes 12 34 56 00.
int colourLow(QRgb rgb) { return qRed(rgb) | qGreen(rgb) << 8; }
int colourHigh(QRgb rgb) { return qBlue(rgb); }

}  // namespace platform::pictures::testing

int main(int argc, char** argv) {
    // Must be set before the application object is created, since that is when Qt picks its
    // platform plugin. A value already in the environment is respected; otherwise no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
