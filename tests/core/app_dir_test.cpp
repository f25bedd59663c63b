// Where the program keeps its files: MORLO_DIR, a portable copy beside the
// executable, else the user's configuration directory.
#include "saver/core/app_dir.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using morlo::core::canonicalDir;
using morlo::core::resolveAppDir;

namespace {

// The three variables the rule reads, set for one case and restored after it.
class Environment {
public:
    Environment() {
        // Whether a variable was set is kept beside its value, because qgetenv() gives an empty
        // array both for an unset variable and for an empty one.
        for (const char* name : kNames) saved_.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
    }
    ~Environment() {
        for (const auto& [name, was, value] : saved_) was ? qputenv(name, value) : qunsetenv(name);
    }
    // Restores nothing by itself: an Environment must be alive around the call. No value unsets
    // the variable, while an empty string sets it to empty.
    static void set(const char* name, const std::optional<QString>& value) {
        value ? qputenv(name, value->toUtf8()) : qunsetenv(name);
    }

private:
    // A variable that a case changes must be listed here, or its value stays for the tests that
    // follow.
    static constexpr const char* kNames[] = {"MORLO_DIR", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::tuple<const char*, bool, QByteArray>> saved_;
};

// Checks each row's directory against a real tree. `portable` holds a morlo.ini file and so counts
// as a portable copy; `installed` holds only a directory called morlo.ini.d, which must not be
// taken for one.
TEST(AppDir, FollowsMorloDirThenAPortableCopyThenTheConfigDirectory) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    const QString portable = r + "/portable";
    const QString installed = r + "/bin";
    ASSERT_TRUE(QDir().mkpath(portable) && QDir().mkpath(installed));
    tests::support::put(portable + "/morlo.ini", "[ssmorlo]\r\n");
    ASSERT_TRUE(QDir().mkpath(installed + "/morlo.ini.d"));
    struct Case {
        const char* name;
        std::optional<QString> morloDir, configHome;
        QString exeDir, expected;
    };
    // The two relative cases differ: a relative MORLO_DIR is resolved against the current
    // directory, while a relative XDG_CONFIG_HOME is ignored in favour of .config under HOME.
    const Case cases[] = {
        {"MORLO_DIR wins", r + "/mine", r + "/cfg", portable, r + "/mine/"},
        {"MORLO_DIR keeps one slash", r + "/mine/", {}, installed, r + "/mine/"},
        {"MORLO_DIR relative", "rel", {}, installed, QDir::currentPath() + "/rel/"},
        {"MORLO_DIR the root", "/", {}, installed, "/"},
        {"empty MORLO_DIR is unset", "", r + "/cfg", portable, portable + "/"},
        {"portable copy", {}, r + "/cfg", portable, portable + "/"},
        {"installed, writable", {}, r + "/cfg", installed, r + "/cfg/morlo/"},
        {"no XDG_CONFIG_HOME", {}, {}, installed, r + "/home/.config/morlo/"},
        {"relative XDG_CONFIG_HOME", {}, "cfg", installed, r + "/home/.config/morlo/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the variables are back to their old values before the next
        // row sets its own.
        Environment env;
        Environment::set("MORLO_DIR", c.morloDir);
        Environment::set("XDG_CONFIG_HOME", c.configHome);
        // Kept inside the temporary directory, so that the check after the loop can see whether
        // anything was created there.
        Environment::set("HOME", r + "/home");
        EXPECT_EQ(resolveAppDir(c.exeDir), c.expected);
    }
    // Finding the directory creates nothing; the first save does.
    EXPECT_FALSE(QFileInfo::exists(r + "/cfg"));
    EXPECT_FALSE(QFileInfo::exists(r + "/home"));
}

TEST(AppDir, CanonicalDirNamesOneDirectoryOneWay) {
    QTemporaryDir root;
    const QString d = root.path() + "/d";
    ASSERT_TRUE(QDir().mkpath(d + "/x"));
    ASSERT_TRUE(QFile::link(d, root.path() + "/link"));
    // Taken from Qt rather than from `d`, as the temporary directory may itself be reached through
    // a link.
    const QString canonical = QFileInfo(d).canonicalFilePath();
    for (const QString& spelling : {d, d + "/", d + "//", d + "/x/..", root.path() + "/link/"}) {
        SCOPED_TRACE(qPrintable(spelling));
        EXPECT_EQ(canonicalDir(spelling), canonical);
    }
    // A path that does not exist has no canonical form on disk, so the expected result comes from
    // its text: the double slash shrinks to one, "a/.." cancels out and the last slash goes.
    EXPECT_EQ(canonicalDir("/nowhere//a/../b/"), "/nowhere/b");
}

}  // namespace
