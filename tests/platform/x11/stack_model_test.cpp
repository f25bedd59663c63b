// The stacking order followed from the server's events, and what it says about the
// covers: whether something of another client's shows over them, and what to raise.
#include "platform/x11/stack_model.h"

#include <gtest/gtest.h>

namespace platform::x11 {
namespace {

// Replays create, map, restack, circulate and destroy events on a StackModel, without a server,
// and compares its list of children, bottom first, or its verdict with the expected one. locked()
// gives the usual start: the desktop, then two covers, then the prompt on top. kOurs says which
// windows are the program's own and on which layer, and drawn() which ones have something to show.
// The last test feeds raiseOrder() back into the model to show that it puts the stack right.
constexpr uint32_t kCover = 10;
constexpr uint32_t kCover2 = 11;
constexpr uint32_t kPrompt = 20;
constexpr uint32_t kDesktop = 1;
constexpr uint32_t kOther = 2;
constexpr uint32_t kInputOnly = 3;

// The covers share a layer, so either may lie above the other; the prompt has to be above both.
const Layers kOurs{{kCover, Layer::Base}, {kCover2, Layer::Base}, {kPrompt, Layer::Over}};

bool drawn(uint32_t w) { return w != kInputOnly; }

std::vector<uint32_t> windows(const StackModel& m) {
    std::vector<uint32_t> ids;
    for (const auto& c : m.children()) ids.push_back(c.window);
    return ids;
}

StackModel locked() {
    StackModel m;
    m.reset({{kDesktop, true}, {kCover, true}, {kCover2, true}, {kPrompt, true}});
    return m;
}

TEST(StackModel, FollowsTheEventsOfTheRootsChildren) {
    StackModel m = locked();
    m.created(kOther);
    EXPECT_EQ(windows(m), (std::vector<uint32_t>{kDesktop, kCover, kCover2, kPrompt, kOther}));
    // A sibling of 0 stands for the bottom of the stack; otherwise the window lands right above
    // the sibling named.
    m.restacked(kOther, 0);
    EXPECT_EQ(windows(m), (std::vector<uint32_t>{kOther, kDesktop, kCover, kCover2, kPrompt}));
    m.restacked(kOther, kCover);
    EXPECT_EQ(windows(m), (std::vector<uint32_t>{kDesktop, kCover, kOther, kCover2, kPrompt}));
    // True moves the window to the top, false to the bottom.
    m.circulated(kDesktop, true);
    EXPECT_EQ(windows(m), (std::vector<uint32_t>{kCover, kOther, kCover2, kPrompt, kDesktop}));
    m.circulated(kDesktop, false);
    m.destroyed(kOther);
    EXPECT_EQ(windows(m), (std::vector<uint32_t>{kDesktop, kCover, kCover2, kPrompt}));
    // One it never heard of changes nothing and says the model missed something.
    EXPECT_FALSE(m.restacked(99, kCover));
    EXPECT_FALSE(m.mapped(99, true));
    EXPECT_FALSE(m.circulated(99, true));
    m.destroyed(99);
    EXPECT_EQ(windows(m), (std::vector<uint32_t>{kDesktop, kCover, kCover2, kPrompt}));
    // The prompt itself is known here, so the false comes from the sibling alone.
    EXPECT_FALSE(m.restacked(kPrompt, 99)) << "placed on a sibling it never heard of";
}

struct Case {
    // Becomes part of the test's name, so it must be unique and free of spaces.
    const char* name;
    std::function<void(StackModel&)> events;
    bool inOrder;
};

// Two rows need a second look. ACoverLowered leaves 11, 1, 10, 20, with the desktop over one
// cover. ThePromptAlone expects false though nothing lies over the prompt, because no cover is
// left.
const Case kCases[] = {
    {"AsLocked", [](StackModel&) {}, true},
    {"ANewWindowNotYetMapped", [](StackModel& m) { m.created(kOther); }, true},
    {"AWindowMappedOnTop", [](StackModel& m) { m.created(kOther); m.mapped(kOther, true); }, false},
    {"AnInputOnlyWindowOnTop", [](StackModel& m) { m.created(kInputOnly); m.mapped(kInputOnly, true); }, true},
    {"AWindowRaisedBetweenTheCovers",
     [](StackModel& m) { m.created(kOther); m.mapped(kOther, true); m.restacked(kOther, kCover); }, false},
    {"AWindowRaisedAndUnmappedAgain",
     [](StackModel& m) { m.created(kOther); m.mapped(kOther, true); m.mapped(kOther, false); }, true},
    {"TheDesktopRaised", [](StackModel& m) { m.circulated(kDesktop, true); }, false},
    {"ACoverLowered", [](StackModel& m) { m.restacked(kCover2, 0); }, false},
    {"ThePromptUnderACover", [](StackModel& m) { m.restacked(kPrompt, kCover); }, false},
    {"ThePromptAlone", [](StackModel& m) { m.destroyed(kCover); m.destroyed(kCover2); }, false},
};

// GoogleTest finds this by its argument type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StackOrder : public testing::TestWithParam<Case> {};

TEST_P(StackOrder, SaysWhetherTheCoversAreOnTop) {
    StackModel m = locked();
    GetParam().events(m);
    EXPECT_EQ(m.inOrder(kOurs, drawn), GetParam().inOrder);
}

INSTANTIATE_TEST_SUITE_P(Events, StackOrder, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StackModel, RaisesTheCoversFirstThenThePromptEachInItsOrder) {
    StackModel m;
    // The covers stand as kCover2, kCover from the bottom, and keep that order although kOurs
    // lists them the other way round. The prompt comes last although it lies lowest.
    m.reset({{kPrompt, true}, {kCover2, true}, {kOther, true}, {kCover, true}});
    EXPECT_EQ(m.raiseOrder(kOurs), (std::vector<uint32_t>{kCover2, kCover, kPrompt}));
    StackModel raised = m;
    // Each raise goes above the one before, so the stack ends as kOther, kCover2, kCover, kPrompt.
    for (const uint32_t w : m.raiseOrder(kOurs)) raised.circulated(w, true);
    EXPECT_TRUE(raised.inOrder(kOurs, drawn));
}

}  // namespace
}  // namespace platform::x11
