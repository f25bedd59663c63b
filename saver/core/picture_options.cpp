/*
 * Translates the picture options between their enum values and the words the profile file holds.
 * One table per enum serves both directions, so a word written from it can also be read back.
 * Reading looks words up with valueOf, writing with textOf; loading and saving the file itself is
 * left to the caller.
 */
#include "picture_options.h"

#include <array>
#include <tuple>
#include <utility>

namespace morlo::core {

namespace {

// The first row doubles as textOf's answer for a value found in no row; here and in kRules it is
// also the default of PictureOptions.
constexpr std::array<std::pair<PictureSet, const char*>, 2> kSets{{
    {PictureSet::Classic, "Classic"},
    {PictureSet::All, "All"},
}};
constexpr std::array<std::pair<ScaleRule, const char*>, 4> kRules{{
    {ScaleRule::Natural, "Natural"},
    {ScaleRule::Shrink, "Shrink"},
    {ScaleRule::Fit, "Fit"},
    {ScaleRule::Fill, "Fill"},
}};

// Hand-edited files may spell a value in any case.
template <typename T, std::size_t N>
T valueOf(const std::array<std::pair<T, const char*>, N>& table, const QString& text, T fallback) {
    // The whole word must match: "fit" gives Fit, "Fitted" the fallback.
    for (const auto& [value, name] : table)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return value;
    return fallback;
}

template <typename T, std::size_t N>
QString textOf(const std::array<std::pair<T, const char*>, N>& table, T value) {
    for (const auto& [v, name] : table)
        if (v == value) return QString::fromLatin1(name);
    return QString::fromLatin1(table.front().second);
}

}  // namespace

QString pictureSetText(PictureSet set) { return textOf(kSets, set); }
QString scaleRuleText(ScaleRule rule) { return textOf(kRules, rule); }

PictureOptions readPictureOptions(const platform::profile::ProfileFile& file) {
    const PictureOptions defaults;
    PictureOptions read;
    // A missing key reads as an empty text, which matches no name, so the default stands.
    read.Pictures = valueOf(kSets, file.get(kOwnSection, QStringLiteral("Pictures"), {}), defaults.Pictures);
    read.Scale = valueOf(kRules, file.get(kOwnSection, QStringLiteral("Scale"), {}), defaults.Scale);
    // Only "True", in any case, turns this on; "1" or "yes" reads as false.
    read.Subfolders = file.get(kOwnSection, QStringLiteral("Subfolders"), {})
                          .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return read;
}

// As with the settings beside them, what each key's write says is not looked at: the
// save's own result is the one that counts.
void writePictureOptions(platform::profile::ProfileFile& file, const PictureOptions& options) {
    std::ignore = file.set(kOwnSection, QStringLiteral("Pictures"), pictureSetText(options.Pictures));
    std::ignore = file.set(kOwnSection, QStringLiteral("Scale"), scaleRuleText(options.Scale));
    std::ignore = file.set(kOwnSection, QStringLiteral("Subfolders"),
                           options.Subfolders ? QStringLiteral("True") : QStringLiteral("False"));
}

}  // namespace morlo::core
