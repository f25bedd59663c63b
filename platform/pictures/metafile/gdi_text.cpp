// Text: the font found through fontconfig (with the old Windows faces mapped onto
// installed look-alikes), placed by the text alignment and drawn in the text colour,
// with the background box, opaque rectangle, clipping and per-character advances GDI
// has.
#include "gdi_device.h"

#include "platform/pictures/picture_limits.h"

#include <uwmf.h>

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>

namespace platform::pictures {

namespace {

// Turns the logical font of the device context into a QFont sized for the canvas, then places a
// string around a reference point and paints it. text() gets its font from deviceFont(), measures
// every character, derives the alignment offsets from those measures and asks afford() before it
// paints. The glyphs are drawn in a frame moved to the reference point and turned by the
// escapement, between a painter save and restore. With U_TA_UPDATECP the context's position is
// both the starting point and a result, so consecutive strings continue one another.
constexpr double kDefaultCellPixels = 16;  // a zero height asks for the default font
constexpr double kMaxFontPixels = 4096;
constexpr int kFixedPitch = 0x01;
constexpr int kFamilyMask = 0xF0;
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilyModern = 0x30;

struct FaceSubstitute {
    const char* face;
    const char* installed;
};

// Faces of the old desktop that fontconfig does not know by name.
constexpr std::array<FaceSubstitute, 12> kSubstitutes{{
    {"ms sans serif", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"helv", "Liberation Sans"},
    {"system", "Liberation Sans"},
    {"small fonts", "Liberation Sans"},
    {"tms rmn", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"roman", "Liberation Serif"},
    {"courier", "Liberation Mono"},
    {"fixedsys", "Liberation Mono"},
    {"terminal", "Liberation Mono"},
    {"modern", "Liberation Mono"},
}};

// Listed in order of preference: the face asked for, its look-alike, a guess from pitch and
// family, then general fallbacks. "Helv" with 0x22 gives Helv, Liberation Sans twice and DejaVu
// Sans; the repeat does no harm.
QStringList familiesFor(const GdiFont& font) {
    QStringList families;
    if (!font.face.isEmpty()) families << font.face;
    // The table's keys must stay in lower case, or they would not match here.
    const QString lower = font.face.toLower();
    for (const auto& s : kSubstitutes)
        if (lower == QLatin1String(s.face)) families << QString::fromLatin1(s.installed);
    const int family = font.pitchAndFamily & kFamilyMask;
    // The fixed-pitch bit outranks the family: 0x11, roman but fixed, still gets the monospaced
    // face.
    if (family == kFamilyModern || (font.pitchAndFamily & kFixedPitch))
        families << QStringLiteral("Liberation Mono");
    else if (family == kFamilyRoman)
        families << QStringLiteral("Liberation Serif");
    families << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    return families;
}

// The average character width as Windows measured it for a font's width field: the
// widths of the lower-case letters and the space, weighted by their frequency in
// English text (weights in thousandths).
double windowsAverageWidth(const QFontMetricsF& metrics) {
    // Together with the space the weights add up to 1000, the divisor below, so a change to one
    // must be balanced in another.
    static constexpr std::array<int, 26> kLetterWeights{64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                                        56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
    constexpr int kSpaceWeight = 166;
    double sum = kSpaceWeight * metrics.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum += kLetterWeights[static_cast<std::size_t>(i)] *
               metrics.horizontalAdvance(QLatin1Char(static_cast<char>('a' + i)));
    return sum / 1000;
}

}  // namespace

QFont GdiDevice::deviceFont() const {
    const GdiFont& f = dc_.font;
    const QPointF s = scale();
    QFont font;
    font.setFamilies(familiesFor(f));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    // With kerning on, a string drawn whole would not fill the width that text() sums one
    // character at a time.
    font.setKerning(false);
    const double dpi = canvas_.logicalDpiY();
    auto setPixels = [&](double px) { font.setPointSizeF(std::clamp(px, 1.0, kMaxFontPixels) * 72.0 / dpi); };

    // A negative height is the character height; a positive one the whole cell's.
    const double asked = f.height == 0 ? kDefaultCellPixels : std::abs(f.height * s.y());
    setPixels(asked);
    // The first size treated the request as the character height. The cell grows in proportion to
    // the size, so one correction is enough: asked 20 and measured 25 gives 16, whose cell is 20.
    if (f.height >= 0) {
        const QFontMetricsF metrics(font, &canvas_);
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0) setPixels(asked * asked / cell);
    }
    // Measured only now, because the ratio holds for the final size alone. Wanted 6 against a
    // natural 8 is a stretch of 75 percent; a zero width keeps the natural shape.
    if (f.width != 0) {
        const double natural = windowsAverageWidth(QFontMetricsF(font, &canvas_));
        const double wanted = std::abs(f.width * s.x());
        if (natural > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(100 * wanted / natural)), 1, 4000));
    }
    if (dc_.textCharExtra != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, dc_.textCharExtra * std::abs(s.x()));
    return font;
}

