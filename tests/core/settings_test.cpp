// Loading and saving the twenty settings, the older password form and the failure path.
#include "platform/forms/message_box.h"
#include "saver/core/report_error.h"
#include "saver/core/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"

#include <gtest/gtest.h>

namespace {

using tests::support::contents;
using tests::support::put;

using platform::errors::Code;
using namespace morlo::core;

// The keys in the order the file holds them. held() pairs this list with the settings by index, so
// a change of order here needs the same change there.
const QStringList kKeysInOrder{"GFileDir",   "LastPath",    "ShowType",   "Playspeed",      "PlayLength",
                               "PwdEnabled", "PwdMessage1", "PwdMessage2", "UseOverlay",    "OverlayShadows",
                               "UseSound",   "SoundPath",   "SoundName",  "SoundRepeat",    "UseMidi",
                               "MidiPath",   "MidiName",    "MidiRepeat", "UseFX",          "ShowThumbs"};

// Compared character for character, spelling included. The text breaks off inside its last word at
// 127 characters, a length checked separately below.
const QString kMessage1 = QStringLiteral(
    "This screensaver is password protected.  If you do not enter the correct password withing 10 seconds, you "
    "will be returned to t");
const QString kMessage2 =
    QStringLiteral("That is not the correct password.  Either you don't belong here, or you've got a bad memory!");

// Tells the older digit form of a password from a salted one. An empty string counts as digits
// only.
bool digitsOnly(const QString& s) {
    for (const QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// Gives each test an empty directory, a fresh state that points to it and a record of the boxes
// shown.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The slash is part of AppDir: file names are appended to it as they are, and the default
        // paths repeat it.
        state.AppDir = dir.path() + QLatin1Char('/');
    }

    // Worked out at each call, so it follows a test that changes AppDir.
    QString ini() const { return state.AppDir + "morlo.ini"; }

    // A complete file of non-default values, with `overrides` replacing or (empty) dropping keys.
    QByteArray fileWith(const std::map<QString, QString>& overrides = {}) const {
        // Chosen to differ from the defaults, so that a value read from the file cannot be
        // mistaken for one filled in. PlayLength is empty, which means no password.
        std::map<QString, QString> values{
            {"GFileDir", "/pics/"},     {"LastPath", "/last/"},      {"ShowType", "Ran"},      {"Playspeed", "2000"},
            {"PlayLength", ""},         {"PwdEnabled", "-1"},        {"PwdMessage1", "m1"},    {"PwdMessage2", "m2"},
            {"UseOverlay", "True"},     {"OverlayShadows", "True"},  {"UseSound", "True"},     {"SoundPath", "/snd/"},
            {"SoundName", "a.wav"},     {"SoundRepeat", "True"},     {"UseMidi", "True"},      {"MidiPath", "/mid/"},
            {"MidiName", "b.mid"},      {"MidiRepeat", "True"},      {"UseFX", "True"},        {"ShowThumbs", "True"}};
        QByteArray text = "[ssmorlo]\r\n";
        for (const QString& key : kKeysInOrder) {
            const auto o = overrides.find(key);
            // It is the null string that drops a key. An override of "" is not null and writes the
            // key with nothing after the equals sign, which is a different case for the loader.
            if (o != overrides.end() && o->second.isNull()) continue;
            text += (key + "=" + (o != overrides.end() ? o->second : values[key]) + "\r\n").toUtf8();
        }
        return text;
    }

    // Every setting, PlayLength standing for Password.
    std::map<QString, QString> held() const {
        const Settings& s = state.settings;
        // Has to list the members in the order of kKeysInOrder. Password stands fifth, in the
        // place of PlayLength.
        const QStringList v{s.GFileDir,  s.LastPath,    s.ShowType,    s.Playspeed,  s.Password,
                            s.PwdEnabled, s.PwdMessage1, s.PwdMessage2, s.UseOverlay, s.OverlayShadows,
                            s.UseSound,  s.SoundPath,   s.SoundName,   s.SoundRepeat, s.UseMidi,
                            s.MidiPath,  s.MidiName,    s.MidiRepeat,  s.UseFX,      s.ShowThumbs};
        std::map<QString, QString> out;
        for (int i = 0; i < kKeysInOrder.size(); ++i) out[kKeysInOrder[i]] = v[i];
        return out;
    }

    // The values after a load that found nothing usable. The password is passed in because such a
    // load leaves the one already held as it was; the three paths fall back to AppDir.
    std::map<QString, QString> defaults(const QString& password) const {
        return {{"GFileDir", state.AppDir},  {"LastPath", state.AppDir},    {"ShowType", "Seq"},
                {"Playspeed", "5000"},        {"PlayLength", password},      {"PwdEnabled", "0"},
                {"PwdMessage1", kMessage1},   {"PwdMessage2", kMessage2},    {"UseOverlay", "False"},
                {"OverlayShadows", "False"},  {"UseSound", "False"},         {"SoundPath", state.AppDir},
                {"SoundName", ""},            {"SoundRepeat", "False"},      {"UseMidi", "False"},
                {"MidiPath", state.AppDir},   {"MidiName", ""},              {"MidiRepeat", "False"},
                {"UseFX", "False"},           {"ShowThumbs", "False"}};
    }

    // The message's first line as specified, its second naming the file and what is wrong.
    void expectFailurePath(const QString& password, const QString& fault) {
        // Exactly one box is expected, so a test that loads several times has to clear the record
        // before each load.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "The file morlo.ini is missing or currupt.  Program will generate default "
                                    "values and write a new .INI file.\n" +
                                        morlo::core::shownPath(ini()) + ": " + fault);
        EXPECT_EQ(messages[0].buttons, platform::forms::Buttons::Ok);
        EXPECT_EQ(messages[0].icon, platform::forms::Icon::None);
        EXPECT_EQ(messages[0].title, platform::forms::kDefaultTitle);
        // Compares all twenty values at once, which shows that nothing of the rejected file was
        // kept, the keys it could have read included.
        EXPECT_EQ(held(), defaults(password));
    }

