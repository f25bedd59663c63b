// A protected show runs behind its guard: killing or stopping the show leaves the
// screens black and held, and only the right password typed into the guard's own
// prompt gives the desktop back.
#include "e2e_test.h"

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <thread>

namespace e2e {
namespace {

// Where the guard's prompt sits on the 800 x 600 screen.
constexpr Rect kGuardPrompt{220, 225, 360, 150};
// Its message, above the entry.
constexpr Rect kGuardMessage{234, 239, 332, 90};

// Sets or clears the immutable flag of a directory: nothing in it can be made, moved
// or removed then, by root neither. False where the file system has no such flag.
bool setImmutable(const std::string& dir, bool on) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

class Guard : public E2e {
protected:
    void SetUp() override {
        E2e::SetUp();
        dir_.picture("a.bmp", 40, 40, kMagenta);
        dir_.protect("Secret");
        morlo_ = start();
        ASSERT_TRUE(waitFor([&] { return x_.shot().at(400, 300) == kMagenta; }, 5s)) << "the show's slide";
        ASSERT_TRUE(waitFor([&] { return (show_ = childOf(morlo_->pid())).has_value(); }, 2s)) << "the show";
    }

    void TearDown() override {
        if (show_ && ::kill(*show_, 0) == 0) ::kill(*show_, SIGKILL);
        E2e::TearDown();
    }

    // The guard's prompt drawn alone on black, nothing of the show left.
    bool guardPromptUp() const {
        const Shot s = x_.shot();
        return s.inkBox() == kGuardPrompt && s.count(kGuardMessage, kWhite) > kGuardMessage.width * 10;
    }

    int messageInk() const {
        return kGuardMessage.width * kGuardMessage.height - x_.shot().count(kGuardMessage, kWhite);
    }

    bool othersShutOut() const {
        const OtherClient other(x_);
        return other.keyboardRefused() && other.pointerRefused();
    }

    bool desktopBack() const {
        const OtherClient other(x_);
        return !other.keyboardRefused() && !other.pointerRefused() && !x_.hasWindow(kShowTitle) &&
               x_.shot().at(400, 300) == kWhite;
    }

    std::unique_ptr<Morlo> morlo_;
    std::optional<pid_t> show_;
};

// A killed show is missed at once; a stopped one by its missed answer: to the next
// question the guard asks by itself (every 5 s, with 3 s to answer), or at once to a
// key handed on to it.
enum class End { Kill, Stop, StopThenKey };

class GuardAfter : public Guard, public testing::WithParamInterface<End> {
protected:
    void endTheShow() {
        ::kill(*show_, GetParam() == End::Kill ? SIGKILL : SIGSTOP);
        Ms limit = 2s;
        if (GetParam() == End::Stop) limit = 10s;
        if (GetParam() == End::StopThenKey) {
            std::this_thread::sleep_for(200ms);
            x_.key("space");
            limit = 5s;
        }
        ASSERT_TRUE(waitFor([&] { return guardPromptUp(); }, limit)) << "the guard's prompt";
        EXPECT_FALSE(childOf(morlo_->pid()).has_value()) << "the show is gone for good";
    }
};

TEST_P(GuardAfter, TheScreenStaysBlackAndHeldAndOnlyTheRightPasswordGivesItBack) {
    endTheShow();
    EXPECT_TRUE(covered(0, kGuardPrompt));
    EXPECT_TRUE(othersShutOut());
    EXPECT_TRUE(morlo_->running());

    const int firstMessage = messageInk();
    x_.type("secret");
    x_.key("Return");
    EXPECT_TRUE(waitFor([&] { return messageInk() > firstMessage; }, 3s)) << "the wrong password's message";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(morlo_->running());
    EXPECT_TRUE(covered(0, kGuardPrompt));
    EXPECT_TRUE(othersShutOut());

    for (int i = 0; i < 6; ++i) x_.key("BackSpace");
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo_->waitForExit(3s), 0);
    EXPECT_TRUE(waitFor([&] { return desktopBack(); }, 2s)) << "grabs let go, windows gone";
}

INSTANTIATE_TEST_SUITE_P(Ends, GuardAfter, testing::Values(End::Kill, End::Stop, End::StopThenKey),
                         [](const auto& info) {
                             return info.param == End::Kill   ? "KillOfTheShow"
                                    : info.param == End::Stop ? "HungShow"
                                                              : "HungShowAndAKey";
                         });

// A box of the start-up (a table file missing) stands before the slides: the guard
// hears the show all the while, the box takes the Enter typed, and the slides follow.
TEST(GuardedStart, ABoxBeforeTheShowCostsNoSlide) {
    XServer x;
    ProgramDir dir;
    ASSERT_TRUE(x.ok());
    dir.picture("a.bmp", 40, 40, kMagenta);
    dir.protect("Secret");
    dir.write();
    ASSERT_EQ(::unlink((dir.path() + "/MORLOSND.DAT").c_str()), 0);
    Morlo morlo(x, dir);
    ASSERT_TRUE(waitFor([&] { return x.hasWindow(kBoxTitle); }, 10s)) << "the box of the missing table";
    // Longer than a hung show is given to answer.
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(x.hasWindow(kBoxTitle));
    ASSERT_TRUE(childOf(morlo.pid()).has_value()) << "the show still runs";
    x.key("Return");
    EXPECT_TRUE(waitFor([&] { return !x.hasWindow(kBoxTitle) && x.shot().at(400, 300) == kMagenta; }, 5s))
        << "the slide after the box";
    EXPECT_TRUE(childOf(morlo.pid()).has_value()) << "the show still runs";
    EXPECT_EQ(childrenOf(morlo.pid()).size(), 1u) << "one show started, none left behind";
    EXPECT_TRUE(morlo.running());
}

TEST_F(Guard, TheShowsOwnPromptEndsShowAndGuardTogether) {
    x_.key("space");
    ASSERT_TRUE(waitFor([&] { return prompt().has_value(); }, 3s));
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo_->waitForExit(3s), 0);
    EXPECT_FALSE(childOf(morlo_->pid()).has_value());
    EXPECT_TRUE(waitFor([&] { return desktopBack(); }, 2s));
}

