// The stored form of the password and the one check every prompt uses.
#include "saver/core/password.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

using namespace morlo::core;

// Checks how a password becomes a stored hash, how a typed one is compared with it and which
// stored texts are accepted at all. makePasswordHash() produces the form that is kept in the
// settings, PasswordMatches() compares against it, and passwordFromStored() takes a text read from
// a file and returns a usable hash or nothing. Small helpers build the input: a state around any
// stored text, or a hash with chosen costs made by libsodium directly.
AppState withPassword(const QString& stored) {
    AppState state;
    state.settings.Password = stored;
    return state;
}

TEST(MakePasswordHash, EmptyStaysEmptyAndTextGetsAFreshSaltedHash) {
    EXPECT_EQ(makePasswordHash(""), "");
    // Empty but not null: stateFor() below takes a null string to mean that no hash has been made
    // yet.
    EXPECT_FALSE(makePasswordHash("").isNull());
    const QString a = makePasswordHash("secret");
    const QString b = makePasswordHash("secret");
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    EXPECT_NE(a, b);  // a new salt every time
}

struct MatchCase {
    const char* password;  // what was set; its hash is stored
    const char* typed;
    bool matches;
};

class Matches : public ::testing::TestWithParam<MatchCase> {
protected:
    // One hash per password, shared by all rows that use it.
    static AppState stateFor(const char* password) {
        // Argon2 is slow on purpose, so the map lives across all rows and each password is hashed
        // once.
        static std::map<std::string, QString> hashes;
        auto& h = hashes[password];
        // isNull() and not isEmpty(), because the stored form of the empty password is itself
        // empty and already final.
        if (h.isNull()) h = makePasswordHash(QString::fromUtf8(password));
        return withPassword(h);
    }
};

TEST_P(Matches, ComparesExactlyAndCaseSensitively) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(PasswordMatches(stateFor(c.password), QString::fromUtf8(c.typed)), c.matches)
        << c.password << " / " << c.typed;
}

// Without a password only empty input matches; even a single blank does not. Nothing is trimmed,
// folded in case or respelled, so "Secret " and "Grösse €" fail.
INSTANTIATE_TEST_SUITE_P(Table, Matches,
                         ::testing::Values(MatchCase{"Secret", "Secret", true}, MatchCase{"Secret", "secret", false},
                                           MatchCase{"Secret", "SECRET", false}, MatchCase{"Secret", "Secret ", false},
                                           MatchCase{"Secret", "", false}, MatchCase{"", "", true},
                                           MatchCase{"", " ", false}, MatchCase{"", "x", false},
                                           MatchCase{"Größe €", "Größe €", true}, MatchCase{"Größe €", "Grösse €", false}));

TEST(PasswordMatches, StoredTextThatIsNoHashNeverMatches) {
    // A stored text must not match itself, or a plain password in the settings would work as one.
    // The digits form does not match here either; it first has to go through passwordFromStored().
    for (const char* stored : {"secret", "097098099", "$argon2id$v=19$broken"}) {
        SCOPED_TRACE(stored);
        EXPECT_FALSE(PasswordMatches(withPassword(stored), stored));
        EXPECT_FALSE(PasswordMatches(withPassword(stored), ""));
    }
}