    QTemporaryDir dir;
    AppState state;
    // Created with the fixture and so listening before the test body starts; a box from any load
    // or save in the test is recorded.
    tests::support::RecordedBoxes messages;
};

// A first run: nothing is missing or damaged, so nothing is said (start-up writes it).
TEST_F(SettingsFile, MissingFileIsAFirstRunWithAllDefaultsAndNoMessage) {
    // Given a value beforehand to show that filling in the defaults does not touch the password.
    state.settings.Password = "kept";
    EXPECT_EQ(LoadSettings(state), SettingsFound::None);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(held(), defaults("kept"));
    EXPECT_EQ(state.settings.PwdMessage1.size(), 127);
    // Loading alone writes nothing; the file comes into being with the first save.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(SettingsFile, TheFirstSaveWritesAllTwentyKeysInOrder) {
    LoadSettings(state);
    ASSERT_EQ(SaveSettings(state), Code::None);
    // The lines end in CRLF, so splitting at the line feed leaves the carriage return on each, and
    // the final CRLF gives one empty last part: 1 header, 20 keys, 1 blank, 4 lines of [morlo] and
    // that part make 27.
    const QList<QByteArray> lines = contents(ini()).split('\n');
    // header, twenty keys, a blank line, the program's own section, nothing after the
    // last CRLF
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0], "[ssmorlo]\r");
    for (int i = 0; i < kKeysInOrder.size(); ++i) {
        SCOPED_TRACE(qPrintable(kKeysInOrder[i]));
        EXPECT_TRUE(lines[i + 1].startsWith((kKeysInOrder[i] + "=").toUtf8()));
        EXPECT_TRUE(lines[i + 1].endsWith('\r'));
    }
    EXPECT_EQ(lines[21], "\r");
    EXPECT_EQ(lines[22], "[morlo]\r");
    EXPECT_EQ(lines[23], "Pictures=Classic\r");
    EXPECT_EQ(lines[24], "Scale=Natural\r");
    EXPECT_EQ(lines[25], "Subfolders=False\r");
    EXPECT_EQ(lines[26], "");
}

// One text of the program's own section and the options that must come out of it.
struct OptionsCase {
    const char* section;  // the [morlo] section as the file holds it, or none
    PictureOptions expected;
};

