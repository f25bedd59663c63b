// Passwords checked off the event loop, with a wait after each wrong one.
#include "saver/core/password.h"
#include "saver/core/password_gate.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using morlo::core::PasswordGate;
using namespace std::chrono_literals;

namespace {

// Checks that PasswordGate answers later through the event loop, takes one check at a time and
// makes each try after a wrong one wait longer. The gate is a single object for the whole process,
// so the fixture resets it before each test and stores a fresh hash of "Secret". answer() starts a
// check, turns the event loop until the callback has come, and returns the result with the time it
// took.
class Gate : public testing::Test {
protected:
    void SetUp() override {
        gate_.reset();
        state_.settings.Password = morlo::core::makePasswordHash(QStringLiteral("Secret"));
    }

    // The answer to `typed` and how long it took to come.
    std::pair<std::optional<bool>, qint64> answer(const QString& typed) {
        std::optional<bool> right;
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(gate_.check(state_, typed, &context_, [&](bool r) { right = r; }));
        // The limit of 40 seconds lies above the longest wait of 30, so a slow but correct answer
        // is not taken for a missing one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return right.has_value(); }, 40000));
        return {right, took.elapsed()};
    }

    PasswordGate& gate_ = PasswordGate::process();
    morlo::core::AppState state_;
    QObject context_;
};

TEST(PasswordGateWait, DoublesFromOneSecondToThirty) {
    // The wait is 2^(n-1) seconds after n wrong tries: 16 after five, while six would give 32 and
    // is held at 30. The row with 100 makes sure that the doubling does not overflow.
    const std::pair<int, std::chrono::milliseconds> table[] = {
        {0, 0ms}, {1, 1s}, {2, 2s}, {3, 4s}, {4, 8s}, {5, 16s}, {6, 30s}, {7, 30s}, {100, 30s}};
    for (const auto& [wrong, wait] : table) EXPECT_EQ(PasswordGate::waitAfter(wrong), wait) << wrong;
}

TEST_F(Gate, AnswersOnTheEventLoopWhileItKeepsTurning) {
    std::optional<bool> right;
    ASSERT_TRUE(gate_.check(state_, QStringLiteral("Secret"), &context_, [&](bool r) { right = r; }));
    // The callback must not run inside check(), so a caller can finish its own work first.
    EXPECT_FALSE(right.has_value()) << "answered before the event loop turned";
    EXPECT_TRUE(gate_.busy());
    EXPECT_FALSE(gate_.check(state_, QStringLiteral("other"), &context_, [](bool) {})) << "one check at a time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return right.has_value(); }, 5000));
    EXPECT_TRUE(*right);
    EXPECT_FALSE(gate_.busy());
}

TEST_F(Gate, AfterAWrongPasswordTheNextWaitsASecondThenTwo) {
    const auto first = answer(QStringLiteral("secret"));
    EXPECT_FALSE(*first.first);
    EXPECT_LT(first.second, 1000) << "the first try waits for nothing";
    // One wrong try is counted by now, so this one waits a second; it is wrong too, so the third
    // waits two even though it is right.
    const auto second = answer(QStringLiteral("secreT"));
    EXPECT_FALSE(*second.first);
    EXPECT_GE(second.second, 1000);
    const auto third = answer(QStringLiteral("Secret"));
    EXPECT_TRUE(*third.first);
    EXPECT_GE(third.second, 2000);
    EXPECT_LT(answer(QStringLiteral("Secret")).second, 1000) << "the right one clears the count";
}

TEST_F(Gate, APromptGoneBeforeTheAnswerStillCountsItsWrongPassword) {
    bool called = false;
    {
        // The inner scope destroys the context object while the check is still running. The
        // callback must then be dropped, as its receiver is gone.
        QObject prompt;
        ASSERT_TRUE(gate_.check(state_, QStringLiteral("wrong"), &prompt, [&](bool) { called = true; }));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gate_.busy(); }, 5000));
    EXPECT_FALSE(called);
    // Closing and reopening the prompt must not get round the wait, so the count is kept by the
    // gate and not by the prompt.
    EXPECT_GE(answer(QStringLiteral("Secret")).second, 1000) << "the next prompt waits all the same";
}

}  // namespace
