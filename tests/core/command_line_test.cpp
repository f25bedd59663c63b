// What a user types in a terminal: morlo --help and --version without a display, and
// the idle helper without and with xautolock.
#include "saver/core/usage.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace morlo::core;

namespace {

// Starts the built morlo program and the idle helper script as child processes and compares their
// exit codes and printed bytes. Tests hand a program, its arguments and a few variables to run(),
// which strips the display variables from the inherited environment, waits for the child and
// returns an Outcome. Only the reading of the arguments is tested in this process, through
// requestOf(). Tests that point MORLO_DIR at a temporary folder also check that it stays empty, so
// neither help nor a failed start may write there.
struct Outcome {
    int code;
    QByteArray out, err;
};

// Runs a program with no display at all.
Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removal has to come before the merge below: the inherited DISPLAY is gone, yet a test can
    // still pass its own, as the :4097 case does.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XSCREENSAVER_WINDOW"})
        env.remove(name);
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    // exitCode() means something only after a normal exit, so a crash is turned into -1, which
    // matches neither the 0 nor the 1 that tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(CommandLine, HelpAndVersionAreAskedForAnywhereElseTheProgramRuns) {
    // Help wins even when --version comes first. The match is exact: --HELP, -help and /? are no
    // requests, so the program runs.
    const std::pair<QStringList, CommandLineRequest> cases[] = {
        {{"--help"}, CommandLineRequest::Help},      {{"-h"}, CommandLineRequest::Help},
        {{"/S", "--help"}, CommandLineRequest::Help}, {{"--version", "-h"}, CommandLineRequest::Help},
        {{"--version"}, CommandLineRequest::Version}, {{"/S"}, CommandLineRequest::Run},
        {{}, CommandLineRequest::Run},                {{"--HELP"}, CommandLineRequest::Run},
        {{"-help"}, CommandLineRequest::Run},         {{"/?"}, CommandLineRequest::Run},
    };
    for (const auto& [args, request] : cases) {
        SCOPED_TRACE(args.join('|').toStdString());
        EXPECT_EQ(requestOf(args), request);
    }
}

TEST(CommandLine, VersionPrintsTheProjectVersionWithoutADisplay) {
    const Outcome r = run(MORLO_EXE, {"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QByteArray("morlo " MORLO_VERSION "\n"));
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, HelpPrintsTheUsageAndWhereTheFilesAreWithoutADisplay) {
    QTemporaryDir dir;
    QProcessEnvironment env;
    // The usage must name this folder with a slash added, since dir.path() ends without one.
    env.insert("MORLO_DIR", dir.path());
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Outcome r = run(MORLO_EXE, {option}, env);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        const QString out = QString::fromLocal8Bit(r.out);
        for (const QString& part : {QStringLiteral("Usage: morlo [/S]"), QStringLiteral("morlo -root | -window-id ID"),
                                    QStringLiteral("$XSCREENSAVER_WINDOW"), QStringLiteral("-h, --help"),
                                    QStringLiteral("--version"), QStringLiteral("$MORLO_DIR"),
                                    QStringLiteral("morlo.ini"), QStringLiteral("${XDG_CONFIG_HOME:-~/.config}/morlo/"),
                                    QStringLiteral("Here that is: ") + dir.path() + "/\n"})
            EXPECT_TRUE(out.contains(part)) << qPrintable(part);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(CommandLine, EveryModeEndsWithOneLineWithoutADisplay) {
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        QString display;
        QByteArray line;
    };
    const Case cases[] = {
        {{}, {}, "morlo: cannot open the display (DISPLAY is not set)\n"},
        {{"/S"}, {}, "morlo: cannot open the display (DISPLAY is not set)\n"},
        {{"-root"}, {}, "morlo: cannot open the display (DISPLAY is not set)\n"},
        {{"-window-id", "0x200001"}, {}, "morlo: cannot open the display (DISPLAY is not set)\n"},
        // A display number no server of this machine takes.
        {{"/S"}, ":4097", "morlo: cannot open the display :4097 (no X server answers there, or it refuses this user)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcessEnvironment env;
        env.insert("MORLO_DIR", dir.path());
        // An empty display leaves DISPLAY unset instead of setting it to an empty string; the
        // first four rows need it unset.
        if (!c.display.isEmpty()) env.insert("DISPLAY", c.display);
        const Outcome r = run(MORLO_EXE, c.args, env);
        EXPECT_EQ(r.code, 1);
        // The error output is compared whole, so one extra line, such as a warning from Qt, fails
        // the row.
        EXPECT_EQ(r.err, c.line);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(IdleHelper, SaysHowToInstallXautolockWhenItIsMissing) {
    QTemporaryDir empty;
    QProcessEnvironment env;
    // PATH holds one empty folder, so an xautolock installed on this machine is not found. The
    // shell is started by its full path and needs no PATH.
    env.insert("PATH", empty.path());
    const Outcome r = run("/bin/sh", {MORLO_IDLE, "5"}, env);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("sudo apt install xautolock")) << r.err.constData();
}

TEST(IdleHelper, StartsTheShowThroughXautolock) {
    QTemporaryDir bin;
    const QString fake = bin.path() + "/xautolock";
    // The script prints each argument in its own brackets, which shows that "morlo /S" follows
    // -locker as one argument and not as two.
    tests::support::put(fake, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    ASSERT_TRUE(QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcessEnvironment env;
    // The script's folder comes first and so wins over an installed xautolock.
    env.insert("PATH", bin.path() + ":/usr/bin:/bin");
    struct Case {
        QStringList args;
        QByteArray out;
    };
    // The helper's argument becomes the value of -time; without one it passes 10.
    const Case cases[] = {
        {{"5"}, "[-time][5][-locker][morlo /S][-detectsleep]"},
        {{}, "[-time][10][-locker][morlo /S][-detectsleep]"},
    };
    for (const auto& c : cases) {
        const Outcome r = run("/bin/sh", QStringList{MORLO_IDLE} + c.args, env);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.out);
    }
}

}  // namespace