class PictureOptionsFile : public SettingsFile, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(PictureOptionsFile, ReadsTheProgramsOwnSectionUnknownValuesAsDefaults) {
    // The section is put behind a complete [ssmorlo] section, so the ShowType check below also
    // shows that it does not disturb the settings in front of it.
    put(ini(), fileWith() + GetParam().section);
    LoadSettings(state);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(state.pictureOptions, GetParam().expected);
    EXPECT_EQ(state.settings.ShowType, "Ran");
}

// Section, key and value names are read without regard to case. A key that is absent takes its
// default without affecting the others, and so does a value outside the known words: for
// Subfolders neither Yes nor 1 counts as True.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureOptionsFile,
    ::testing::Values(
        OptionsCase{"", {}},
        OptionsCase{"[morlo]\r\nPictures=All\r\nScale=Fit\r\nSubfolders=True\r\n",
                    {PictureSet::All, ScaleRule::Fit, true}},
        OptionsCase{"[MORLO]\r\npictures=all\r\nscale=FILL\r\nsubfolders=true\r\n",
                    {PictureSet::All, ScaleRule::Fill, true}},
        OptionsCase{"[morlo]\r\nScale=Shrink\r\n", {PictureSet::Classic, ScaleRule::Shrink, false}},
        OptionsCase{"[morlo]\r\nPictures=Some\r\nScale=Zoom\r\nSubfolders=Yes\r\n", {}},
        OptionsCase{"[morlo]\r\nPictures=\r\nScale=-1\r\nSubfolders=1\r\n", {}}));

TEST_F(SettingsFile, TheOwnOptionsLeaveTheSpecifiedSectionByteForByte) {
    put(ini(), fileWith());
    LoadSettings(state);
    // The first save brings the file into the form the program writes, with its own section added.
    // Only then is a comparison byte for byte with the next save meaningful.
    ASSERT_EQ(SaveSettings(state), Code::None);
    const QByteArray before = contents(ini());
    // The search cannot stop at "[ssmorlo]", because there the bracket is not directly followed by
    // "morlo".
    const QByteArray specified = before.left(before.indexOf("[morlo]"));

    state.pictureOptions = {PictureSet::All, ScaleRule::Fill, true};
    ASSERT_EQ(SaveSettings(state), Code::None);
    const QByteArray after = contents(ini());
    EXPECT_TRUE(after.startsWith(specified));
    EXPECT_TRUE(after.endsWith("[morlo]\r\nPictures=All\r\nScale=Fill\r\nSubfolders=True\r\n"));

    // A new state, so that the values can only have come from the file.
    AppState again;
    again.AppDir = state.AppDir;
    LoadSettings(again);
    EXPECT_EQ(again.pictureOptions, state.pictureOptions);
    EXPECT_EQ(again.settings.ShowType, state.settings.ShowType);
}

// There is no file in the directory, so the load takes the defaults; options set before it must
// not survive.
TEST_F(SettingsFile, TheFailurePathResetsThePictureOptions) {
    state.pictureOptions = {PictureSet::All, ScaleRule::Fit, true};
    LoadSettings(state);
    EXPECT_EQ(state.pictureOptions, PictureOptions{});
}

TEST_F(SettingsFile, LoadsEveryKeyAndAppendsABlankToLastPath) {
    put(ini(), fileWith());
    LoadSettings(state);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(state.settings.GFileDir, "/pics/");
    // The file holds "/last/"; the load adds the blank at the end.
    EXPECT_EQ(state.settings.LastPath, "/last/ ");
    EXPECT_EQ(state.settings.PwdEnabled, "-1");
    EXPECT_EQ(state.settings.MidiName, "b.mid");
    EXPECT_EQ(state.settings.ShowThumbs, "True");
    EXPECT_EQ(state.settings.Password, "");
}

// Each load adds a blank, so without something taking it off again in the cycle the second round
// would hold two. Four rounds show that the length stays the same.
TEST_F(SettingsFile, LastPathHoldsOneBlankOverRepeatedLoadsAndSaves) {
    put(ini(), fileWith());
    for (int cycle = 0; cycle < 4; ++cycle) {
        SCOPED_TRACE(cycle);
        LoadSettings(state);
        EXPECT_EQ(state.settings.LastPath, "/last/ ");
        ASSERT_EQ(SaveSettings(state), Code::None);
    }
}

