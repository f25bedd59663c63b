// Saving cut short at any point of any file, by a crash (SIGKILL) or by a failing
// write: every file is then byte for byte either what it was or what was being saved.
#include "platform/profile/file_io.h"
#include "saver/core/data_files.h"
#include "saver/core/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tests::support::contents;

using platform::errors::Code;
using platform::profile::WriteStage;
using namespace morlo::core;

// In the order a save writes them: the settings, then the tables.
const QStringList kFiles{"morlo.ini", "MORLOTXT.OVR", "MORLOLST.DAT", "MORLOSND.DAT", "MORLOTRN.DAT"};

// The points of one file's write, in the order they are reached. The file keeps its old bytes at
// each of the first four; only at Renamed does it hold the new ones.
const std::vector<WriteStage> kStages{WriteStage::TempOpened, WriteStage::HalfWritten, WriteStage::Written,
                                      WriteStage::Synced, WriteStage::Renamed};

// Builds the state of one generation, 0 for the old files and 1 for the new. The same generation
// must give the same bytes in any directory, because files saved in one are compared with
// reference bytes from another.
AppState stateFor(const QString& appDir, int generation) {
    // Hashed once per process: the hash is salted, so a second call would give different bytes for
    // the same password and the comparison with the reference would fail.
    static const QString hash = makePasswordHash("pw");
    AppState s;
    s.AppDir = "/elsewhere/";
    applyDefaultSettings(s);  // the same bytes whichever directory the files go to
    // Set only after the defaults have taken their paths from the fixed directory; from here on it
    // says just where the files go.
    s.AppDir = appDir;
    const QString g = QString::number(generation);
    s.settings.GFileDir = "/pics/" + g + "/";
    // Generation 0 has no password, generation 1 has one.
    s.settings.Password = generation ? hash : QString();
    s.settings.PwdMessage1 = QString("message ").repeated(20 + generation);
    // Gives 4 records for generation 0 (0 to 3) and 14 for generation 1 (0 to 13), so old and new
    // tables differ in length as well as in text.
    for (int i = 0; i <= 10 * generation + 3; ++i) {
        const QString n = QString::number(i);
        s.tables.PlayList.setRecord(i, {"/pics/" + g, "image" + n + ".bmp"});
        s.tables.SlideSounds.setRecord(i, {"/snd/" + g, "sound" + n + ".wav"});
        s.tables.SlideTransitions.setRecord(i, {n, g, "2", "True"});
        s.tables.SlideOverlays.setRecord(i, {"text " + n + ", gen " + g, "Arial", "0", "12", "Center", "", ""});
    }
    return s;
}

// Runs both saves whatever the first one returns, in the order of kFiles. A caller that does not
// need a code leaves its pointer null.
void saveAll(const AppState& s, Code* settingsCode = nullptr, Code* tablesCode = nullptr) {
    const Code a = SaveSettings(s);
    const Code b = SaveDataFiles(s);
    if (settingsCode) *settingsCode = a;
    if (tablesCode) *tablesCode = b;
}

// Keeps the bytes of a complete old and a complete new save, against which each interrupted save
// is measured.
class SaveInterrupted : public ::testing::Test {
protected:
    // Makes the reference bytes by saving generation 0 and then generation 1 over it in the same
    // directory, just as the tests later save 1 over 0.
    void SetUp() override {
        QTemporaryDir reference;
        const QString appDir = reference.path() + "/";
        // A hand-made part of the settings file that every save must keep.
        QFile ini(appDir + "morlo.ini");
        // The file has to exist before the first save, so that the hand-made part is in the old
        // bytes as well as in the new.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("; notes\r\n[mine]\r\nkey=value\r\n");
        // Closing writes out the buffer; the save that follows reads this file.
        ini.close();
        saveAll(stateFor(appDir, 0));
        for (const QString& f : kFiles) oldBytes[f] = contents(appDir + f);
        saveAll(stateFor(appDir, 1));
        for (const QString& f : kFiles) newBytes[f] = contents(appDir + f);
        // If old and new were equal for some file, the later comparisons could not tell which of
        // the two it holds.
        for (const QString& f : kFiles) ASSERT_NE(oldBytes[f], newBytes[f]) << qPrintable(f);
    }
    // The fault is set for the whole process and refers to locals of the test. Clearing it here
    // also covers a test that an ASSERT ended early.
    void TearDown() override { platform::profile::setWriteFault({}); }

