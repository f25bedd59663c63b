// The editor's list as the program derives it from the effect table: names in list
// order and the list-position conversion, including positions outside the list.
#include "effects/effect_list.h"

#include <gtest/gtest.h>

namespace effects {
namespace {

// The index in kList is the list position, so position 0 has to give effect 8 and position 1
// effect 4. Each number from 0 to 38 occurs once.
TEST(EditorList, NamesInListOrderWithTheirEffectNumbers) {
    // Names are compared exactly, so the trailing space in "Implode " and "Explode " counts.
    const std::pair<int16_t, std::string_view> kList[] = {
        {8, "NO EFFECT"},         {4, "Slide Left"},       {0, "Slide Right"},     {5, "Slide Up"},
        {1, "Slide Down"},        {21, "Slide Top Left"},  {23, "Slide Top Right"}, {20, "Slide Bot Left"},
        {22, "Slide Bot Right"},  {12, "Slide Horz In"},   {11, "Slide Horz Out"}, {32, "Slide Vert In"},
        {33, "Slide Vert Out"},   {3, "Roll Left"},        {2, "Roll Right"},      {18, "Roll Up"},
        {19, "Roll Down"},        {10, "Roll In"},         {9, "Roll Out"},        {14, "Stretch Left"},
        {13, "Stretch Right"},    {16, "Stretch Up"},      {15, "Stretch Down"},   {6, "Stretch Diag Lft"},
        {17, "Stretch Diag Rt"},  {28, "Reveal Left"},     {29, "Reveal Right"},   {30, "Reveal Up"},
        {31, "Reveal Down"},      {25, "Push Left"},       {24, "Push Right"},     {27, "Push Up"},
        {26, "Push Down"},        {35, "Horiz Blinds"},    {36, "Vert Blinds"},    {38, "Horiz Interlace"},
        {37, "Vert Interlace"},   {34, "Implode "},        {7, "Explode "},
    };
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(std::size(kList), kEditorList.size());
    for (size_t i = 0; i < kEditorList.size(); ++i) {
        EXPECT_EQ(kEditorList[i].effect, kList[i].first) << "position " << i;
        EXPECT_EQ(kEditorList[i].name, kList[i].second) << "position " << i;
        EXPECT_EQ(listToEffect(int(i)), kList[i].first) << "position " << i;
    }
}

// Valid positions run from 0 to 38, so 39 is the first one past the end. Zero is also the real
// effect at position 2, so the result alone does not tell a bad position from Slide Right.
TEST(EditorList, PositionsOutsideTheListGiveEffectZero) {
    for (int position : {-1, 39, 40, 32767, -32768}) EXPECT_EQ(listToEffect(position), 0) << position;
}

TEST(EditorList, ColumnPushIsNotOffered) {
    // The effect keeps its place in the table, but the editor's list must not lead to it.
    EXPECT_EQ(kEffects[39].listPosition, kNotListed);
    for (const auto& entry : kEditorList) EXPECT_NE(entry.effect, 39);
}

}  // namespace
}  // namespace effects