// `key` is left out of an otherwise complete file, and `held` is the value expected in its place.
struct MissingKeyCase {
    const char* key;
    QString held;  // "@" stands for AppDir
};

class MissingKey : public SettingsFile, public ::testing::WithParamInterface<MissingKeyCase> {};

TEST_P(MissingKey, TakesTheDefaultOfTheReadingSequenceOrTheTable) {
    // The null string makes fileWith leave the line out altogether.
    put(ini(), fileWith({{GetParam().key, QString()}}));
    LoadSettings(state);
    EXPECT_TRUE(messages.empty());
    QString expected = GetParam().held;
    // AppDir is a temporary path known only while the test runs, so the table of cases writes "@"
    // for it.
    expected.replace("@", state.AppDir);
    EXPECT_EQ(held()[GetParam().key], expected);
}

// A key missing from a file that exists is not treated like a missing file: ShowType comes out
// empty and not "Seq", PwdEnabled is "False" and not "0". Messages and sound paths do get the same
// defaults as on a first run. LastPath is the blank that loading appends to an empty value.
INSTANTIATE_TEST_SUITE_P(
    Keys, MissingKey,
    ::testing::Values(MissingKeyCase{"PwdMessage1", kMessage1}, MissingKeyCase{"PwdMessage2", kMessage2},
                      MissingKeyCase{"SoundPath", "@"}, MissingKeyCase{"SoundName", ""},
                      MissingKeyCase{"MidiPath", "@"}, MissingKeyCase{"MidiName", ""},
                      MissingKeyCase{"GFileDir", ""}, MissingKeyCase{"LastPath", " "},
                      MissingKeyCase{"ShowType", ""}, MissingKeyCase{"Playspeed", ""},
                      MissingKeyCase{"PlayLength", ""}, MissingKeyCase{"PwdEnabled", "False"},
                      MissingKeyCase{"UseOverlay", "False"}, MissingKeyCase{"MidiRepeat", "False"},
                      MissingKeyCase{"ShowThumbs", "False"}),
    [](const auto& info) { return std::string(info.param.key); });

// `stored` is the value in the file, `password` what it must open with, and `rejected` lists near
// misses that must not match.
struct DigitCase {
    const char* name;
    const char* stored;
    const char* password;
    std::vector<const char*> rejected;
};

class DigitForm : public SettingsFile, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(DigitForm, DecodesToThePasswordAndSaltsIt) {
    const DigitCase& c = GetParam();
    put(ini(), fileWith({{"PlayLength", c.stored}}));
    LoadSettings(state);
    EXPECT_TRUE(messages.empty());
    // Goes through PasswordMatches because a salted value cannot be compared with the plain text.
    EXPECT_TRUE(PasswordMatches(state, QString::fromUtf8(c.password)));
    for (const char* wrong : c.rejected) EXPECT_FALSE(PasswordMatches(state, QString::fromUtf8(wrong))) << wrong;
    // A password that decodes to something is held only in salted form after the load. One that
    // decodes to nothing stays empty, so that no password remains no password.
    if (*c.password) {
        EXPECT_TRUE(state.settings.Password.startsWith("$argon2id$"));
    } else {
        EXPECT_EQ(state.settings.Password, "");
    }
}