TEST(Unprotected, AShowWithoutPasswordRunsAloneWithoutAGuard) {
    XServer x;
    ProgramDir dir;
    ASSERT_TRUE(x.ok());
    dir.picture("a.bmp", 40, 40, kMagenta);
    dir.write();
    Morlo morlo(x, dir);
    ASSERT_TRUE(waitFor([&] { return x.shot().at(400, 300) == kMagenta; }, 10s));
    EXPECT_FALSE(childOf(morlo.pid()).has_value());
    x.key("space");
    EXPECT_EQ(morlo.waitForExit(2s), 0);
}

// The key comes while the show still waits out the grace second of the movement: once
// the password is right, the waiting movement handler asks no second time.
TEST_F(Guard, AKeyInTheGraceSecondOfAMovementGetsOnePrompt) {
    x_.moveTo(300, 200);
    x_.key("space");
    ASSERT_TRUE(waitFor([&] { return prompt().has_value(); }, 3s));
    x_.type("Secret");
    x_.key("Return");
    ASSERT_TRUE(waitFor([&] { return !prompt().has_value(); }, 2s));
    bool again = false;
    waitFor(
        [&] {
            again = again || prompt().has_value();
            return !morlo_->running();
        },
        4s);
    EXPECT_FALSE(again) << "a second prompt";
    EXPECT_EQ(morlo_->waitForExit(0ms), 0);
}

