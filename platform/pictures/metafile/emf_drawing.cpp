// The drawing records of an enhanced metafile. Between BEGINPATH and ENDPATH the line
// and curve records build a path (in device coordinates, mapped as each arrives)
// instead of drawing; FILLPATH, STROKEPATH and STROKEANDFILLPATH draw it.
#include "emf_player.h"

#include "platform/pictures/bmp/bmp_layout.h"
#include "platform/pictures/picture_limits.h"

#include <uemf.h>

namespace platform::pictures {

namespace {

constexpr std::size_t kBoundsEnd = 24;  // head and bounds rectangle

}  // namespace

// The record types with 16-bit points form one unbroken run of numbers, so two comparisons tell
// them apart. This lets one handler serve both forms of a record: points and polygons ask here
// whether a point takes 8 bytes or 4.
bool EnhancedPlayer::wide(const Record& r) const {
    const std::uint32_t type = r.u32(0);
    return type < U_EMR_POLYBEZIER16 || type > U_EMR_POLYPOLYGON16;
}

std::optional<QPolygonF> EnhancedPlayer::points(const Record& r, std::size_t countAt, std::size_t pointsAt) const {
    const std::uint32_t count = r.u32(countAt);
    const std::size_t size = wide(r) ? 8 : 4;
    // Checked before anything is reserved, so a count larger than the record can hold costs no
    // memory. Three 16-bit points counted at 24 take the 12 bytes from 28.
    if (!r.bytes.has(pointsAt, static_cast<std::size_t>(count) * size)) return std::nullopt;
    QPolygonF polygon;
    polygon.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = pointsAt + i * size;
        polygon.append(size == 8 ? r.point(at) : QPointF(r.bytes.s16(at), r.bytes.s16(at + 2)));
    }
    return polygon;
}

// bounds, number of polygons, number of points, the counts, then all the points.
std::optional<std::vector<QPolygonF>> EnhancedPlayer::polygons(const Record& r) const {
    const std::uint32_t count = r.u32(kBoundsEnd), total = r.u32(kBoundsEnd + 4);
    const std::size_t countsAt = kBoundsEnd + 8;
    const std::size_t size = wide(r) ? 8 : 4;
    if (!r.bytes.has(countsAt, 4ull * count)) return std::nullopt;
    const std::size_t pointsAt = countsAt + 4ull * count;
    if (!r.bytes.has(pointsAt, static_cast<std::size_t>(total) * size)) return std::nullopt;
    std::vector<QPolygonF> out;
    out.reserve(count);
    std::size_t used = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t n = r.u32(countsAt + 4 * i);
        // used never passes total, so the subtraction cannot wrap and no polygon reads beyond the
        // points checked above. With counts 3 and 4 of 7 in all, the second just fits and takes
        // points 3 to 6, in the 16-bit form from byte 40 + 3 * 4 = 52.
        if (n > total - used) return std::nullopt;
        QPolygonF polygon;
        polygon.reserve(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t at = pointsAt + (used + k) * size;
            polygon.append(size == 8 ? r.point(at) : QPointF(r.bytes.s16(at), r.bytes.s16(at + 2)));
        }
        used += n;
        out.push_back(std::move(polygon));
    }
    return out;
}

void EnhancedPlayer::addToPath(const QPolygonF& logical, bool close) {
    if (logical.isEmpty()) return;
    path_->moveTo(device_.toDevice(logical.first()));
    for (qsizetype i = 1; i < logical.size(); ++i) path_->lineTo(device_.toDevice(logical[i]));
    if (close) path_->closeSubpath();
}

void EnhancedPlayer::moveTo(const Record& r) {
    // The position stays in logical units and moves even while a path is being built, because the
    // records that continue from it read it in both cases.
    device_.dc().position = r.point(8);
    if (buildingPath_) path_->moveTo(device_.toDevice(r.point(8)));
}

void EnhancedPlayer::lineTo(const Record& r) {
    const QPointF from = device_.dc().position;
    device_.dc().position = r.point(8);
    if (buildingPath_) {
        // An empty QPainterPath would start its line at 0, 0; the position set before BEGINPATH is
        // the real start.
        if (path_->elementCount() == 0) path_->moveTo(device_.toDevice(from));
        path_->lineTo(device_.toDevice(r.point(8)));
        return;
    }
    device_.line(from, r.point(8));
}

