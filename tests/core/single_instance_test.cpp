// The single-instance lock: where it lives, which spellings of a directory are one,
// that no lock left by a process that is gone or by another user stops a start, and
// that nothing planted at its path holds a start up.
#include "saver/core/single_instance.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstring>
#include <optional>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using morlo::core::InstanceSocket;
using morlo::core::SingleInstance;

namespace {

constexpr uid_t kOtherUser = 65534;

// Sets an environment variable for one test; an empty value unsets it.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvScope() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The bytes a real lock of this process holds, with the first line (the process id)
// replaced when `pid` is given.
QByteArray lockContents(const QString& scratch, qint64 pid = 0) {
    QLockFile lock(scratch + "/probe.lock");
    EXPECT_TRUE(lock.tryLock(0));
    QByteArray bytes = tests::support::contents(scratch + "/probe.lock");
    lock.unlock();
    if (pid) bytes = QByteArray::number(pid) + bytes.mid(bytes.indexOf('\n'));
    return bytes;
}

// The id of a process that has ended.
qint64 goneProcess() {
    QProcess p;
    p.start("true", {});
    EXPECT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();
    EXPECT_TRUE(p.waitForFinished());
    return pid;
}

class Lock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(appDir.isValid() && runtime.isValid() && scratch.isValid()); }
    QString app() const { return appDir.path() + "/"; }

    QTemporaryDir appDir;
    QTemporaryDir runtime;  // made private (0700) by QTemporaryDir
    QTemporaryDir scratch;
    EnvScope noRuntime{"XDG_RUNTIME_DIR", {}};
};

TEST_F(Lock, LivesInThePrivateRuntimeDirectoryElseInAppDir) {
    const QString shared = scratch.path() + "/shared";
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    struct Case {
        const char* name;
        QString runtime;
        bool inRuntime;
    };
    const Case cases[] = {
        {"private", runtime.path(), true},
        {"unset", QString(), false},
        {"readable by others", shared, false},
        {"missing", scratch.path() + "/gone", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope env("XDG_RUNTIME_DIR", c.runtime.toUtf8());
        SingleInstance instance(app());
        ASSERT_TRUE(instance.acquire());
        const QString expectedDir = c.inRuntime ? runtime.path() : appDir.path();
        EXPECT_EQ(QFileInfo(instance.lockPath()).path(), expectedDir);
        EXPECT_EQ(QFileInfo(instance.serverName()).path(), expectedDir);
        EXPECT_TRUE(QFileInfo::exists(instance.lockPath()));
        EXPECT_FALSE(instance.lockPath().startsWith(QDir::tempPath() + "/morlo-"));
    }
}

TEST_F(Lock, ARuntimeDirectoryOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a directory to another user";
    ASSERT_EQ(chown(QFile::encodeName(runtime.path()).constData(), kOtherUser, kOtherUser), 0);
    EnvScope env("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    SingleInstance instance(app());
    EXPECT_EQ(QFileInfo(instance.lockPath()).path(), appDir.path());
}

TEST_F(Lock, EverySpellingOfOneDirectoryIsOneInstance) {
    const QString d = appDir.path();
    ASSERT_TRUE(QDir().mkdir(d + "/x"));
    ASSERT_TRUE(QFile::link(d, scratch.path() + "/link"));
    SingleInstance first(d);
    ASSERT_TRUE(first.acquire());
    for (const QString& spelling : {d + "/", d + "//", d + "/x/../", d + "/./x/..", scratch.path() + "/link/"}) {
        SCOPED_TRACE(qPrintable(spelling));
        SingleInstance again(spelling);
        EXPECT_EQ(again.serverName(), first.serverName());
        EXPECT_FALSE(again.acquire());
    }
    SingleInstance other(d + "/x");
    EXPECT_NE(other.serverName(), first.serverName());
    EXPECT_TRUE(other.acquire());
}

TEST_F(Lock, ALockLeftBehindIsTakenOver) {
    struct Case {
        const char* name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"process gone", lockContents(scratch.path(), goneProcess())},
        {"garbage", "not a lock\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = SingleInstance(app()).lockPath();
        tests::support::put(path, c.contents);
        SingleInstance instance(app());
        EXPECT_TRUE(instance.acquire());
        EXPECT_FALSE(SingleInstance(app()).acquire());  // and it is held now
    }
}

TEST_F(Lock, ALiveLockOfAnotherUserDoesNotStopTheStart) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's lock";
    const QString path = SingleInstance(app()).lockPath();
    tests::support::put(path, lockContents(scratch.path()));  // this live process's id
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser), 0);
    SingleInstance instance(app());
    EXPECT_TRUE(instance.acquire());
}

