// The profile functions: what a read gives back and what a write keeps.
#include "platform/profile/file_io.h"
#include "platform/profile/profile_file.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

using tests::support::contents;
using tests::support::put;

using platform::errors::Code;
using namespace platform::profile;

// The file's lines without the blank ones the writer puts between sections.
QList<QByteArray> nonBlankLines(const QByteArray& bytes) {
    // Splits at line feeds and takes one carriage return off the end, so the expected lists are
    // the same for both line endings.
    QList<QByteArray> out;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.trimmed().isEmpty()) out.append(line.endsWith('\r') ? line.chopped(1) : line);
    return out;
}

// There is no TearDown here, so a test that installs a write fault has to clear it itself.
class Profile : public ::testing::Test {
protected:
    void SetUp() override { ini = dir.filePath("test.ini"); }
    QString get(const QString& section, const QString& key, const QString& fallback = "<none>") const {
        return GetPrivateProfileString(section, key, fallback, ini);
    }
    QTemporaryDir dir;
    QString ini;
};

TEST_F(Profile, SectionAndKeyNamesIgnoreCase) {
    put(ini, "[SsMorlo]\r\nGFileDir=C:\\PICS\\\r\n");
    for (const auto& [section, key] : std::vector<std::pair<QString, QString>>{
             {"ssmorlo", "GFileDir"}, {"SSMORLO", "gfiledir"}, {"SsMorlo", "GFILEDIR"}, {"sSmOrLo", "gFiLeDiR"}}) {
        SCOPED_TRACE(qPrintable(section + "/" + key));
        EXPECT_EQ(get(section, key), "C:\\PICS\\");
    }
    // The write names section and key in another case, yet must change the existing line and keep
    // the spelling of the file, not add a second key.
    EXPECT_EQ(WritePrivateProfileString("SSMORLO", "GFILEDIR", "D:\\", ini), Code::None);
    EXPECT_EQ(nonBlankLines(contents(ini)), (QList<QByteArray>{"[SsMorlo]", "GFileDir=D:\\"}));
}

// Blanks around the key go as well, while those inside the value stay. A key with nothing after
// the equals sign exists and gives an empty string, not the fallback.
TEST_F(Profile, ValuesAreTrimmedOfSurroundingBlanks) {
    put(ini, "[s]\n  a  =   two words  \t\nb=\nc=   \n");
    EXPECT_EQ(get("s", "a"), "two words");
    EXPECT_EQ(get("s", "b"), "");
    EXPECT_EQ(get("s", "c"), "");
}

TEST_F(Profile, MissingKeySectionOrFileGiveTheFallback) {
    put(ini, "[s]\na=1\n");
    EXPECT_EQ(get("s", "b", "False"), "False");
    EXPECT_EQ(get("t", "a", "False"), "False");
    EXPECT_EQ(GetPrivateProfileString("s", "a", "dflt", dir.filePath("none.ini")), "dflt");
}

TEST_F(Profile, ReplyIsAtMost511Characters) {
    // The lengths sit on both sides of the limit: 511 comes back whole, 512 loses one character.
    // The fallback is cut in the same way as a stored value.
    for (const int length : {0, 1, 510, 511, 512, 2000}) {
        SCOPED_TRACE(length);
        const QString value(length, QLatin1Char('x'));
        ASSERT_EQ(WritePrivateProfileString("s", "k", value, ini), Code::None);
        EXPECT_EQ(get("s", "k"), value.left(kReplyLimit));
        EXPECT_EQ(get("s", "missing", value), value.left(kReplyLimit));
    }
}