void EnhancedPlayer::polygon(const Record& r) {
    const auto p = points(r, kBoundsEnd, kBoundsEnd + 4);
    if (!p) return;
    if (buildingPath_)
        addToPath(*p, true);
    else
        device_.polygon(*p);
}

void EnhancedPlayer::polyline(const Record& r) {
    const auto p = points(r, kBoundsEnd, kBoundsEnd + 4);
    if (!p) return;
    if (buildingPath_)
        addToPath(*p, false);
    else
        device_.polyline(*p);
}

// The "To" records start at the current position and leave it at their last point.
void EnhancedPlayer::polylineTo(const Record& r) {
    auto p = points(r, kBoundsEnd, kBoundsEnd + 4);
    if (!p || p->isEmpty()) return;
    const QPointF last = p->last();
    if (buildingPath_) {
        if (path_->elementCount() == 0) path_->moveTo(device_.toDevice(device_.dc().position));
        for (const QPointF& point : *p) path_->lineTo(device_.toDevice(point));
    } else {
        p->prepend(device_.dc().position);
        device_.polyline(*p);
    }
    // Moved only now, since the drawing above may still start from the old position.
    device_.dc().position = last;
}

namespace {

// Cubic segments after a start point: each takes three points.
QPainterPath bezierPath(QPointF start, const QPolygonF& device) {
    QPainterPath path(start);
    // Points short of a full segment are left out: of 7 points, two curves are made and the last
    // point is ignored.
    for (qsizetype i = 0; i + 2 < device.size(); i += 3) path.cubicTo(device[i], device[i + 1], device[i + 2]);
    return path;
}

}  // namespace

void EnhancedPlayer::polyBezier(const Record& r) {
    const auto p = points(r, kBoundsEnd, kBoundsEnd + 4);
    if (!p || p->size() < 4) return;
    QPolygonF device;
    for (const QPointF& point : *p) device.append(device_.toDevice(point));
    const QPainterPath curve = bezierPath(device.first(), device.mid(1));
    if (buildingPath_)
        path_->addPath(curve);
    else
        device_.drawPath(curve, false, true);
}

void EnhancedPlayer::polyBezierTo(const Record& r) {
    const auto p = points(r, kBoundsEnd, kBoundsEnd + 4);
    if (!p || p->size() < 3) return;
    QPolygonF device;
    for (const QPointF& point : *p) device.append(device_.toDevice(point));
    const QPointF start = device_.toDevice(device_.dc().position);
    if (buildingPath_) {
        if (path_->elementCount() == 0) path_->moveTo(start);
        for (qsizetype i = 0; i + 2 < device.size(); i += 3) path_->cubicTo(device[i], device[i + 1], device[i + 2]);
    } else {
        device_.drawPath(bezierPath(start, device), false, true);
    }
    // The position becomes the end of the last whole curve, not the last point sent: of 8 points,
    // index 8 - 1 - 2 = 5 ends the second curve, and the two left over are ignored as in the
    // loops.
    device_.dc().position = p->at(p->size() - 1 - (p->size() % 3));
}

void EnhancedPlayer::polyPolygon(const Record& r) {
    const auto p = polygons(r);
    if (!p) return;
    // Drawn in one call rather than one by one, because the fill of overlapping polygons depends
    // on all of them together.
    if (!buildingPath_) {
        device_.polyPolygon(*p);
        return;
    }
    for (const QPolygonF& polygon : *p) addToPath(polygon, true);
}

void EnhancedPlayer::polyPolyline(const Record& r) {
    const auto p = polygons(r);
    if (!p) return;
    for (const QPolygonF& line : *p) {
        if (buildingPath_)
            addToPath(line, false);
        else
            device_.polyline(line);
    }
}

void EnhancedPlayer::rectangle(const Record& r) {
    if (buildingPath_) {
        path_->addRect(device_.deviceRect(r.rect(8)));
        return;
    }
    device_.rectangle(r.rect(8));
}

void EnhancedPlayer::roundRect(const Record& r) { device_.roundRect(r.rect(8), QSizeF(r.s32(24), r.s32(28))); }

void EnhancedPlayer::ellipse(const Record& r) {
    if (buildingPath_) {
        path_->addEllipse(device_.deviceRect(r.rect(8)));
        return;
    }
    device_.ellipse(r.rect(8));
}