// Three digits make one character: 097 098 099 is "abc". An incomplete group at the end is
// dropped, so 06598 gives only the "A" of 065, and 65 alone gives no password at all. Codes above
// 127 follow Windows-1252, where 128 is the euro sign and 233 is é.
INSTANTIATE_TEST_SUITE_P(
    Values, DigitForm,
    ::testing::Values(DigitCase{"NineDigits", "097098099", "abc", {"ABC", "ab", "abcd", "", "097098099"}},
                      DigitCase{"FiveDigits", "06598", "A", {"AB", "Ab", "", "a"}},
                      DigitCase{"Empty", "", "", {" ", "a"}},
                      DigitCase{"TwoDigits", "65", "", {"A", "65"}},
                      DigitCase{"HighCodes", "128233", "€é", {"", "é"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, UnusablePlayLengthTakesTheFailurePath) {
    // Four ways to be unreadable: a group above 255 between good ones, a single group above 255,
    // text that is no digits, and a salted form that is incomplete.
    for (const char* stored : {"097256099", "999", "plain text", "$argon2id$broken"}) {
        SCOPED_TRACE(stored);
        messages.clear();
        // Set again in each round, so that every rejected value is shown to leave the earlier
        // password in place.
        state.settings.Password = "before";
        put(ini(), fileWith({{"PlayLength", stored}}));
        LoadSettings(state);
        expectFailurePath("before", "PlayLength holds no password this program can read.");
    }
}

// A NUL or another control character anywhere in the value makes it damaged (the
// failure path, as any damaged value); it never reads as no password.
TEST_F(SettingsFile, ControlCharactersInPlayLengthTakeTheFailurePath) {
    const QString hash = makePasswordHash("secret");
    // Puts the character before, behind and inside a valid hash, on its own, and between two digit
    // groups. Without it each value but the lone NUL would be readable, so the character itself
    // has to cause the refusal.
    for (const QString& stored : {QChar(0) + hash, hash + QChar(0), hash.left(30) + QChar(0) + hash.mid(30),
                                  QString(QChar(0)), QChar(1) + hash, hash + QChar(0x1b), "097" + QString(QChar(7)) + "098"}) {
        // Percent-encoded, since a raw NUL would end the trace text early.
        SCOPED_TRACE(qPrintable(stored.toUtf8().toPercentEncoding()));
        messages.clear();
        put(ini(), fileWith({{"PlayLength", stored}}));
        LoadSettings(state);
        // No password was set before these loads, and none of the refused values may leave one
        // behind, so the expected password is empty.
        expectFailurePath("", "PlayLength holds no password this program can read.");
    }
}

TEST_F(SettingsFile, SavedPasswordIsSaltedAndMatchesAfterARestart) {
    put(ini(), fileWith({{"PlayLength", "115101099114101116"}}));  // "secret"
    LoadSettings(state);
    ASSERT_TRUE(PasswordMatches(state, "secret"));
    ASSERT_EQ(SaveSettings(state), Code::None);

    // A second state with nothing but the directory in common plays the restarted program.
    AppState restarted;
    restarted.AppDir = state.AppDir;
    LoadSettings(restarted);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(digitsOnly(restarted.settings.Password));
    // The salted value is taken over as it stands. Hashing it again on load would give another
    // text and lock the password out.
    EXPECT_EQ(restarted.settings.Password, state.settings.Password);
    EXPECT_TRUE(PasswordMatches(restarted, "secret"));
    EXPECT_FALSE(PasswordMatches(restarted, "Secret"));
    const QByteArray file = contents(ini());
    // The older digits are gone from the file after one load and save.
    EXPECT_TRUE(file.contains("PlayLength=$argon2id$"));
}

TEST_F(SettingsFile, TextWithCommasQuotesAndEqualsRoundTrips) {
    // Fills the defaults first, as there is no file yet; the three values set next then go through
    // a complete save and load.
    LoadSettings(state);
    state.settings.PwdMessage1 = "He said \"no\", then x=1; y=2 [ok] #1";
    state.settings.PwdMessage2 = QStringLiteral("Grüße, “Freunde” — € 5");
    state.settings.GFileDir = "/home/user/My Pictures, 2024/";
    ASSERT_EQ(SaveSettings(state), Code::None);
    AppState again;
    again.AppDir = state.AppDir;
    LoadSettings(again);
    EXPECT_EQ(again.settings.PwdMessage1, state.settings.PwdMessage1);
    EXPECT_EQ(again.settings.PwdMessage2, state.settings.PwdMessage2);
    EXPECT_EQ(again.settings.GFileDir, state.settings.GFileDir);
}

TEST_F(SettingsFile, AFileOfTheOlderProgramLoads) {
    // The directory with the sample files comes from the environment. Without it the test fails
    // instead of passing unnoticed.
    const QString fixtures = qEnvironmentVariable("MORLO_FIXTURES");
    ASSERT_FALSE(fixtures.isEmpty());
    ASSERT_TRUE(QFile::copy(fixtures + "/storage/morlo_1252.ini", ini()));
    LoadSettings(state);
    EXPECT_TRUE(messages.empty());
    // The expected umlauts show that the single-byte text of the older file is converted while
    // loading; Windows paths are kept with their backslashes.
    EXPECT_EQ(state.settings.GFileDir, QStringLiteral("C:\\BILDER\\GRÖßE\\"));
    EXPECT_EQ(state.settings.LastPath, "C:\\BILDER\\ ");
    EXPECT_EQ(state.settings.ShowType, "Lst");
    EXPECT_EQ(state.settings.Playspeed, "3000");
    EXPECT_EQ(state.settings.PwdEnabled, "-1");
    EXPECT_EQ(state.settings.PwdMessage1, QStringLiteral("Geschützt – bitte Kennwort eingeben."));
    EXPECT_EQ(state.settings.PwdMessage2, QStringLiteral("Falsch, „nochmal“!"));
    EXPECT_EQ(state.settings.SoundName, "CHIMES.WAV");
    EXPECT_EQ(state.settings.MidiRepeat, "True");
    EXPECT_TRUE(PasswordMatches(state, "hi"));
}

TEST_F(SettingsFile, SavingKeepsWhatElseTheFileHolds) {
    // Places foreign content on both sides: a comment and another section in front, a comment
    // behind.
    put(ini(), "; my notes\r\n[other]\r\nkey=value\r\n" + fileWith() + "; end\r\n");
    LoadSettings(state);
    state.settings.ShowType = "Seq";
    ASSERT_EQ(SaveSettings(state), Code::None);
    const QByteArray file = contents(ini());
    EXPECT_TRUE(file.startsWith("; my notes\r\n"));
    EXPECT_TRUE(file.contains("[other]\r\nkey=value\r\n"));
    EXPECT_TRUE(file.contains("ShowType=Seq\r\n"));
    // The new value must replace the old line and not be added as a second one.
    EXPECT_FALSE(file.contains("ShowType=Ran"));
    // The comment stays after the section it followed; the program's own section,
    // new to this file, comes last.
    EXPECT_TRUE(file.contains("ShowThumbs=True\r\n\r\n; end\r\n"));
    // A section new to the file goes behind everything already there, the closing comment
    // included.
    EXPECT_GT(file.indexOf("[morlo]"), file.indexOf("; end"));
}

TEST_F(SettingsFile, ADamagedFileLoadsWhatItCanAndIsNotWrittenOverWhenUnreadable) {
    QByteArray junk(300, '\0');
    // 37 is odd, so the first 256 bytes run through every byte value once, NUL and line breaks
    // among them; the remaining 44 repeat the start.
    for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 37) % 256);
    // The line feed after the first block puts [ssmorlo] at the start of a line, where it can be
    // found.
    put(ini(), junk + "\n" + fileWith() + junk);
    LoadSettings(state);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(state.settings.ShowType, "Ran");
    ASSERT_EQ(SaveSettings(state), Code::None);

    // 2 << 20 is 2,097,152 bytes, all semicolons: a file refused for its size and not for its
    // content.
    const QByteArray tooLarge(2 << 20, ';');
    put(ini(), tooLarge);
    LoadSettings(state);
    expectFailurePath(state.settings.Password, "Not enough memory to hold it.");
    // The save refuses as well. It keeps what else the file holds, so writing without having read
    // the file would lose that; the next check shows the bytes untouched.
    EXPECT_EQ(SaveSettings(state), Code::OutOfMemory);
    EXPECT_EQ(contents(ini()), tooLarge);
}

TEST_F(SettingsFile, SavingCreatesTheProgramDirectory) {
    // Two levels that do not exist yet, so the save has to create both. ini() would now point
    // there too.
    state.AppDir = dir.path() + "/config/morlo/";
    LoadSettings(state);
    ASSERT_EQ(SaveSettings(state), Code::None);
    EXPECT_TRUE(QFile::exists(state.AppDir + "morlo.ini"));
}

}  // namespace