TEST_F(Profile, AWriteChangesOneLineAndKeepsEverythingElseInOrder) {
    put(ini,
        "; written by hand\r\n"
        "\r\n"
        "[Other]\r\n"
        "; about x\r\n"
        "x=1\r\n"
        "y=a, b\r\n"
        "[ssmorlo]\r\n"
        "ShowType=Seq\r\n"
        "; the speed\r\n"
        "Playspeed=5000\r\n"
        "UseFX=False\r\n"
        "[Last]\r\n"
        "z=3\r\n"
        "; closing remark\r\n");
    // The replaced line lies between a comment and another key, in a section between two others,
    // so a writer that sorts, regroups or drops comments would be caught.
    EXPECT_EQ(WritePrivateProfileString("ssmorlo", "Playspeed", "2500", ini), Code::None);
    EXPECT_EQ(nonBlankLines(contents(ini)),
              (QList<QByteArray>{"; written by hand", "[Other]", "; about x", "x=1", "y=a, b", "[ssmorlo]",
                                 "ShowType=Seq", "; the speed", "Playspeed=2500", "UseFX=False", "[Last]", "z=3",
                                 "; closing remark"}));
}

TEST_F(Profile, CreatesTheFileTheSectionAndTheKey) {
    EXPECT_EQ(WritePrivateProfileString("ssmorlo", "GFileDir", "/pics/", ini), Code::None);
    // This is the exact form of a new file: CR LF line ends and no blank line before the first
    // section. The later comparison leaves out blank lines, since the writer puts them between
    // sections.
    EXPECT_EQ(contents(ini), "[ssmorlo]\r\nGFileDir=/pics/\r\n");
    EXPECT_EQ(WritePrivateProfileString("ssmorlo", "ShowType", "Ran", ini), Code::None);
    EXPECT_EQ(WritePrivateProfileString("more", "k", "v", ini), Code::None);
    EXPECT_EQ(nonBlankLines(contents(ini)),
              (QList<QByteArray>{"[ssmorlo]", "GFileDir=/pics/", "ShowType=Ran", "[more]", "k=v"}));
}

TEST_F(Profile, ReadsCrLfLfAndCrFiles) {
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(eol.toHex().constData());
        // The last line has no line end, so the final key is also a check that an unfinished line
        // is read.
        put(ini, "[a]" + eol + "k=1" + eol + "[b]" + eol + "k=2" + eol + "m=3");
        EXPECT_EQ(get("a", "k"), "1");
        EXPECT_EQ(get("b", "k"), "2");
        EXPECT_EQ(get("b", "m"), "3");
    }
}

TEST_F(Profile, DecodesWindows1252AndWritesUtf8WithCrLf) {
    // The bytes F6 DF and E9 are not valid UTF-8 here, so the file has to be read as Windows-1252,
    // where 80 is the euro sign. The literals are split because a hex escape would otherwise
    // swallow the letter or digit after it.
    put(ini, "[s]\r\nDir=C:\\Bilder\\Gr\xF6\xDF" "e\r\nMsg=caf\xE9 \x80" "5\r\n");
    EXPECT_EQ(get("s", "Dir"), QStringLiteral("C:\\Bilder\\Größe"));
    EXPECT_EQ(get("s", "Msg"), QStringLiteral("café €5"));
    ASSERT_EQ(WritePrivateProfileString("s", "Msg", QStringLiteral("Grüße"), ini), Code::None);
    const QByteArray written = contents(ini);
    // Writing Msg converts the whole file: the untouched Dir value is now UTF-8 too, and must read
    // back the same. Leaving it in the old encoding would mix two in one file.
    EXPECT_EQ(written, "[s]\r\nDir=C:\\Bilder\\Gr\xC3\xB6\xC3\x9F" "e\r\nMsg=Gr\xC3\xBC\xC3\x9F" "e\r\n");
    EXPECT_EQ(get("s", "Dir"), QStringLiteral("C:\\Bilder\\Größe"));
}