TEST_F(Lock, NoPlaceForALockDoesNotStopTheStart) {
    SingleInstance instance(appDir.path() + "/not/yet/made/");
    EXPECT_TRUE(instance.acquire());
    EXPECT_FALSE(QFileInfo::exists(appDir.path() + "/not"));
}

// The last place, under TMPDIR, is this user's own directory: a link planted there
// (to a private directory of the user's) is not followed, and with no other place the
// start runs without a lock.
TEST_F(Lock, ALinkInPlaceOfThePrivateTemporaryDirectoryIsNotFollowed) {
    const QString tmp = scratch.path() + "/tmp";
    const QString secret = scratch.path() + "/secret";
    ASSERT_TRUE(QDir().mkdir(tmp) && QDir().mkdir(secret));
    ASSERT_EQ(::chmod(QFile::encodeName(secret), 0700), 0);
    ASSERT_TRUE(QFile::link(secret, tmp + "/morlo-" + QString::number(geteuid())));
    EnvScope tmpdir("TMPDIR", tmp.toUtf8());
    SingleInstance instance(appDir.path() + "/not/yet/made/");
    EXPECT_TRUE(instance.acquire());
    EXPECT_FALSE(instance.locked());
    EXPECT_TRUE(QDir(secret).isEmpty());

    ASSERT_TRUE(QFile::remove(tmp + "/morlo-" + QString::number(geteuid())));
    SingleInstance again(appDir.path() + "/not/yet/made/");
    EXPECT_TRUE(again.acquire());
    EXPECT_TRUE(again.locked()) << "the directory made there";
    EXPECT_TRUE(again.lockPath().startsWith(tmp + "/morlo-"));
}

// The running program's answer to a later start, asked from a child process while
// this one runs its events; the child's exit status says what it got.
int askedFromChild(const QString& socket, bool otherUser) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (otherUser && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) ::_exit(3);
        const std::optional<QByteArray> answer = InstanceSocket::ask(socket, "activate", 1000);
        ::_exit(!answer ? 1 : *answer == "ok" ? 0 : 2);
    }
    int status = -1;
    if (!QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 5000)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A socket file at `path` that no one listens on, as a process that is gone leaves it.