void GdiDevice::text(QPointF reference, const QString& string, const std::vector<double>& advances,
                     std::uint32_t options, const std::optional<QRectF>& box) {
    flushPendingMask();
    const QString text = string.left(limits::kMaxTextLength);
    const QFont font = deviceFont();
    const QFontMetricsF metrics(font, &canvas_);
    const QPointF s = scale();
    const bool updatePosition = dc_.textAlign & U_TA_UPDATECP;
    const QPointF origin = toDevice(updatePosition ? dc_.position : reference);

    std::vector<double> steps(static_cast<std::size_t>(text.size()));
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Given advances are logical and need scaling, while measured ones are already in device
        // pixels. A list shorter than the text falls back to measured widths for the rest.
        steps[at] = at < advances.size() ? advances[at] * std::abs(s.x()) : metrics.horizontalAdvance(text[i]);
        width += steps[at];
    }
    // These constants are multi-bit fields: U_TA_CENTER includes the bit of U_TA_RIGHT. The masked
    // value must therefore be compared for equality, not tested for being non-zero.
    const int horizontal = dc_.textAlign & U_TA_CENTER;
    const int vertical = dc_.textAlign & U_TA_BASELINE;
    const double left = horizontal == U_TA_CENTER ? -width / 2 : horizontal == U_TA_RIGHT ? -width : 0;
    // Distance from the reference point down to the baseline. With ascent 12 and descent 4, top
    // alignment gives 12 and bottom alignment -4.
    const double baseline = vertical == U_TA_BASELINE ? 0
                            : vertical == U_TA_BOTTOM ? -metrics.descent()
                                                      : metrics.ascent();
    const double height = metrics.ascent() + metrics.descent();

    const QRectF reach(origin.x() - width - height, origin.y() - 2 * height, 2 * (width + height), 4 * height);
    const QRectF opaqueBox = box ? deviceRect(*box) : QRectF();
    // A refusal leaves the current position where it was.
    if (!afford(reach.united(opaqueBox), 0, text.size() * limits::kWorkPerGlyph)) return;

    prepareFixed(QPainter::CompositionMode_SourceOver);
    painter_.save();
    const QColor paper = colour(dc_.backgroundColour);
    // Clip and opaque rectangle are in device coordinates, so they must come before the
    // translation and rotation below.
    if (box && (options & U_ETO_CLIPPED)) painter_.setClipRect(opaqueBox, Qt::IntersectClip);
    if (box && (options & U_ETO_OPAQUE)) painter_.fillRect(opaqueBox, paper);
    painter_.translate(origin);
    // Escapement is in tenths of a degree counter-clockwise, while QPainter turns clockwise: 900
    // becomes -90 and the text runs upwards.
    painter_.rotate(-dc_.font.escapement / 10.0);
    if (dc_.opaqueBackground && width > 0)
        painter_.fillRect(QRectF(left, baseline - metrics.ascent(), width, height), paper);
    painter_.setFont(font);
    painter_.setPen(colour(dc_.textColour));
    if (advances.empty()) {
        painter_.drawText(QPointF(left, baseline), text);
    } else {
        double x = left;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter_.drawText(QPointF(x, baseline), QString(text[i]));
            x += steps[static_cast<std::size_t>(i)];
        }
    }
    painter_.restore();

    // Centred text leaves the position alone. Otherwise x moves by the width in logical units: 100
    // pixels at scale 2 is 50, or -50 when right-aligned.
    if (updatePosition && horizontal != U_TA_CENTER) {
        const double moved = (horizontal == U_TA_RIGHT ? -width : width) / s.x();
        dc_.position.rx() += moved;
    }
}

}  // namespace platform::pictures