TEST_F(Profile, ValuesRoundTrip) {
    // The values look like syntax: comment marks, section headers, quotes, a here-document start,
    // a trailing backslash. They must come back unchanged; only the one ending in a blank is
    // altered by the trimming.
    const QStringList values{
        "a, b, c",          "say \"hi\", then go",      "\"quoted whole\"", "x=1=2",       "=",
        ";not a comment",   "#not a comment",           "[not a section]",  "<<<EOT",      "tab\tinside",
        "C:\\DOS\\",        QStringLiteral("ünïcødé €"), "",                 "trailing\\ ", "$argon2id$v=19$m=65536"};
    for (const QString& value : values) {
        SCOPED_TRACE(qPrintable(value));
        ASSERT_EQ(WritePrivateProfileString("s", "k", value, ini), Code::None);
        EXPECT_EQ(get("s", "k"), value.trimmed());
        // Catches a value that spills over into the next line or is taken for a further key.
        EXPECT_EQ(get("s", "next", "none"), "none");
    }
}

TEST_F(Profile, ALineBreakInAValueCannotAddAKey) {
    ASSERT_EQ(WritePrivateProfileString("s", "k", "first\r\nInjected=1\n[t]", ini), Code::None);
    // CR LF becomes one blank, and so does a lone LF, which keeps the value on a single line.
    EXPECT_EQ(get("s", "k"), "first Injected=1 [t]");
    EXPECT_EQ(get("s", "Injected"), "<none>");
}

TEST_F(Profile, NamesThatCannotBeWrittenAreRefused) {
    // Each pair has a name that could not be read back as written: empty, holding a bracket, an
    // equals sign or a line break, or starting with a comment mark, a bracket or a blank. The
    // check after the loop shows that a refusal does not even create the file.
    for (const auto& [section, key] : std::vector<std::pair<QString, QString>>{
             {"", "k"}, {"s", ""}, {"a]b", "k"}, {"s", "a=b"}, {"s", ";k"}, {"s", "[k"}, {"s", "k\nj"}, {" s", "k"}}) {
        SCOPED_TRACE(qPrintable(section + "/" + key));
        EXPECT_EQ(WritePrivateProfileString(section, key, "v", ini), Code::InvalidProcedureCall);
    }
    EXPECT_FALSE(QFile::exists(ini));
}

TEST_F(Profile, TheFirstOfTwoEqualKeysCountsAndAWriteLeavesOne) {
    put(ini, "[s]\nk=first\nk=second\nj=x\n");
    EXPECT_EQ(get("s", "k"), "first");
    ASSERT_EQ(WritePrivateProfileString("s", "k", "third", ini), Code::None);
    // The new value takes the place of the first duplicate and the second line goes, so a later
    // read cannot meet the stale value.
    EXPECT_EQ(nonBlankLines(contents(ini)), (QList<QByteArray>{"[s]", "k=third", "j=x"}));
}

TEST_F(Profile, RewritingIsStable) {
    put(ini, "; top\n\n[a]\n; c\nk = 1\n\n\n[b]\nm=2\n; end\n");
    // The first write may tidy the spacing, so its result, not the original text, is the
    // yardstick: the same write again must give identical bytes.
    ASSERT_EQ(WritePrivateProfileString("a", "k", "1", ini), Code::None);
    const QByteArray once = contents(ini);
    ASSERT_EQ(WritePrivateProfileString("a", "k", "1", ini), Code::None);
    EXPECT_EQ(contents(ini), once);
}

TEST_F(Profile, BatchWritesAllValuesInOneFile) {
    put(ini, "[keep]\nx=1\n");
    // Load, set and save are separate steps. Values set are visible through get() at once but
    // reach the disk only with save(), so twenty changes cost one replacement of the file.
    ProfileFile file(ini);
    ASSERT_EQ(file.load(), Code::None);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(file.set("ssmorlo", QStringLiteral("K%1").arg(i), QString::number(i)), Code::None);
    EXPECT_EQ(file.get("SSMORLO", "k7", ""), "7");
    int writes = 0;
    setWriteFault([&](const QString&, WriteStage stage) {
        // Renamed is reached once per completed replacement, which makes it the stage to count.
        if (stage == WriteStage::Renamed) ++writes;
        return Code::None;
    });
    EXPECT_EQ(file.save(), Code::None);
    setWriteFault({});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(get("keep", "x"), "1");
    EXPECT_EQ(get("ssmorlo", "K19"), "19");
}