    // A directory holding the old files.
    void prepare(const QTemporaryDir& dir) {
        // Writes the bytes directly instead of saving, so each round starts from exactly the
        // reference files.
        for (const QString& f : kFiles) {
            QFile out(dir.path() + "/" + f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(oldBytes[f]);
        }
    }

    // Files before the interrupted one are new, files after it old, and the interrupted
    // one is new only when the rename had happened.
    void expectFiles(const QString& appDir, int interrupted, WriteStage stage) {
        // With file 2 interrupted at Synced, files 0 and 1 are new and 2, 3 and 4 old; at Renamed
        // file 2 is new as well.
        for (int i = 0; i < kFiles.size(); ++i) {
            SCOPED_TRACE(qPrintable(kFiles[i]));
            const bool isNew = i < interrupted || (i == interrupted && stage == WriteStage::Renamed);
            EXPECT_EQ(contents(appDir + kFiles[i]), isNew ? newBytes[kFiles[i]] : oldBytes[kFiles[i]]);
        }
    }

    std::map<QString, QByteArray> oldBytes, newBytes;
};

// Five files at five stages make 25 child processes, each with a directory of its own, so no round
// sees what another left.
TEST_F(SaveInterrupted, ByACrashAtAnyStageOfAnyFile) {
    for (int target = 0; target < kFiles.size(); ++target) {
        for (const WriteStage stage : kStages) {
            SCOPED_TRACE(testing::Message() << qPrintable(kFiles[target]) << " stage " << static_cast<int>(stage));
            QTemporaryDir dir;
            prepare(dir);
            const QString appDir = dir.path() + "/";
            const QString victim = appDir + kFiles[target];
            // Built before the fork, so the child only has to set the fault and save.
            const AppState next = stateFor(appDir, 1);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::alarm(30);
                // Set in the child, whose memory is separate after the fork; the parent's saves
                // are not affected.
                platform::profile::setWriteFault([&](const QString& path, WriteStage at) {
                    // SIGKILL cannot be caught, so no destructor or buffer flush runs in the
                    // child, as in a real crash. At other files and stages the answer None lets
                    // the write go on.
                    if (path == victim && at == stage) ::raise(SIGKILL);
                    return Code::None;
                });
                // Should not return. If the stage is never reached, the child leaves by _exit with
                // status 0, which the parent notices below; _exit also skips destructors and exit
                // handlers, so the child does not remove the directory the parent still needs.
                saveAll(next);
                ::_exit(0);
            }
            int status = 0;
            // Waits until the child has gone, so the files are read only when nothing can change
            // them any more.
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
            // The alarm in the child ends it by a signal too, so the signal has to be SIGKILL and
            // not merely some signal.
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            expectFiles(appDir, target, stage);
        }
    }
}

// The counterpart of the crash: the process lives on, so the failure must cost only the one file
// and come back in the right return code.
TEST_F(SaveInterrupted, ByAFailingWriteTheOtherFilesAreStillWritten) {
    for (int target = 0; target < kFiles.size(); ++target) {
        for (const WriteStage stage : kStages) {
            // At that stage the new file is already in place, so the rule below, that the target
            // keeps its old bytes, does not apply.
            if (stage == WriteStage::Renamed) continue;
            SCOPED_TRACE(testing::Message() << qPrintable(kFiles[target]) << " stage " << static_cast<int>(stage));
            QTemporaryDir dir;
            prepare(dir);
            const QString appDir = dir.path() + "/";
            const QString victim = appDir + kFiles[target];
            platform::profile::setWriteFault([&](const QString& path, WriteStage at) {
                // Fails exactly one stage of one file.
                return path == victim && at == stage ? Code::DiskFull : Code::None;
            });
            Code settingsCode = Code::None, tablesCode = Code::None;
            saveAll(stateFor(appDir, 1), &settingsCode, &tablesCode);
            // Taken back before the files are checked and before the locals it refers to go out of
            // scope.
            platform::profile::setWriteFault({});
            // File 0 is the settings file and 1 to 4 are the tables, so a failure shows in one of
            // the two codes and the other stays None.
            EXPECT_EQ(settingsCode, target == 0 ? Code::DiskFull : Code::None);
            EXPECT_EQ(tablesCode, target == 0 ? Code::None : Code::DiskFull);
            for (int i = 0; i < kFiles.size(); ++i) {
                SCOPED_TRACE(qPrintable(kFiles[i]));
                // Unlike after a crash, files behind the target are new too: with target 2, files
                // 0, 1, 3 and 4 hold the new bytes.
                EXPECT_EQ(contents(appDir + kFiles[i]), i == target ? oldBytes[kFiles[i]] : newBytes[kFiles[i]]);
            }
        }
    }
}

}  // namespace
