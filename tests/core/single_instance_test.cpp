// The single-instance lock: where it lives, which spellings of a directory are one,
// and that no lock left by a process that is gone or by another user stops a start.
#include "saver/core/single_instance.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
