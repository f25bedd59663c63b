// One show per program directory: a second start ends at once, and a lock left
// behind by a show that is gone, another user's, or anything planted at its path or
// the socket's stops no one.
#include "e2e_test.h"

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e {
namespace {

using Instance = E2e;

// The second start must end with code 0 by itself, and the single show window left must go with a
// first process that still runs.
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
    // The predicate stores the rectangle as it tests for it, so `*p` holds a value once this
    // assertion has passed.
    ASSERT_TRUE(waitFor([&] { return (p = prompt()).has_value(); }, 3s));
    Morlo second(x_, dir_);
    EXPECT_EQ(second.waitForExit(3s), 0);
    x_.type("Secret");
    // One dash for each letter of "Secret": six mean that the second start took no key from the
    // first one's prompt.
    EXPECT_TRUE(waitFor([&] { return typed(*p).dashes == 6; }, 2s));
    x_.key("Return");
    EXPECT_EQ(first->waitForExit(2s), 0);
}

class LeftLock : public E2e, public testing::WithParamInterface<bool> {};

// The parameter says whose lock is left: false keeps the killed show's own file, true hands that
// file to another user before the next start.
TEST_P(LeftLock, DoesNotStopTheNextShow) {
    const bool anotherUsers = GetParam();
    if (anotherUsers && ::geteuid() != 0) {
        GTEST_SKIP() << "handing a file to another user needs root";
    }
    dir_.picture("a.bmp", 200, 100, kRed);
    auto killed = start();
    killed->kill();
    // The lock's file name is not spelled out here, so it is found by its extension in the runtime
    // directory.
    std::vector<std::filesystem::path> locks;
    for (const auto& e : std::filesystem::directory_iterator(dir_.runtimeDir()))
        if (e.path().extension() == ".lock") locks.push_back(e.path());
    ASSERT_EQ(locks.size(), 1u) << "the killed show's lock";
    if (anotherUsers) {
        ASSERT_EQ(::chown(locks.front().c_str(), 65534, 65534), 0);
    }
    // The killed show's window has to be gone first, or it could be taken for the next show's.
    ASSERT_TRUE(waitFor([&] { return !x_.hasWindow(kShowTitle); }, 3s));
    const auto next = start();
    EXPECT_TRUE(next->running());
}

INSTANTIATE_TEST_SUITE_P(Owners, LeftLock, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AnotherUsers" : "OwnFromAKilledShow"; });

// What is put in place of the killed show's file; the last one goes to the socket's path, the
// others to the lock's.
enum class Planted { Fifo, LinkToDevZero, Directory, AnotherUsersFile, DirectoryAtTheSocket };

class PlantedLock : public E2e, public testing::WithParamInterface<Planted> {};

// What a hostile client of the same machine could leave where the lock goes: the
// protected show still comes up at once, a later start is answered, and what was
// planted is kept aside.
TEST_P(PlantedLock, DoesNotHoldAProtectedShowUp) {
    if (GetParam() == Planted::AnotherUsersFile && ::geteuid() != 0) GTEST_SKIP() << "needs root";
    dir_.picture("a.bmp", 40, 40, kMagenta);
    dir_.protect("Secret");
    // This first show is run only to learn the path: it is killed, and the lock it leaves behind
    // gives the name to plant at.
    auto killed = start();
    killed->kill();
    std::string lock;
    for (const auto& e : std::filesystem::directory_iterator(dir_.runtimeDir()))
        if (e.path().extension() == ".lock") lock = e.path();
    ASSERT_FALSE(lock.empty()) << "the killed show's lock names the path";
    ASSERT_TRUE(waitFor([&] { return !x_.hasWindow(kShowTitle); }, 3s));
    const bool atSocket = GetParam() == Planted::DirectoryAtTheSocket;
    // The socket shares the lock's name up to the extension, so "x.lock" gives "x.socket". The
    // lock itself then stays where the killed show left it.
    if (atSocket) lock = std::filesystem::path(lock).replace_extension(".socket");
    // The old file must go first, since mkfifo, symlink and mkdir all fail on a path that exists.
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    switch (GetParam()) {
    // A plain open of a FIFO for reading blocks until someone opens it for writing, which here
    // nobody does.
    case Planted::Fifo: ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); break;
    // Reading /dev/zero never comes to an end, so a start that read the lock through to its end
    // would hang.
    case Planted::LinkToDevZero: ASSERT_EQ(::symlink("/dev/zero", lock.c_str()), 0); break;
    case Planted::Directory:
    case Planted::DirectoryAtTheSocket: ASSERT_EQ(::mkdir(lock.c_str(), 0700), 0); break;
    case Planted::AnotherUsersFile:
        ::close(::open(lock.c_str(), O_WRONLY | O_CREAT, 0644));
        ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
        break;
    }
    Morlo next(x_, dir_);
    // The 40x40 picture centred on the 800x600 screen spans 380 to 419 across and 280 to 319 down,
    // so the pixel at 400, 300 lies in it.
    EXPECT_TRUE(waitFor([&] { return x_.shot().at(400, 300) == kMagenta; }, 5s)) << "the protected show's slide";
    EXPECT_TRUE(next.running());
    Morlo later(x_, dir_);
    EXPECT_EQ(later.waitForExit(3s), 0) << "a later start is answered";
    // Each name holding the marker adds 1. Exactly one is expected, so neither a planted thing
    // that was deleted nor a second one moved aside by the later start would pass.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.runtimeDir()))
        aside += e.path().filename().string().find(atSocket ? ".socket.aside-" : ".lock.aside-") != std::string::npos;
    EXPECT_EQ(aside, 1);
}

INSTANTIATE_TEST_SUITE_P(Things, PlantedLock,
                         testing::Values(Planted::Fifo, Planted::LinkToDevZero, Planted::Directory,
                                         Planted::AnotherUsersFile, Planted::DirectoryAtTheSocket),
                         [](const auto& info) {
                             switch (info.param) {
                             case Planted::Fifo: return "Fifo";
                             case Planted::LinkToDevZero: return "LinkToDevZero";
                             case Planted::Directory: return "Directory";
                             case Planted::AnotherUsersFile: return "AnotherUsersFile";
                             case Planted::DirectoryAtTheSocket: return "DirectoryAtTheSocket";
                             }
                             return "";
                         });

}  // namespace
}  // namespace e2e