bool socketLeftAt(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Whatever stands at the lock or the socket path, the start goes on at once with a
// lock and a socket of its own, a second start still finds it held and is answered,
// and what was planted is kept aside, unharmed.
TEST_F(Lock, NothingPlantedAtTheLockPathHoldsTheStartUp) {
    EnvScope env("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString precious = scratch.path() + "/precious";
    tests::support::put(precious, "keep me");
    struct Case {
        const char* name;
        std::function<bool(const QByteArray&)> plant;
        bool movedAside;
        bool atSocket = false;
    };
    const Case cases[] = {
        {"fifo", [](const QByteArray& p) { return ::mkfifo(p, 0600) == 0; }, true},
        {"link to /dev/zero", [](const QByteArray& p) { return ::symlink("/dev/zero", p) == 0; }, true},
        {"dangling link", [](const QByteArray& p) { return ::symlink("/nowhere/at/all", p) == 0; }, true},
        {"directory", [](const QByteArray& p) { return ::mkdir(p, 0700) == 0 && ::mkdir(p + "/in", 0700) == 0; },
         true},
        {"second name of another file", [&](const QByteArray& p) { return ::link(QFile::encodeName(precious), p) == 0; },
         true},
        {"another user's file",
         [](const QByteArray& p) {
             tests::support::put(QFile::decodeName(p), "123\n");
             return ::chown(p, kOtherUser, kOtherUser) == 0;
         },
         true},
        // One of this user's own is the lock whatever its size; it is never read.
        {"huge file of this user's",
         [](const QByteArray& p) {
             tests::support::put(QFile::decodeName(p), "");
             return ::truncate(p, qint64(1) << 36) == 0;
         },
         false},
        {"directory at the socket path",
         [](const QByteArray& p) { return ::mkdir(p, 0700) == 0 && ::mkdir(p + "/in", 0700) == 0; }, true, true},
        {"fifo at the socket path", [](const QByteArray& p) { return ::mkfifo(p, 0600) == 0; }, true, true},
        {"link to a file of the user's at the socket path",
         [&](const QByteArray& p) { return ::symlink(QFile::encodeName(precious), p) == 0; }, true, true},
        {"another user's socket at the socket path",
         [](const QByteArray& p) { return socketLeftAt(p) && ::lchown(p, kOtherUser, kOtherUser) == 0; }, true, true},
        // One of this user's own left by a start that is gone makes room for the new one.
        {"socket of this user's left at the socket path",
         socketLeftAt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString lockPath = SingleInstance(app()).lockPath();
        const QString path = c.atSocket ? SingleInstance(app()).serverName() : lockPath;
        if (!c.plant(QFile::encodeName(path))) {
            if (geteuid() != 0) continue;  // another user's file needs root
            ADD_FAILURE() << "could not plant it";
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        {
            SingleInstance instance(app());
            ASSERT_TRUE(instance.acquire());
            EXPECT_TRUE(instance.locked());
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
            EXPECT_EQ(instance.lockPath(), lockPath);
            EXPECT_FALSE(SingleInstance(app()).acquire());
            instance.setActivationHandler([] { return true; });
            EXPECT_EQ(askedFromChild(SingleInstance(app()).serverName(), false), 0) << "a second start is answered";
        }
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            << "the lock and the socket go with their holder";
        EXPECT_EQ(tests::support::contents(precious), "keep me");
        const QStringList aside = QDir(runtime.path()).entryList({"*.aside-*"}, QDir::AllEntries | QDir::System);
        EXPECT_EQ(aside.size(), c.movedAside ? 1 : 0);
        for (const QString& name : aside) {
            const QString planted = runtime.path() + "/" + name;
            if (QFileInfo(planted).isDir() && !QFileInfo(planted).isSymLink())
                QDir(planted).removeRecursively();
            else
                QFile::remove(planted);
        }
    }
}

// Run as another user in a child process: what decides there is its exit status.
int asOtherUser(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only the user's own starts reach the running one: its socket is the user's alone
// from the moment it exists, in a directory anyone may enter. A start that connects
// and never says anything holds no later start up.
TEST_F(Lock, OnlyTheUsersOwnStartsAreAnswered) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to ask as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(appDir.path()), 0755), 0);
    SingleInstance first(app());
    ASSERT_TRUE(first.acquire());
    first.setActivationHandler([] { return true; });
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(first.serverName()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);

    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(first.serverName());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::connect(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(askedFromChild(first.serverName(), false), 0) << "the user's own start is answered";
    EXPECT_EQ(askedFromChild(first.serverName(), true), 1) << "another user's start gets nowhere";
    ::close(silent);
}

// A program directory others can write, with a FIFO of root's at the lock or the
// socket path that this user may not move: the lock and the socket go to the user's
// private temporary directory, where a later start finds them.
TEST_F(Lock, WhatCannotBeMovedAsideSendsTheLockElsewhere) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a file another user cannot move";
    const QString shared = scratch.path() + "/shared";
    const QString tmp = scratch.path() + "/tmp";
    ASSERT_TRUE(QDir().mkdir(shared) && QDir().mkdir(tmp));
    ASSERT_EQ(::chmod(QFile::encodeName(shared), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tmp), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(scratch.path()), 0755), 0);
    EnvScope tmpdir("TMPDIR", tmp.toUtf8());
    for (const bool atSocket : {false, true}) {
        SCOPED_TRACE(atSocket ? "at the socket path" : "at the lock path");
        // The path that user's start tries first (its name is made with the user's id).
        ASSERT_EQ(::seteuid(kOtherUser), 0);
        const QString fifo = atSocket ? SingleInstance(shared).serverName() : SingleInstance(shared).lockPath();
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(QFileInfo(fifo).path(), shared);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0644), 0);
        EXPECT_EQ(asOtherUser([&] {
                      SingleInstance instance(shared);
                      const auto started = std::chrono::steady_clock::now();
                      if (!instance.acquire() || !instance.locked() ||
                          !instance.lockPath().startsWith(tmp + "/morlo-65534/") ||
                          !instance.serverName().startsWith(tmp + "/morlo-65534/") ||
                          std::chrono::steady_clock::now() - started > std::chrono::seconds(2))
                          return false;
                      instance.setActivationHandler([] { return true; });
                      SingleInstance later(shared);
                      if (later.acquire()) return false;
                      const pid_t pid = ::fork();
                      if (pid == 0) ::_exit(later.activateRunning() == platform::errors::Code::None ? 0 : 1);
                      int status = -1;
                      return QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 5000) &&
                             WIFEXITED(status) && WEXITSTATUS(status) == 0;
                  }),
                  0);
        EXPECT_TRUE(QFileInfo(fifo).exists()) << "root's FIFO stays where it was";
        ASSERT_TRUE(QFile::remove(fifo));
    }
}

