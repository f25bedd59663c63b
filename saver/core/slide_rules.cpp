/*
 * Turns settings, table fields and picture sizes into decisions about a slide: its file, its
 * transition, and the rectangle or point where something is drawn. The functions keep no state and
 * read `AppState` without changing it. Geometry goes through `centreOffset`, so pictures and
 * thumbnails round alike; stored text goes through `toNumber` or `Val`, with a fallback for what
 * cannot be used.
 */
#include "slide_rules.h"

#include "saver/core/text_numbers.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace morlo::core {

ShowKind showKind(const QString& showType) {
    if (showType == QLatin1String("Seq")) return ShowKind::Sequential;
    if (showType == QLatin1String("Ran")) return ShowKind::Random;
    if (showType == QLatin1String("Lst")) return ShowKind::Playlist;
    return ShowKind::Other;
}

bool isDirectoryKind(ShowKind kind) { return kind == ShowKind::Sequential || kind == ShowKind::Random; }

// `k` counts only in playlist mode; a directory show relies on the caller passing the name that
// belongs to slide k. A `k` outside the playlist reads as empty fields, so the result then has an
// empty name rather than being nullopt.
std::optional<SlidePicture> slidePicture(const AppState& state, int k, const QString& directoryName) {
    const ShowKind kind = showKind(state.settings.ShowType);
    if (isDirectoryKind(kind))
        return SlidePicture{directoryName, joinPath(asDirectory(state.settings.GFileDir), directoryName)};
    if (kind == ShowKind::Playlist) {
        const SlideTable& list = state.tables.PlayList;
        const QString name = list.field(k, PathField::FileName);
        return SlidePicture{name, joinPath(asDirectory(list.field(k, PathField::Directory)), name)};
    }
    return std::nullopt;
}

bool slideHasTransition(const AppState& state, int row) {
    return isYes(state.settings.UseFX) &&
           !state.tables.SlideTransitions.field(row, TransitionField::ListPosition).isEmpty();
}

bool slideClearsFirst(const AppState& state, int row) {
    return isYes(state.settings.UseFX) &&
           state.tables.SlideTransitions.field(row, TransitionField::ClearFirst) == QLatin1String("True");
}

// The halves are taken in floating point so that an odd difference is rounded, not truncated: 5
// and 2 give 1.5, hence 2; 1080 and 1081 give -0.5, hence -1.
int centreOffset(int outer, int inner) { return static_cast<int>(std::lround(outer / 2.0 - inner / 2.0)); }

QPoint centreOffset(QSize outer, QSize inner) {
    return {centreOffset(outer.width(), inner.width()), centreOffset(outer.height(), inner.height())};
}

namespace {

// `picture` scaled by screen/picture along the side that decides, the other side
// rounded; `cover` picks the larger scale instead of the smaller.
QSize scaledToScreen(QSize picture, QSize screen, bool cover) {
    // 64-bit values keep the products below from overflowing int with large pictures.
    const std::int64_t pw = picture.width(), ph = picture.height();
    const std::int64_t sw = screen.width(), sh = screen.height();
    // Compares screen width/picture width with screen height/picture height by cross-multiplying,
    // so no rounding can tip the choice. For 4000x3000 on 1920x1080, 5760000 <= 4320000 is false:
    // fitting lets the height decide and gives 1440x1080, covering flips the choice and gives
    // 1920x1440.
    const bool widthDecides = (sw * ph <= sh * pw) != cover;
    const auto rounded = [](std::int64_t num, std::int64_t den) {
        // Integer rounding to nearest, halves up. A 10000x1 picture fitted to a width of 1920
        // would get height 0; the lower bound of 1 keeps it drawable.
        return static_cast<int>(std::max<std::int64_t>(1, (2 * num + den) / (2 * den)));
    };
    if (widthDecides) return {static_cast<int>(sw), rounded(ph * sw, pw)};
    return {rounded(pw * sh, ph), static_cast<int>(sh)};
}

}  // namespace

QRect pictureRect(QSize picture, QSize screen, ScaleRule rule) {
    QSize drawn = picture;
    // An empty size would put a zero divisor into `scaledToScreen`, so such a picture or screen
    // skips scaling under any rule and is only centred.
    const bool usable = !picture.isEmpty() && !screen.isEmpty();
    const bool larger = picture.width() > screen.width() || picture.height() > screen.height();
    if (usable && (rule == ScaleRule::Fit || (rule == ScaleRule::Shrink && larger)))
        drawn = scaledToScreen(picture, screen, false);
    else if (usable && rule == ScaleRule::Fill)
        drawn = scaledToScreen(picture, screen, true);
    // A side that overhangs gets a negative offset: 1920x1440 on 1920x1080 starts at y = -180.
    return {centreOffset(screen, drawn), drawn};
}