TEST(PasswordFromStored, KeepsSaltedDecodesDigitsAndRefusesTheRest) {
    const QString hashed = makePasswordHash("abc");
    EXPECT_EQ(passwordFromStored(hashed), hashed);
    EXPECT_EQ(passwordFromStored(""), "");

    // The digits are read in groups of three as character codes: 097, 098 and 099 give "abc". The
    // result is a new hash of that text, so it differs from the one above by its salt and can only
    // be compared through PasswordMatches().
    const std::optional<QString> decoded = passwordFromStored("097098099");
    ASSERT_TRUE(decoded);
    EXPECT_NE(*decoded, hashed);
    EXPECT_TRUE(PasswordMatches(withPassword(*decoded), "abc"));

    // The groups 256 and 300 do not fit into a byte; the others are neither digits nor a complete
    // hash in the expected form.
    for (const char* refused : {"256", "097098300", "abc", "$argon2id$", "$2y$10$abcdefghijklmnopqrstuv"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(passwordFromStored(refused));
    }
}

// A hash of "abc" made with `passes` and `kib` by libsodium itself.
QString hashWith(unsigned long long passes, size_t kib) {
    // sodium_init() returns 1 when the library is already set up, so only a negative value is a
    // failure.
    EXPECT_GE(sodium_init(), 0);
    char hashed[crypto_pwhash_STRBYTES];
    // The memory limit is given in bytes, hence kib * 1024; the 3 is the length of "abc".
    EXPECT_EQ(crypto_pwhash_str(hashed, "abc", 3, passes, kib * 1024), 0);
    return QString::fromLatin1(hashed);
}

// A stored hash asking for unbounded time, memory or lanes, or in any other form
// than the one written here, is damaged: refused at once, and never verified.
TEST(PasswordFromStored, HostileOrMalformedHashesAreDamaged) {
    const QString real = makePasswordHash("abc");
    // Both helpers edit a copy, so each case differs from the valid hash in one respect only.
    const auto edited = [&](const char* from, const char* to) { return QString(real).replace(from, to); };
    const auto params = [&](const QString& p) {
        return QString(real).replace(QRegularExpression("m=\\d+,t=\\d+,p=\\d+"), p);
    };
    struct Case {
        const char* name;
        QString stored;
    };
    // The cost rows go past a limit by little as well as by much, so both the range check and the
    // number parsing are tried: 262145 is 256 * 1024 + 1, and the twenty-digit t must not wrap
    // round to a small value. The rows with NUL need the full QString length, as a check that
    // stops at the first NUL would miss what follows.
    const Case cases[] = {
        {"huge t", params("m=65536,t=4294967295,p=1")},
        {"t over the bound", params("m=65536,t=5,p=1")},
        {"huge m", params("m=4294967295,t=2,p=1")},
        {"m over the bound", params("m=262145,t=2,p=1")},
        {"m under argon2's least", params("m=7,t=2,p=1")},
        {"many lanes", params("m=65536,t=2,p=255")},
        {"no lane", params("m=65536,t=2,p=0")},
        {"zero passes", params("m=65536,t=0,p=1")},
        {"leading zero", params("m=065536,t=2,p=1")},
        {"digits past 32 bits", params("m=65536,t=99999999999999999999,p=1")},
        {"other version", edited("v=19", "v=16")},
        {"argon2i", edited("$argon2id$", "$argon2i$")},
        {"salt cut", QString(real).remove(real.indexOf("$", 30) + 1, 1)},
        {"hash cut", real.chopped(1)},
        {"trailing garbage", real + "x"},
        {"leading NUL", QChar(0) + real},
        {"NUL inside", QString(real).insert(40, QChar(0))},
        {"trailing NUL", real + QChar(0)},
        {"control character", QString(real).insert(20, QChar(7))},
        {"line break", real + "\n"},
        {"blank", " " + real},
        {"no salt or hash", "$argon2id$v=19$m=65536,t=2,p=1"},
        {"NUL alone", QString(QChar(0))},
    };
    // The unedited hash has to be accepted first; otherwise the refusals below would prove nothing
    // about the edits.
    ASSERT_TRUE(passwordFromStored(real));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(passwordFromStored(c.stored));
        // Matching has to refuse by itself as well, for a caller that has not passed the text
        // through passwordFromStored().
        EXPECT_FALSE(passwordMatchesStored(c.stored, "abc"));
        EXPECT_FALSE(passwordMatchesStored(c.stored, ""));
    }
}

TEST(PasswordFromStored, HashesWithinTheBoundsAreTaken) {
    // Each hash sits exactly on one limit and keeps the other cost small, so both limits are
    // inclusive and the test stays affordable.
    for (const QString& stored : {hashWith(kMaxHashPasses, 8), hashWith(1, kMaxHashKiB)}) {
        SCOPED_TRACE(qPrintable(stored));
        ASSERT_EQ(passwordFromStored(stored), stored);
        EXPECT_TRUE(passwordMatchesStored(stored, "abc"));
        EXPECT_FALSE(passwordMatchesStored(stored, "abd"));
    }
}

}  // namespace
