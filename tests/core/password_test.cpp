// The stored form of the password and the one check every prompt uses.
#include "saver/core/password.h"

#include <gtest/gtest.h>

namespace {

using namespace morlo::core;

AppState withPassword(const QString& stored) {
    AppState state;
    state.settings.Password = stored;
    return state;
}

TEST(MakePasswordHash, EmptyStaysEmptyAndTextGetsAFreshSaltedHash) {
    EXPECT_EQ(MakePasswordHash(""), "");
    EXPECT_FALSE(MakePasswordHash("").isNull());
    const QString a = MakePasswordHash("secret");
    const QString b = MakePasswordHash("secret");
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
        static std::map<std::string, QString> hashes;
        auto& h = hashes[password];
        if (h.isNull()) h = MakePasswordHash(QString::fromUtf8(password));
        return withPassword(h);
    }
};

TEST_P(Matches, ComparesExactlyAndCaseSensitively) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(PasswordMatches(stateFor(c.password), QString::fromUtf8(c.typed)), c.matches)
        << c.password << " / " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Table, Matches,
                         ::testing::Values(MatchCase{"Secret", "Secret", true}, MatchCase{"Secret", "secret", false},
                                           MatchCase{"Secret", "SECRET", false}, MatchCase{"Secret", "Secret ", false},
                                           MatchCase{"Secret", "", false}, MatchCase{"", "", true},
                                           MatchCase{"", " ", false}, MatchCase{"", "x", false},
                                           MatchCase{"Größe €", "Größe €", true}, MatchCase{"Größe €", "Grösse €", false}));

TEST(PasswordMatches, StoredTextThatIsNoHashNeverMatches) {
    for (const char* stored : {"secret", "097098099", "$argon2id$v=19$broken"}) {
        SCOPED_TRACE(stored);
        EXPECT_FALSE(PasswordMatches(withPassword(stored), stored));
        EXPECT_FALSE(PasswordMatches(withPassword(stored), ""));
    }
}

TEST(PasswordFromStored, KeepsSaltedDecodesDigitsAndRefusesTheRest) {
    const QString hashed = MakePasswordHash("abc");
    EXPECT_EQ(PasswordFromStored(hashed), hashed);
    EXPECT_EQ(PasswordFromStored(""), "");

    const std::optional<QString> decoded = PasswordFromStored("097098099");
    ASSERT_TRUE(decoded);
    EXPECT_NE(*decoded, hashed);
    EXPECT_TRUE(PasswordMatches(withPassword(*decoded), "abc"));

    for (const char* refused : {"256", "097098300", "abc", "$argon2id$", "$2y$10$abcdefghijklmnopqrstuv"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(PasswordFromStored(refused));
    }
}

}  // namespace
