#include "e2e_test.h"

#include <fstream>
#include <sstream>

namespace e2e {

namespace {
constexpr Ms kShowStart = 10s;

bool dark(Rgb c) { return c.r + c.g + c.b < 300; }
}  // namespace

void E2e::SetUp() {
    ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
    ASSERT_FALSE(dir_.path().empty());
}

void E2e::TearDown() {
    if (!HasFailure()) return;
    std::ifstream log(dir_.path() + "/morlo.log");
    std::stringstream text;
    text << log.rdbuf();
    std::cerr << "morlo's output:\n" << text.str() << "\n";
}

std::unique_ptr<Morlo> E2e::start() {
    dir_.write();
    auto morlo = std::make_unique<Morlo>(x_, dir_);
    // Up when its window is there and the screen's edge no longer shows the white
    // root: black, or already the first picture, which may reach the edge at once.
    const bool up = waitFor(
        [&] {
            if (!x_.hasWindow(kShowTitle)) return false;
            const Shot s = x_.shot();
            const Rect inside{1, 1, s.width - 2, s.height - 2};
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    if (!inside.contains(x, y) && s.at(x, y) == kWhite) return false;
            return !s.pixels.empty();
        },
        kShowStart);
    EXPECT_TRUE(up) << "the show did not cover the screen";
    return morlo;
}

bool E2e::covered(int screen, const Rect& ink) const {
    const Shot s = x_.shot(screen);
    if (s.pixels.empty()) return false;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (!ink.contains(x, y) && s.at(x, y) != kBlack) return false;
    return true;
}

std::optional<Rect> E2e::prompt() const {
    const auto found = x_.windowsTitled(kPromptTitle);
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

// A "-" is a short horizontal bar on one or two rows; the text cursor is an
// upright line, dark also a few rows above, and is left out.
Typed E2e::typed(const Rect& p) const {
    const Shot s = x_.shot();
    const Rect box{p.x + kPromptPassword.x, p.y + kPromptPassword.y, kPromptPassword.width, kPromptPassword.height};
    const auto inkAt = [&](int x, int y) { return box.contains(x, y) && dark(s.at(x, y)); };
    Typed t;
    int inkRows = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        int bars = 0;
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (!inkAt(x, y) || inkAt(x - 1, y)) continue;
            if (!inkAt(x, y - 3) && !inkAt(x, y + 3)) ++bars;
        }
        if (bars > 0) ++inkRows;
        t.dashes = std::max(t.dashes, bars);
    }
    t.onlyDashes = inkRows <= 2;
    return t;
}

int E2e::messageInk(const Rect& p) const {
    const Rect area{p.x + kPromptMessage.x, p.y + kPromptMessage.y, kPromptMessage.width, kPromptMessage.height};
    return area.width * area.height - x_.shot().count(area, kWhite);
}

}  // namespace e2e