// The three arc records share one layout, the box at 8, the start point at 24 and the end point at
// 32, and differ only in the kind passed on.
void EnhancedPlayer::arc(const Record& r) { device_.arc(ArcKind::Open, r.rect(8), r.point(24), r.point(32)); }
void EnhancedPlayer::chord(const Record& r) { device_.arc(ArcKind::Chord, r.rect(8), r.point(24), r.point(32)); }
void EnhancedPlayer::pie(const Record& r) { device_.arc(ArcKind::Pie, r.rect(8), r.point(24), r.point(32)); }

void EnhancedPlayer::setPixel(const Record& r) { device_.pixel(r.point(8), r.u32(16)); }

// Starts afresh and drops a path that was finished but not drawn. The other handlers dereference
// path_ on the strength of buildingPath_ alone, so the flag may only be set together with a path.
void EnhancedPlayer::beginPath(const Record&) {
    path_ = QPainterPath();
    buildingPath_ = true;
}

// path_ is kept, since the fill and stroke records draw it after this one.
void EnhancedPlayer::endPath(const Record&) { buildingPath_ = false; }

void EnhancedPlayer::closeFigure(const Record&) {
    if (buildingPath_) path_->closeSubpath();
}

void EnhancedPlayer::abortPath(const Record&) {
    path_.reset();
    buildingPath_ = false;
}

// Needs a path that was begun and ended; otherwise the record does nothing. Drawing uses the path
// up, so a second record finds none. The two flags of drawPath are fill and stroke, in that order,
// here and in the next two handlers.
void EnhancedPlayer::fillPath(const Record&) {
    if (!path_ || buildingPath_) return;
    device_.drawPath(*path_, true, false);
    path_.reset();
}

void EnhancedPlayer::strokePath(const Record&) {
    if (!path_ || buildingPath_) return;
    device_.drawPath(*path_, false, true);
    path_.reset();
}

void EnhancedPlayer::strokeAndFillPath(const Record&) {
    if (!path_ || buildingPath_) return;
    device_.drawPath(*path_, true, true);
    path_.reset();
}

// EMRTEXT after the bounds, graphics mode and scales: reference point, length, offset
// of the string, options, the rectangle, offset of the advances.
void EnhancedPlayer::extTextOut(const Record& r) {
    // Head 8, bounds 16, mode 4 and scales 8 make 36. From there the length lies at 44, the
    // string's offset at 48, the options at 52, the rectangle at 56 and the advances' offset at
    // 72; both offsets count from the start of the record.
    constexpr std::size_t kText = 36;
    const bool unicode = r.u32(0) == U_EMR_EXTTEXTOUTW;
    // Capped before the length check, so a longer text is cut to 1024 characters and only those
    // have to lie inside the record.
    const std::uint32_t count = std::min<std::uint32_t>(r.u32(kText + 8), limits::kMaxTextLength);
    const std::uint32_t stringAt = r.u32(kText + 12), options = r.u32(kText + 16), advancesAt = r.u32(kText + 36);
    const std::size_t charBytes = unicode ? 2 : 1;
    if (!r.bytes.has(stringAt, static_cast<std::size_t>(count) * charBytes)) return;
    QString text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        text.append(QChar(unicode ? r.bytes.u16(stringAt + 2 * i) : static_cast<char16_t>(r.bytes.u8(stringAt + i))));
    std::vector<double> advances;
    // With this option each character has an x and a y advance; a step of 8 reads the x and passes
    // over the y.
    const std::size_t step = options & U_ETO_PDY ? 8 : 4;
    // Advances that are absent or do not fit leave the list empty, and the text is passed on
    // without them.
    if (advancesAt != 0 && r.bytes.has(advancesAt, static_cast<std::size_t>(count) * step)) {
        advances.reserve(count);
        for (std::size_t i = 0; i < count; ++i) advances.push_back(r.s32(advancesAt + i * step));
    }
    std::optional<QRectF> box;
    if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) box = r.rect(kText + 20);
    device_.text(r.point(kText), text, advances, options, box);
}

