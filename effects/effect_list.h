// The forty effects, defined once: number, editor name, list position and the
// geometry its family draws. The engine dispatches on this table; the program takes
// the editor's list of names and the list-position conversion from it.
#pragma once

#include "effects/geometry.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace effects {

using Geometry = std::variant<FinalOnly, Strip, GrainStep, Composed, Line>;

// The enumerators stand in the same order as the alternatives of Geometry, because
// Effect::family() turns the variant's index straight into a Family. Insert, remove or reorder an
// entry in both places at once; a mismatch still compiles and reports the wrong family.
enum class Family : uint8_t { FinalOnly, Strip, GrainStep, Composed, Line };

// Lies outside the valid positions 0 to 38, so it cannot be confused with a real one. Column Push,
// effect 39, carries it: the effect can be found by number but has no line in the editor's list.
inline constexpr int kNotListed = -1;

// One table row. It stays a plain aggregate of literal types so that the whole table, the list
// derived from it and the checks below can be evaluated at compile time.
struct Effect {
    // Must equal the row's index in kEffects, since findEffect uses the number as a subscript.
    int16_t number;
    // Views a string literal, so it stays valid for the whole run. The trailing space in "Explode
    // " and "Implode " is part of the name, and an exact comparison has to include it.
    std::string_view name;  // as the editor's list shows it
    int listPosition;       // index in the editor's list, or kNotListed
    // The alternative held here also determines the family, so there is no separate family field
    // that could disagree with the geometry.
    Geometry geometry;

    // Relies on index() counting alternatives from zero: a row holding a Strip has index 1, which
    // is Family::Strip.
    constexpr Family family() const { return static_cast<Family>(geometry.index()); }
};

namespace rows {
using enum Axis;
using enum Layer;
using enum Order;
using enum Frames;
using enum Lines;
using enum Spacing;
using St = StripTerm;
using Gt = Term;
using Lt = LineTerm;
}  // namespace rows