int scaledHeight(int width, QSize picture) {
    if (picture.width() <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(width) * picture.height() / picture.width()));
}

// The height follows from the box's width alone. A 400x300 picture in a 100x80 box becomes 100x75
// with its top at 3 (2.5 rounded); a 300x400 one becomes 133 high and starts at 0.
QRect thumbnailPlace(QSize box, QSize picture) {
    const int height = scaledHeight(box.width(), picture);
    const int top = height < box.height() ? centreOffset(box.height(), height) : 0;
    return {0, top, box.width(), height};
}

OverlayPlace overlayPlace(const QString& position) {
    if (position == QLatin1String("Center")) return OverlayPlace::Center;
    if (position == QLatin1String("Top")) return OverlayPlace::Top;
    if (position == QLatin1String("Bottom")) return OverlayPlace::Bottom;
    if (position == QLatin1String("Custom")) return OverlayPlace::Custom;
    return OverlayPlace::Other;
}

std::optional<QPointF> overlayPosition(const QStringList& record, const OverlayFrame& frame, double textWidth,
                                       double textHeight) {
    // Records may be shorter than the full field list; a missing field reads as empty text instead
    // of indexing past the end.
    const auto field = [&](int i) { return i < record.size() ? record[i] : QString(); };
    const double middle = frame.width / 2 - textWidth / 2;
    switch (overlayPlace(field(OverlayField::Position))) {
    case OverlayPlace::Center: return QPointF(middle, frame.height / 2 - textHeight / 2);
    case OverlayPlace::Top: return QPointF(middle, frame.top);
    case OverlayPlace::Bottom: return QPointF(middle, frame.height - textHeight);
    // `Val` turns unreadable coordinates into 0, so a custom place always yields a point.
    case OverlayPlace::Custom: return QPointF(Val(field(OverlayField::Left)), Val(field(OverlayField::Top)));
    case OverlayPlace::Other: break;
    }
    return std::nullopt;
}

std::optional<long long> overlayColour(const QStringList& record) {
    constexpr double kLimit = 1e15;
    const auto colour = toNumber(record.size() > OverlayField::Colour ? record[OverlayField::Colour] : QString());
    // The limit is tested before the cast, since converting a double beyond the range of long long
    // is undefined. The negated comparison also refuses NaN. The cast drops any fraction: 255.9
    // becomes 255.
    if (!colour || !(std::fabs(*colour) < kLimit)) return std::nullopt;
    return static_cast<long long>(*colour);
}

namespace {

struct Accepted {
    double above;  // the value must be greater than this
    double below;  // and less than this
};

// Both bounds are exclusive and are tested on the unrounded value, which also keeps the int cast
// in range; NaN fails the negated test and gives the fallback.
int takeOr(const QString& text, Accepted range, int fallback) {
    const auto value = toNumber(text);
    if (!value || !(*value > range.above && *value < range.below)) return fallback;
    const int lowest = static_cast<int>(std::floor(range.above)) + 1;
    const int highest = static_cast<int>(std::ceil(range.below)) - 1;
    // Rounding can land on an excluded bound, so the result is clamped. With the range {0, 31},
    // 0.4 rounds to 0 and becomes 1, while 30.7 rounds to 31 and becomes 30.
    return std::clamp(static_cast<int>(std::nearbyint(*value)), lowest, highest);
}

}  // namespace

TransitionSetting readTransition(const QStringList& record) {
    const auto field = [&](int i) { return i < record.size() ? record[i] : QString(); };
    // The struct's own initialisers serve as fallbacks, field by field: one bad field leaves the
    // others as stored.
    const TransitionSetting defaults;
    TransitionSetting s;
    s.listPosition = takeOr(field(TransitionField::ListPosition), {-1, 40}, defaults.listPosition);
    // The speed bar reaches 32767; its slowest setting must come back as it was stored.
    s.speed = takeOr(field(TransitionField::Speed), {-1, 32768}, defaults.speed);
    s.grain = takeOr(field(TransitionField::Grain), {0, 31}, defaults.grain);
    s.clearFirst = field(TransitionField::ClearFirst) == QLatin1String("True");
    return s;
}

// "True" must keep this exact spelling, because `readTransition` and `slideClearsFirst` compare
// against it case-sensitively.
QStringList transitionRecord(const TransitionSetting& setting) {
    return {QString::number(setting.listPosition), QString::number(setting.speed), QString::number(setting.grain),
            setting.clearFirst ? QStringLiteral("True") : QStringLiteral("False")};
}

}  // namespace morlo::core