TEST_F(Profile, DamagedFilesDoNotCrashAndKeepWhatCanBeRead) {
    // The fixed seed makes every run use the same bytes, so a failing round can be repeated.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        QByteArray junk(static_cast<qsizetype>(random.bounded(1, 2000)), '\0');
        for (char& c : junk) c = static_cast<char>(random.bounded(256));
        // The line feed after the first junk puts the section header on a line of its own,
        // whatever the junk ends with.
        put(ini, junk + "\n[ssmorlo]\nGFileDir=/pics/\n" + junk);
        get("ssmorlo", "anything");
        ASSERT_EQ(WritePrivateProfileString("ssmorlo", "ShowType", "Ran", ini), Code::None);
        EXPECT_EQ(get("ssmorlo", "ShowType"), "Ran");
    }
    // This file has no line break at all, only NULs between its parts. The length is passed
    // because the array would otherwise end at the first NUL.
    put(ini, QByteArray("\0\0\0[ssmorlo]\0GFileDir=/pics/\0\xFF\xFE", 32));
    EXPECT_EQ(get("ssmorlo", "GFileDir"), "/pics/");
    ASSERT_EQ(WritePrivateProfileString("ssmorlo", "ShowType", "Ran", ini), Code::None);
    EXPECT_EQ(get("ssmorlo", "GFileDir"), "/pics/");
}

// What comes before a NUL is the value; the reader can ask whether it was cut there,
// and a write leaves no trace of the question.
TEST_F(Profile, AValueCutByANulIsToldFromOneThatEnds) {
    // The 39 bytes end right after xyz, so the last line has no line end. One value is cut after
    // some text and one before any, which without cutShort() would look like an ordinary value and
    // an empty one.
    put(ini, QByteArray("[s]\r\ncut=abc \0def\r\nwhole=abc\r\nnone=\0xyz\r\n", 39));
    ProfileFile file(ini);
    ASSERT_EQ(file.load(), Code::None);
    EXPECT_EQ(file.get("s", "cut", "-"), "abc");
    EXPECT_TRUE(file.cutShort("s", "cut"));
    EXPECT_EQ(file.get("s", "none", "-"), "");
    EXPECT_TRUE(file.cutShort("s", "none"));
    EXPECT_EQ(file.get("s", "whole", "-"), "abc");
    EXPECT_FALSE(file.cutShort("s", "whole"));
    EXPECT_FALSE(file.cutShort("s", "missing"));
    ASSERT_EQ(file.set("s", "whole", "new"), Code::None);
    ASSERT_EQ(file.save(), Code::None);
    EXPECT_EQ(nonBlankLines(contents(ini)), (QList<QByteArray>{"[s]", "cut=abc", "whole=new", "none="}));
}

TEST_F(Profile, AFileThatCannotBeReadIsNotWrittenOver) {
    // One byte over the limit. A read can only give the fallback, but a write has to refuse: going
    // on as if the file were empty would replace all of its content with a single key.
    const QByteArray huge(kMaxProfileBytes + 1, 'x');
    put(ini, huge);
    EXPECT_EQ(get("s", "k", "dflt"), "dflt");
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", ini), Code::OutOfMemory);
    EXPECT_EQ(contents(ini), huge);
}

TEST_F(Profile, AFailedWriteKeepsTheOldFile) {
    put(ini, "[s]\nk=old\n");
    setWriteFault([](const QString&, WriteStage stage) {
        return stage == WriteStage::HalfWritten ? Code::DiskFull : Code::None;
    });
    EXPECT_EQ(WritePrivateProfileString("s", "k", "new", ini), Code::DiskFull);
    // Cleared by hand because the fault would otherwise stay in force for the tests that follow.
    setWriteFault({});
    EXPECT_EQ(contents(ini), "[s]\nk=old\n");
}

}  // namespace