// Indexed by effect number.
inline constexpr std::array<Effect, 40> kEffects = [] {
    using namespace rows;
    // clang-format off
    return std::array<Effect, 40>{{
        {0, "Slide Right", 2, Strip{Horizontal, {St::S, St::LMinusS, St::Zero}}},
        {1, "Slide Down", 4, Strip{Vertical, {St::S, St::LMinusS, St::Zero}}},
        {2, "Roll Right", 14, Strip{Horizontal, {St::S, St::Zero, St::Zero}}},
        {3, "Roll Left", 13, Strip{Horizontal, {St::S, St::LMinusS, St::LMinusS}}},
        {4, "Slide Left", 1, Strip{Horizontal, {St::S, St::Zero, St::LMinusS}}},
        {5, "Slide Up", 3, Strip{Vertical, {St::S, St::Zero, St::LMinusS}}},
        {6, "Stretch Diag Lft", 23, GrainStep{Horizontal, stretch(Picture, Gt::Zero, Gt::Zero, Gt::C, Gt::TruncD)}},
        {7, "Explode ", 38, GrainStep{Horizontal, stretch(Picture, Gt::CentreX, Gt::CentreY, Gt::C, Gt::TruncD)}},
        {8, "NO EFFECT", 0, FinalOnly{}},
        {9, "Roll Out", 18, Strip{Horizontal, {St::S, St::HalfRest, St::HalfRest}}},
        {10, "Roll In", 17, Strip{Horizontal, {St::T, St::Zero, St::Zero},
                                              StripBlock{St::T, St::LMinusHalfS, St::LMinusHalfS}}},
        {11, "Slide Horz Out", 10, Strip{Horizontal, {St::T, St::Zero, St::MMinusT},
                                                     StripBlock{St::T, St::LMinusT, St::M}}},
        {12, "Slide Horz In", 9, Strip{Horizontal, {St::T, St::MMinusT, St::Zero},
                                                   StripBlock{St::T, St::M, St::LMinusT}}},
        {13, "Stretch Right", 20, GrainStep{Horizontal, stretch(Picture, Gt::Zero, Gt::Zero, Gt::C, Gt::H)}},
        {14, "Stretch Left", 19, GrainStep{Horizontal, stretch(Picture, Gt::WMinusC, Gt::Zero, Gt::C, Gt::H)}},
        {15, "Stretch Down", 22, GrainStep{Vertical, stretch(Picture, Gt::Zero, Gt::Zero, Gt::W, Gt::C)}},
        {16, "Stretch Up", 21, GrainStep{Vertical, stretch(Picture, Gt::Zero, Gt::HMinusC, Gt::W, Gt::C)}},
        {17, "Stretch Diag Rt", 24, GrainStep{Horizontal, stretch(Picture, Gt::WMinusC, Gt::Zero, Gt::C, Gt::TruncD)}},
        {18, "Roll Up", 15, Strip{Vertical, {St::S, St::LMinusS, St::LMinusS}}},
        {19, "Roll Down", 16, Strip{Vertical, {St::S, St::Zero, St::Zero}}},
        //                                                         w       h           sx           sy                dx           dy
        {20, "Slide Bot Left", 7, GrainStep{Horizontal, copy(Picture, Gt::C, Gt::TruncD, Gt::WMinusC, Gt::Zero,         Gt::Zero,    Gt::TruncHMinusD)}},
        {21, "Slide Top Left", 5, GrainStep{Horizontal, copy(Picture, Gt::C, Gt::TruncD, Gt::WMinusC, Gt::TruncHMinusD, Gt::Zero,    Gt::Zero)}},
        {22, "Slide Bot Right", 8, GrainStep{Horizontal, copy(Picture, Gt::C, Gt::TruncD, Gt::Zero,   Gt::Zero,         Gt::WMinusC, Gt::TruncHMinusD)}},
        {23, "Slide Top Right", 6, GrainStep{Horizontal, copy(Picture, Gt::C, Gt::TruncD, Gt::Zero,   Gt::TruncHMinusD, Gt::WMinusC, Gt::Zero)}},
        // Pushes and reveals: the old picture into the frame, then the new one.
        {24, "Push Right", 30, Composed{Horizontal, Forward,
            copy(Snapshot, Gt::WMinusC, Gt::H, Gt::Zero, Gt::Zero, Gt::C, Gt::Zero),
            copy(Picture, Gt::C, Gt::H, Gt::WMinusC, Gt::Zero, Gt::Zero, Gt::Zero)}},
        {25, "Push Left", 29, Composed{Horizontal, Forward,
            copy(Snapshot, Gt::WMinusC, Gt::H, Gt::C, Gt::Zero, Gt::Zero, Gt::Zero),
            copy(Picture, Gt::C, Gt::H, Gt::Zero, Gt::Zero, Gt::WMinusC, Gt::Zero)}},
        {26, "Push Down", 32, Composed{Vertical, Forward,
            copy(Snapshot, Gt::W, Gt::HMinusC, Gt::Zero, Gt::Zero, Gt::Zero, Gt::C),
            copy(Picture, Gt::W, Gt::C, Gt::Zero, Gt::HMinusC, Gt::Zero, Gt::Zero)}},
        {27, "Push Up", 31, Composed{Vertical, Forward,
            copy(Snapshot, Gt::W, Gt::HMinusC, Gt::Zero, Gt::C, Gt::Zero, Gt::Zero),
            copy(Picture, Gt::W, Gt::C, Gt::Zero, Gt::Zero, Gt::Zero, Gt::HMinusC), true}},
        {28, "Reveal Left", 25, Composed{Horizontal, Forward,
            copy(Snapshot, Gt::WMinusC, Gt::H, Gt::C, Gt::Zero, Gt::Zero, Gt::Zero),
            copy(Picture, Gt::C, Gt::H, Gt::WMinusC, Gt::Zero, Gt::WMinusC, Gt::Zero)}},
        {29, "Reveal Right", 26, Composed{Horizontal, Forward,
            copy(Snapshot, Gt::WMinusC, Gt::H, Gt::Zero, Gt::Zero, Gt::C, Gt::Zero),
            copy(Picture, Gt::C, Gt::H, Gt::Zero, Gt::Zero, Gt::Zero, Gt::Zero)}},
        {30, "Reveal Up", 27, Composed{Vertical, Forward,
            copy(Snapshot, Gt::W, Gt::HMinusC, Gt::Zero, Gt::C, Gt::Zero, Gt::Zero),
            copy(Picture, Gt::W, Gt::C, Gt::Zero, Gt::HMinusC, Gt::Zero, Gt::HMinusC)}},
        {31, "Reveal Down", 28, Composed{Vertical, Forward,
            copy(Snapshot, Gt::W, Gt::HMinusC, Gt::Zero, Gt::Zero, Gt::Zero, Gt::C),
            copy(Picture, Gt::W, Gt::C, Gt::Zero, Gt::Zero, Gt::Zero, Gt::Zero)}},
        {32, "Slide Vert In", 11, Strip{Vertical, {St::T, St::MMinusT, St::Zero},
                                                  StripBlock{St::T, St::M, St::LMinusT}}},
        {33, "Slide Vert Out", 12, Strip{Vertical, {St::T, St::Zero, St::MMinusT},
                                                   StripBlock{St::T, St::LMinusT, St::M}}},
        // Implode: the new picture into the frame, the old one stretched over it.
        {34, "Implode ", 37, Composed{Horizontal, Backward,
            copy(Picture, Gt::W, Gt::H, Gt::Zero, Gt::Zero, Gt::Zero, Gt::Zero),
            stretch(Snapshot, Gt::CentreX, Gt::CentreY, Gt::C, Gt::TruncD)}},
        //                                                            w            h              sx              sy              dx              dy
        {35, "Horiz Blinds", 33, Line{Grain, HeightDivG, GjPlusI, {Picture, Lt::W, Lt::One, Lt::Zero, Lt::P, Lt::Zero, Lt::P}}},
        {36, "Vert Blinds", 34, Line{Grain, WidthDivG, GjPlusI, {Picture, Lt::One, Lt::H, Lt::P, Lt::Zero, Lt::P, Lt::Zero}}},
        {37, "Vert Interlace", 36, Line{HalfHeight, WidthDivG, TwoGj, {Picture, Lt::G, Lt::TwoI, Lt::P, Lt::HMinusTwoI, Lt::P, Lt::Zero},
                                                                     LineCopy{Picture, Lt::G, Lt::TwoI, Lt::PPlusG, Lt::Zero, Lt::PPlusG, Lt::HMinusTwoI}}},
        {38, "Horiz Interlace", 35, Line{HalfWidth, HeightDivG, TwoGj, {Picture, Lt::TwoI, Lt::G, Lt::WMinusTwoI, Lt::P, Lt::Zero, Lt::P},
                                                                      LineCopy{Picture, Lt::TwoI, Lt::G, Lt::Zero, Lt::PPlusG, Lt::WMinusTwoI, Lt::PPlusG}}},
        {39, "Column Push", kNotListed, Line{Grain, WidthDivG, Gj, {Snapshot, Lt::GMinusI, Lt::H, Lt::P, Lt::Zero, Lt::PPlusI, Lt::Zero},
                                                                   LineCopy{Picture, Lt::I, Lt::H, Lt::PPlusGMinusI, Lt::Zero, Lt::P, Lt::Zero}}},
    }};
    // clang-format on
}();