// Joins header and bits, which a record may keep apart, into one continuous DIB. With a 40-byte
// header at 100 and the bits at 160, the copy has its bits at 40, which is why the header size is
// handed on as well. A missing header, or a piece reaching outside the record, gives a null image.
QImage EnhancedPlayer::recordBitmap(const Record& r, std::size_t fieldsAt, bool paletteColours) {
    const std::uint32_t headerAt = r.u32(fieldsAt), headerSize = r.u32(fieldsAt + 4);
    const std::uint32_t bitsAt = r.u32(fieldsAt + 8), bitsSize = r.u32(fieldsAt + 12);
    if (headerSize == 0 || !r.bytes.has(headerAt, headerSize) || !r.bytes.has(bitsAt, bitsSize)) return {};
    QByteArray dib(reinterpret_cast<const char*>(r.bytes.data()) + headerAt, headerSize);
    dib.append(reinterpret_cast<const char*>(r.bytes.data()) + bitsAt, bitsSize);
    return device_.dibImage(ByteView(dib.constData(), static_cast<std::size_t>(dib.size())), paletteColours,
                            limits::kMaxDibPixels, headerSize);
}

namespace {

// Reads the row order from the header inside the record, as the image from recordBitmap does not
// carry it.
bool bottomUp(ByteView bytes, std::size_t fieldsAt) { return dibRowsBottomUp(bytes.sub(bytes.u32(fieldsAt))); }

}  // namespace

// bounds, destination x y, source x y and size, the bitmap's four fields, usage, ROP,
// destination size.
void EnhancedPlayer::stretchDibits(const Record& r) {
    constexpr std::size_t kBitmap = 48;
    const QImage image = recordBitmap(r, kBitmap, r.u32(64) == U_DIB_PAL_COLORS);
    const QRectF destination(r.s32(24), r.s32(28), r.s32(72), r.s32(76));
    device_.blitOrPair(image, bottomUp(r.bytes, kBitmap), destination,
                       QRectF(r.s32(32), r.s32(36), r.s32(40), r.s32(44)), r.u32(68));
}

// The destination is as many device pixels as the source rectangle has.
void EnhancedPlayer::setDibitsToDevice(const Record& r) {
    constexpr std::size_t kBitmap = 48;
    const QImage image = recordBitmap(r, kBitmap, r.u32(64) == U_DIB_PAL_COLORS);
    const QPointF s = device_.scale();
    const double width = r.s32(40), height = r.s32(44);
    // The size counts device pixels while the destination is in logical units, hence the division:
    // at 2 device pixels per unit, 100 source pixels become 50 units, which cover 100 device
    // pixels again. The record has no ROP, so it is a plain copy.
    device_.blit(image, bottomUp(r.bytes, kBitmap), QRectF(r.s32(24), r.s32(28), width / s.x(), height / s.y()),
                 QRectF(r.s32(32), r.s32(36), width, height), U_SRCCOPY);
}

// bounds, destination x y w h, ROP, source x y, source transform and background,
// usage, the bitmap's four fields; STRETCHBLT adds the source size. Without a bitmap
// the record is a pattern fill.
void EnhancedPlayer::bitBlt(const Record& r) {
    constexpr std::size_t kBitmap = 84;
    const QRectF destination(r.s32(24), r.s32(28), r.s32(32), r.s32(36));
    // The second of the four bitmap fields is the header size, and 0 there means that no bitmap
    // came with the record.
    if (r.u32(kBitmap + 4) == 0) {
        device_.patBlt(destination, r.u32(40));
        return;
    }
    const QImage image = recordBitmap(r, kBitmap, r.u32(80) == U_DIB_PAL_COLORS);
    // BITBLT carries no source size, so the destination's width and height serve for both.
    device_.blitOrPair(image, bottomUp(r.bytes, kBitmap), destination,
                       QRectF(r.s32(44), r.s32(48), destination.width(), destination.height()), r.u32(40));
}

// Shares the offsets of BITBLT up to the four bitmap fields at 84 to 99; its own source size
// follows at 100 and 104, which allows scaling.
void EnhancedPlayer::stretchBlt(const Record& r) {
    constexpr std::size_t kBitmap = 84;
    const QRectF destination(r.s32(24), r.s32(28), r.s32(32), r.s32(36));
    if (r.u32(kBitmap + 4) == 0) {
        device_.patBlt(destination, r.u32(40));
        return;
    }
    const QImage image = recordBitmap(r, kBitmap, r.u32(80) == U_DIB_PAL_COLORS);
    device_.blitOrPair(image, bottomUp(r.bytes, kBitmap), destination,
                       QRectF(r.s32(44), r.s32(48), r.s32(100), r.s32(104)), r.u32(40));
}

}  // namespace platform::pictures
