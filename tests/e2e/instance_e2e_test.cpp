// One show per program directory: a second start ends at once, and a lock left
// behind by a show that is gone, or another user's, stops no one.
#include "e2e_test.h"

#include <filesystem>
#include <unistd.h>

namespace e2e {
namespace {

using Instance = E2e;

TEST_F(Instance, ASecondStartForTheSameDirectoryEndsAtOnce) {
    dir_.picture("a.bmp", 200, 100, kRed);
    const auto first = start();
    Morlo second(x_, dir_);
    EXPECT_EQ(second.waitForExit(3s), 0);
    EXPECT_TRUE(first->running());
    EXPECT_EQ(x_.windowsTitled(kShowTitle).size(), 1u);
}

TEST_F(Instance, ASecondStartDuringThePromptLeavesThePromptTheKeys) {
    dir_.picture("a.bmp", 40, 40, kRed);
    dir_.protect("Secret");
    const auto first = start();
    x_.key("space");
    std::optional<Rect> p;
    ASSERT_TRUE(waitFor([&] { return (p = prompt()).has_value(); }, 3s));
    Morlo second(x_, dir_);
    EXPECT_EQ(second.waitForExit(3s), 0);
    x_.type("Secret");
    EXPECT_TRUE(waitFor([&] { return typed(*p).dashes == 6; }, 2s));
    x_.key("Return");
    EXPECT_EQ(first->waitForExit(2s), 0);
}

class LeftLock : public E2e, public testing::WithParamInterface<bool> {};

TEST_P(LeftLock, DoesNotStopTheNextShow) {
    const bool anotherUsers = GetParam();
    if (anotherUsers && ::geteuid() != 0) {
        GTEST_SKIP() << "handing a file to another user needs root";
    }
    dir_.picture("a.bmp", 200, 100, kRed);
    auto killed = start();
    killed->kill();
    std::vector<std::filesystem::path> locks;
    for (const auto& e : std::filesystem::directory_iterator(dir_.runtimeDir()))
        if (e.path().extension() == ".lock") locks.push_back(e.path());
    ASSERT_EQ(locks.size(), 1u) << "the killed show's lock";
    if (anotherUsers) {
        ASSERT_EQ(::chown(locks.front().c_str(), 65534, 65534), 0);
    }
    ASSERT_TRUE(waitFor([&] { return !x_.hasWindow(kShowTitle); }, 3s));
    const auto next = start();
    EXPECT_TRUE(next->running());
}

INSTANTIATE_TEST_SUITE_P(Owners, LeftLock, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AnotherUsers" : "OwnFromAKilledShow"; });

}  // namespace
}  // namespace e2e