// Pins the declared size only. A row missing at the end would leave a value-initialised element
// with number 0, which numberedInOrder rejects.
static_assert(kEffects.size() == 40);

// Proves that subscript and effect number agree for the whole table, which lets findEffect index
// directly instead of searching. Swapping rows 4 and 5, for example, stops at i = 4, where the
// number found is 5.
constexpr bool numberedInOrder() {
    for (size_t i = 0; i < kEffects.size(); ++i)
        if (kEffects[i].number != int(i)) return false;
    return true;
}
static_assert(numberedInOrder(), "kEffects is indexed by effect number");

// The effect with this number, or null outside 0 … 39.
constexpr const Effect* findEffect(int number) {
    // The range is tested as a signed int before the cast to size_t, because a negative number
    // would otherwise become a huge index. The pointer refers into the constant table, so callers
    // neither own nor free it.
    return number >= 0 && number < int(kEffects.size()) ? &kEffects[size_t(number)] : nullptr;
}

// ---- The editor's list, derived from the table -------------------------------
inline constexpr size_t kListLength = 39;

// One line of the editor's list. The name views the same literal as the table row, so no text is
// duplicated.
struct ListEntry {
    int16_t effect;
    std::string_view name;
};

// Inverts the table: each listed effect writes itself into the slot its listPosition names. Effect
// 8 has position 0, so "NO EFFECT" opens the list; effect 4 has position 1, so "Slide Left"
// follows.
inline constexpr std::array<ListEntry, kListLength> kEditorList = [] {
    // Slots start as effect 0 with an empty name. A position no row claims would keep that value,
    // and a position claimed twice would keep the later row; everyPositionOnce excludes both.
    std::array<ListEntry, kListLength> list{};
    for (const auto& e : kEffects)
        if (e.listPosition != kNotListed) list[size_t(e.listPosition)] = {e.number, e.name};
    return list;
}();

// Tallies how many effects claim each list position. Together with the assertion below it
// guarantees that kEditorList has no gaps and no overwritten entries, so a new listed effect needs
// a free position and a larger kListLength.
constexpr bool everyPositionOnce() {
    std::array<int, kListLength> seen{};
    for (const auto& e : kEffects) {
        if (e.listPosition == kNotListed) continue;
        // Tested before the tally is indexed. kNotListed has already been skipped, so any other
        // negative value, such as -2, fails here.
        if (e.listPosition < 0 || e.listPosition >= int(kListLength)) return false;
        ++seen[size_t(e.listPosition)];
    }
    // A count of 0 means a gap in the list, and 2 or more means that several effects share a
    // position.
    for (int n : seen)
        if (n != 1) return false;
    return true;
}
static_assert(everyPositionOnce(), "each list position belongs to exactly one effect");

// List position → effect number; any position outside the list gives 0.
constexpr int16_t listToEffect(int position) {
    // Position 0 gives 8 and position 38 gives 7. The fallback 0 is itself a real effect, Slide
    // Right, which position 2 also returns, so the result alone does not tell a caller that the
    // position was out of range.
    return position >= 0 && position < int(kListLength) ? kEditorList[size_t(position)].effect : 0;
}

}  // namespace effects