// No place for a lock at all (a runtime directory others may read, a program
// directory nothing can be made in, no temporary directory): two starts on one
// display still make one guard, and the second says why it ends.
TEST(OneGuard, TwoStartsWithNoPlaceForALockMakeOneGuard) {
    XServer x;
    ProgramDir dir;
    ASSERT_TRUE(x.ok());
    dir.picture("a.bmp", 40, 40, kMagenta);
    dir.protect("Secret");
    dir.write();
    ASSERT_EQ(::chmod(dir.runtimeDir().c_str(), 0755), 0);
    ::close(::open((dir.path() + "/morlo.log").c_str(), O_WRONLY | O_CREAT, 0600));
    if (!setImmutable(dir.path(), true)) GTEST_SKIP() << "the file system has no immutable directories";
    const std::vector<std::string> noTemporary{"TMPDIR=" + dir.path()};
    Morlo first(x, dir, {"/S"}, noTemporary);
    EXPECT_TRUE(waitFor([&] { return x.shot().at(400, 300) == kMagenta; }, 10s)) << "the first show";
    Morlo second(x, dir, {"/S"}, noTemporary);
    EXPECT_EQ(second.waitForExit(10s), 4);
    std::ifstream in(dir.path() + "/morlo.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("another morlo guards this display already"), std::string::npos) << log;
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(childOf(first.pid()).has_value()) << "the first guard's show runs on";
    EXPECT_TRUE(x.shot().at(400, 300) == kMagenta);
    setImmutable(dir.path(), false);
}

// Without its guard (an installation with the file gone) a protected show does not
// start: it locks nothing, holds nothing and says why.
TEST(GuardMissing, AProtectedShowLocksNothingAndSaysWhy) {
    XServer x;
    ProgramDir dir;
    ASSERT_TRUE(x.ok());
    dir.picture("a.bmp", 40, 40, kMagenta);
    dir.protect("Secret");
    dir.write();
    Morlo morlo(x, dir, {"/S"}, {"MORLO_GUARD=" + dir.path() + "/no-such-guard"});
    EXPECT_EQ(morlo.waitForExit(10s), 3);
    EXPECT_FALSE(x.hasWindow(kShowTitle));
    const OtherClient other(x);
    EXPECT_FALSE(other.keyboardRefused());
    EXPECT_FALSE(other.pointerRefused());
    std::ifstream in(dir.path() + "/morlo.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("the guard could not start"), std::string::npos) << log;
}

// In a Wayland session the protected show does not start: a box and stderr say the
// password needs an X session, and no guard holds anything. The unprotected show runs.
TEST(Wayland, AProtectedShowDoesNotStartAndSaysWhy) {
    XServer x;
    ProgramDir dir;
    ASSERT_TRUE(x.ok());
    dir.picture("a.bmp", 40, 40, kMagenta);
    dir.protect("Secret");
    dir.write();
    Morlo morlo(x, dir, {"/S"}, {"WAYLAND_DISPLAY=wayland-9"});
    ASSERT_TRUE(waitFor([&] { return x.hasWindow(kBoxTitle); }, 10s)) << "the box";
    EXPECT_FALSE(childOf(morlo.pid()).has_value()) << "no show behind a guard";
    EXPECT_FALSE(x.shot().at(400, 300) == kMagenta);
    const OtherClient other(x);
    EXPECT_FALSE(other.keyboardRefused()) << "nothing pretends to hold the keyboard";
    x.key("Return");
    EXPECT_EQ(morlo.waitForExit(5s), 5);
    std::ifstream in(dir.path() + "/morlo.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("morlo: The password needs an X session."), std::string::npos) << log;
}

TEST(Wayland, AnUnprotectedShowRunsAsAnywhere) {
    XServer x;
    ProgramDir dir;
    ASSERT_TRUE(x.ok());
    dir.picture("a.bmp", 40, 40, kMagenta);
    dir.write();
    Morlo morlo(x, dir, {"/S"}, {"XDG_SESSION_TYPE=wayland"});
    EXPECT_TRUE(waitFor([&] { return x.shot().at(400, 300) == kMagenta; }, 10s));
    x.key("space");
    EXPECT_EQ(morlo.waitForExit(3s), 0);
}

// A stored hash asking for four billion passes is damaged, not checked: the settings
// message comes at once, the show runs on the defaults (which ask no password), and
// nothing hangs.
TEST(HostileHash, IsRefusedAsDamagedAndNothingHangs) {
    XServer x;
    ProgramDir dir;
    ASSERT_TRUE(x.ok());
    dir.picture("a.bmp", 40, 40, kMagenta);
    dir.protect("Secret");
    dir.set("PlayLength", "$argon2id$v=19$m=8,t=4294967295,p=1$" + std::string(22, 'A') + "$" + std::string(43, 'A'));
    dir.write();
    Morlo morlo(x, dir);
    ASSERT_TRUE(waitFor([&] { return x.hasWindow(kBoxTitle); }, 10s)) << "the settings' message";
    x.key("Return");
    EXPECT_TRUE(waitFor([&] { return x.shot().at(400, 300) == kMagenta; }, 5s)) << "the slide";
    EXPECT_FALSE(childOf(morlo.pid()).has_value()) << "no guard: the defaults ask no password";
    x.key("space");
    EXPECT_EQ(morlo.waitForExit(3s), 0);
    std::ifstream in(dir.path() + "/morlo.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("morlo.ini is missing or currupt"), std::string::npos) << log;
}

}  // namespace
}  // namespace e2e
