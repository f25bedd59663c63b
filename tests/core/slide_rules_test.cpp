// The shared slide rules: show kinds, the picture of a slide, centring, thumbnails,
// overlay positions and the transition record, each as a table of cases.
#include "saver/core/slide_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace morlo::core;

// The match is exact to the letter: "lst" differs only in case and "Seq " only by a trailing
// blank, yet both come out as Other, as the empty text does.
TEST(ShowKind, OnlyTheExactThreeTextsNameAKind) {
    const struct {
        const char* text;
        ShowKind kind;
        bool directory;
    } cases[] = {
        {"Seq", ShowKind::Sequential, true}, {"Ran", ShowKind::Random, true},  {"Lst", ShowKind::Playlist, false},
        {"lst", ShowKind::Other, false},     {"Seq ", ShowKind::Other, false}, {"", ShowKind::Other, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(showKind(c.text), c.kind) << c.text;
        // This takes its kind from showKind, so a wrong kind can fail both checks of a row.
        // Playlist and Other both count as not a directory.
        EXPECT_EQ(isDirectoryKind(showKind(c.text)), c.directory) << c.text;
    }
}

// For "Seq" and "Ran" the name is the listed one and k plays no part; for "Lst" record k decides
// and the listed name is ignored. Any other text gives no picture at all.
TEST(SlidePicture, DirectoryEntryOrPlaylistRecordByKind) {
    AppState state;
    // The trailing blanks must not reach the path: "x.bmp" is expected at "/pics/x.bmp".
    state.settings.GFileDir = "/pics  ";
    // One directory ends in a slash and the next does not; both must be joined to the file name
    // with exactly one.
    state.tables.PlayList.setRecord(0, {"/a/", "one.bmp"});
    state.tables.PlayList.setRecord(1, {"/b", "two.wmf"});
    const struct {
        const char* showType;
        int k;
        const char* listed;
        // Empty only for an unknown kind. A playlist position with no record, such as 7 here,
        // still gives a picture, with an empty name and the path "/".
        std::optional<SlidePicture> expected;
    } cases[] = {
        {"Seq", 0, "x.bmp", SlidePicture{"x.bmp", "/pics/x.bmp"}},
        {"Ran", 5, "y.bmp", SlidePicture{"y.bmp", "/pics/y.bmp"}},
        {"Lst", 0, "ignored", SlidePicture{"one.bmp", "/a/one.bmp"}},
        {"Lst", 1, "", SlidePicture{"two.wmf", "/b/two.wmf"}},
        {"Lst", 7, "", SlidePicture{"", "/"}},
        {"Playlist", 0, "x.bmp", std::nullopt},
    };
    for (const auto& c : cases) {
        state.settings.ShowType = c.showType;
        const auto got = slidePicture(state, c.k, c.listed);
        // Has to be an ASSERT: the lines below dereference both optionals, and after this check
        // one test of got covers the two.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.showType << c.k;
        if (!got) continue;
        EXPECT_EQ(got->name, c.expected->name) << c.showType << c.k;
        EXPECT_EQ(got->path, c.expected->path) << c.showType << c.k;
    }
}

TEST(Centring, SmallerGetsBordersLargerIsCutEqually) {
    const struct {
        int outer, inner, offset;
    } cases[] = {
        {1024, 1024, 0}, {1024, 640, 192}, {1024, 1280, -128}, {1024, 101, 462}, {100, 101, -1}, {0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(centreOffset(c.outer, c.inner), c.offset) << c.outer << " " << c.inner;
    EXPECT_EQ(centreOffset(QSize(800, 600), QSize(1000, 500)), QPoint(-100, 50));
}

// The width is always the box's and the height follows the aspect: 200x100 in a box 97 wide gives
// 48.5, rounded to 49, and the top is (101 - 49) / 2 = 26. A picture taller than the box starts at
// 0, not at a negative offset. An empty picture gets height 0.
TEST(Thumbnail, FullWidthCentredWhenShortCutWhenTall) {
    const struct {
        QSize box, picture;
        QRect place;
    } cases[] = {
        {{97, 101}, {200, 100}, {0, 26, 97, 49}},   // 2:1, centred in the box
        {{97, 101}, {100, 100}, {0, 2, 97, 97}},    // square, a little short
        {{97, 101}, {100, 300}, {0, 0, 97, 291}},   // tall: at the top, cut at the bottom
        {{97, 101}, {97, 101}, {0, 0, 97, 101}},    // exactly the box
        {{97, 101}, {0, 0}, {0, 51, 97, 0}},        // no picture
    };
    for (const auto& c : cases) EXPECT_EQ(thumbnailPlace(c.box, c.picture), c.place) << c.picture.width();
    EXPECT_EQ(scaledHeight(116, QSize(640, 480)), 87);
}

// Fit takes the smaller of the two side ratios and Fill the larger. For 6000x4000 on 1920x1080
// these are 0.27 and 0.32, so Fit draws 1620x1080 at x 150 and Fill 1920x1280 at y -100. A side
// never shrinks to nothing: 10000x1 would be 0.192 high and is kept at 1.
TEST(PictureRect, EachScaleRuleAsATable) {
    using R = ScaleRule;
    const struct {
        QSize picture, screen;
        ScaleRule rule;
        QRect drawn;
    } cases[] = {
        // Natural: centred at its own size, cut when larger.
        {{640, 480}, {1920, 1080}, R::Natural, {640, 300, 640, 480}},
        {{6000, 4000}, {1920, 1080}, R::Natural, {-2040, -1460, 6000, 4000}},
        // Shrink: only pictures larger on either side are fitted.
        {{640, 480}, {1920, 1080}, R::Shrink, {640, 300, 640, 480}},
        {{6000, 4000}, {1920, 1080}, R::Shrink, {150, 0, 1620, 1080}},
        {{2000, 500}, {1920, 1080}, R::Shrink, {0, 300, 1920, 480}},
        {{1920, 1080}, {1920, 1080}, R::Shrink, {0, 0, 1920, 1080}},
        // Fit: every picture, up or down, aspect kept, on black.
        {{640, 480}, {1920, 1080}, R::Fit, {240, 0, 1440, 1080}},
        {{6000, 4000}, {1920, 1080}, R::Fit, {150, 0, 1620, 1080}},
        {{4000, 6000}, {1920, 1080}, R::Fit, {600, 0, 720, 1080}},
        {{3840, 2160}, {1920, 1080}, R::Fit, {0, 0, 1920, 1080}},
        {{10000, 1}, {1920, 1080}, R::Fit, {0, 540, 1920, 1}},
        // Fill: the screen covered, the overhang cut equally.
        {{6000, 4000}, {1920, 1080}, R::Fill, {0, -100, 1920, 1280}},
        {{4000, 1000}, {1920, 1080}, R::Fill, {-1200, 0, 4320, 1080}},
        {{4000, 6000}, {1920, 1080}, R::Fill, {0, -900, 1920, 2880}},
        {{640, 480}, {800, 600}, R::Fill, {0, 0, 800, 600}},
        // Nothing to scale.
        {{0, 0}, {1920, 1080}, R::Fit, {960, 540, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureRect(c.picture, c.screen, c.rule), c.drawn)
            << c.picture.width() << "x" << c.picture.height() << " rule " << static_cast<int>(c.rule);
}

// The fifth field picks the rule, and only Custom reads the two after it, where "12px" counts as
// 12 and "abc" as 0. An unknown word or a record too short to have the field gives no position.
TEST(OverlayPosition, ByTheExactPositionText) {
    const OverlayFrame frame{800, 600, 0};
    const double w = 200;
    const double h = 20;
    const struct {
        QStringList record;
        std::optional<QPointF> at;
    } cases[] = {
        {{"t", "Arial", "0", "12", "Center", "", ""}, QPointF(300, 290)},
        {{"t", "Arial", "0", "12", "Top", "", ""}, QPointF(300, 0)},
        {{"t", "Arial", "0", "12", "Bottom", "", ""}, QPointF(300, 580)},
        {{"t", "Arial", "0", "12", "Custom", "100", "50"}, QPointF(100, 50)},
        {{"t", "Arial", "0", "12", "Custom", "12px", "abc"}, QPointF(12, 0)},
        {{"t", "Arial", "0", "12", "center", "100", "50"}, std::nullopt},
        {{"t"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlayPosition(c.record, frame, w, h), c.at) << c.record.join('|').toStdString();
    // The frame's third number moves the top edge down, so Top lands at y 7 instead of 0.
    EXPECT_EQ(overlayPosition({"", "", "", "", "Top"}, OverlayFrame{800, 600, 7}, w, h), QPointF(300, 7));
    // Text wider than the frame is not held at the left edge: (800 - 1000) / 2 = -100.
    EXPECT_EQ(overlayPosition({"", "", "", "", "Center"}, frame, 1000, h), QPointF(-100, 290));
}

// Each field falls back by itself, so a bad speed leaves a good list position alone. The highest
// values taken are 39, 32767 and 30. Fractions are rounded and kept within the range, so grain
// "0.4" gives 1 and "30.9" gives 30, while "0" and "31" give the default 4. Only the exact text
// "True" sets the flag.
TEST(TransitionRecord, AcceptedRangesElseDefaults) {
    const struct {
        QStringList record;
        TransitionSetting expected;
    } cases[] = {
        {{"", "", "", ""}, {0, 10000, 4, false}},
        {{}, {0, 10000, 4, false}},
        {{"12", "300", "8", "True"}, {12, 300, 8, true}},
        {{" 7 ", " 0", "30", "true"}, {7, 0, 30, false}},
        {{"38", "32766", "1", "False"}, {38, 32766, 1, false}},
        {{"39", "40000", "0", "yes"}, {39, 10000, 4, false}},
        {{"40", "32767", "31", "True "}, {0, 32767, 4, false}},
        {{"", "32768", "", ""}, {0, 10000, 4, false}},
        {{"", "32767.4", "", ""}, {0, 32767, 4, false}},
        {{"-1", "-1", "-3", ""}, {0, 10000, 4, false}},
        {{"abc", "12px", "4x", ""}, {0, 10000, 4, false}},
        {{"2.5", "100.5", "0.4", ""}, {2, 100, 1, false}},
        {{"-0.6", "32766.9", "30.9", ""}, {0, 32767, 30, false}},
    };
    for (const auto& c : cases) {
        const auto got = readTransition(c.record);
        const auto row = c.record.join('|').toStdString();
        EXPECT_EQ(got.listPosition, c.expected.listPosition) << row;
        EXPECT_EQ(got.speed, c.expected.speed) << row;
        EXPECT_EQ(got.grain, c.expected.grain) << row;
        EXPECT_EQ(got.clearFirst, c.expected.clearFirst) << row;
    }
}

TEST(TransitionRecord, UntouchedEmptyRecordIsWrittenInFullAndReadsBack) {
    const TransitionSetting fromEmpty = readTransition({"", "", "", ""});
    EXPECT_EQ(transitionRecord(fromEmpty), (QStringList{"0", "10000", "4", "False"}));
    // All four values lie within the accepted ranges and differ from the defaults, so a field lost
    // on the way would show.
    const TransitionSetting set{25, 20, 30, true};
    const auto back = readTransition(transitionRecord(set));
    EXPECT_EQ(transitionRecord(back), (QStringList{"25", "20", "30", "True"}));
}

}  // namespace
