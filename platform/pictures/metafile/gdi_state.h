// What a metafile's records change and its drawing records read, in either kind of
// metafile: the graphics objects (pens, brushes, fonts, palettes) and the device
// context that holds the selected ones, the colours, modes, mapping and clipping.
// SAVEDC copies the whole context.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QRgb>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace platform::pictures {

using ColorRef = std::uint32_t;  // 0x00bbggrr, or a palette index when the top byte is 1

struct GdiPen {
    int style = 0;        // PS_* with end cap, join and type bits
    double width = 0;     // logical units; 0 is one device pixel
    ColorRef colour = 0;  // black
};

struct GdiBrush {
    int style = 0;               // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN, BS_DIBPATTERN...
    ColorRef colour = 0xFFFFFF;  // white
    int hatch = 0;               // HS_*
    QImage pattern;              // the tile of a pattern brush
};

struct GdiFont {
    int height = 0;      // logical units; negative: character height, positive: cell height
    int width = 0;       // average character width, 0: the face's own
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    int pitchAndFamily = 0;
    QString face = QStringLiteral("System");
};

// Shared: changing a palette's entries changes it wherever it is selected.
using GdiPalette = std::shared_ptr<std::vector<QRgb>>;

// Object kinds GDI can create but this renderer does not draw with (regions,
// bitmaps): they hold their slot so later indexes still match.
struct GdiPlaceholder {};

using GdiObject = std::variant<GdiPen, GdiBrush, GdiFont, GdiPalette, GdiPlaceholder>;

enum class MapMode { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

struct DeviceContext {
    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    GdiPalette palette;  // null: the default system palette
    ColorRef textColour = 0;
    ColorRef backgroundColour = 0xFFFFFF;
    bool opaqueBackground = true;  // OPAQUE: hatches, dashes and text boxes show it
    bool windingFill = false;      // ALTERNATE unless SETPOLYFILLMODE says WINDING
    int textAlign = 0;             // TA_* flags
    int textCharExtra = 0;
    int rop2 = 13;  // R2_COPYPEN
    MapMode mapMode = MapMode::Anisotropic;
    QTransform world;  // logical to page space; only enhanced metafiles change it
    QPointF windowOrg, windowExt{1, 1};
    QPointF viewportOrg, viewportExt{1, 1};
    bool clockwiseArcs = false;
    QPointF position;  // current position, logical
    bool clipped = false;
    QRegion clip;  // device pixels, when clipped
};

}  // namespace platform::pictures
