// Shared by the picture tests: fixture folders, image comparison, a test main with a
// GUI application (fonts need one), and small writers for BMP and metafile bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform::pictures::testing {

// The third-party fixtures (empty when the folder is not beside the checkout) and
// the project's own.
QString sharedFixtures();
QString ownFixtures();

struct Difference {
    int maxChannel = 0;       // the largest difference of any channel of any pixel
    double meanAbsolute = 0;  // per channel, over all pixels
};
// `reference` may carry alpha; it is laid over `background` first.
Difference compare(const QImage& picture, const QImage& reference, QRgb background);

// A file in a fresh temporary folder that lives as long as the test.
QString writeTempFile(const QString& name, const QByteArray& bytes);

// Little-endian pieces for hand-made files.
void put16(QByteArray& out, int value);
void put32(QByteArray& out, std::uint32_t value);

// BMP files: a 14-byte file header before the given info header, colour table and
// pixels, with the offset to the pixels filled in.
QByteArray bmpFile(const QByteArray& infoHeader, const QByteArray& colourTable, const QByteArray& pixels);
// A BITMAPINFOHEADER (40 bytes) or a longer one, zero-padded to `size`.
QByteArray infoHeader(int width, int height, int bits, std::uint32_t compression, std::uint32_t size = 40,
                      std::uint32_t coloursUsed = 0);

// Metafiles: records of 16-bit words (and raw bytes after them), framed with the
// standard header and, when placeable, the placeable header of a `width` x `height`
// box at `unitsPerInch`.
class MetafileBuilder {
public:
    MetafileBuilder& record(int function, std::initializer_list<int> words, const QByteArray& tail = {});
    MetafileBuilder& raw(const QByteArray& record);
    QByteArray placeable(int width, int height, int unitsPerInch = 96, int objects = 16) const;
    QByteArray plain(int objects = 16) const;
    // An enhanced metafile carried in MFCOMMENT escapes, cut into `pieces`, of which
    // the first `kept` are written (all when negative).
    MetafileBuilder& embed(const QByteArray& emf, int pieces, int kept = -1);

private:
    QByteArray body_;
};

// Enhanced metafiles: records of 32-bit values (and raw bytes after them) after a
// header whose frame is `width` x `height` pixels of a 96-dpi reference device.
class EnhancedBuilder {
public:
    EnhancedBuilder& record(std::uint32_t type, std::initializer_list<std::int64_t> values,
                            const QByteArray& tail = {});
    QByteArray bytes(int width, int height) const;

private:
    QByteArray body_;
    int records_ = 0;
};

// A colour as the two words a record holds it in.
int colourLow(QRgb rgb);
int colourHigh(QRgb rgb);

}  // namespace platform::pictures::testing