// A listening socket handed over by the process this one was (a protected show's,
// across the exec into its guard) is answered at its path, and its file goes with
// its new owner.
TEST_F(Lock, AHandedOverSocketIsAnsweredAndGoesWithItsNewOwner) {
    const QString path = scratch.path() + "/handed.socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 8), 0);
    {
        InstanceSocket taken;
        taken.adopt(fd, path);
        taken.answer = [](const QByteArray& line) { return QByteArray(line == "activate" ? "ok" : "no"); };
        EXPECT_EQ(askedFromChild(path, false), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Starts that connect and never say anything, more of them than the running program
// may have descriptors open, leave none short for a later start: it is still answered.
TEST_F(Lock, ManySilentStartsHoldNoLaterStartUp) {
    const QString path = scratch.path() + "/silent.socket";
    InstanceSocket running;
    ASSERT_TRUE(running.listen(path));
    running.answer = [](const QByteArray& line) { return QByteArray(line == "activate" ? "ok" : "no"); };
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    const auto open = static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                        std::filesystem::directory_iterator{}));
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    int connected[2];
    ASSERT_EQ(::pipe(connected), 0);
    const pid_t silent = ::fork();
    if (silent == 0) {
        ::setrlimit(RLIMIT_NOFILE, &was);
        // Each connect waits until the running program has taken the one before.
        for (int i = 0; i < 200; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            (void)::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        (void)!::write(connected[1], "", 1);
        ::pause();
        ::_exit(0);
    }
    rlimit few = was;
    few.rlim_cur = open + 24;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            pollfd done{connected[0], POLLIN, 0};
            return ::poll(&done, 1, 0) == 1;
        },
        5000))
        << "the silent starts were not all taken";
    const pid_t asking = ::fork();
    if (asking == 0) {
        ::setrlimit(RLIMIT_NOFILE, &was);
        const std::optional<QByteArray> answer = InstanceSocket::ask(path, "activate", 1000);
        ::_exit(answer && *answer == "ok" ? 0 : 1);
    }
    int status = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(asking, &status, WNOHANG) == asking; }, 5000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the later start got no answer";
    ::setrlimit(RLIMIT_NOFILE, &was);
    ::kill(silent, SIGKILL);
    ::waitpid(silent, nullptr, 0);
    ::close(connected[0]);
    ::close(connected[1]);
}

}  // namespace
