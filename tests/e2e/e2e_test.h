// The frame of every end-to-end case: an X server and a program directory of the
// case's own, the program started on them, and what a user sees of its windows.
#pragma once

#include "program.h"
#include "x_server.h"

#include <gtest/gtest.h>
#include <memory>

namespace e2e {

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kMagenta{255, 0, 255};

// Where the prompt's design puts its controls, in pixels from its top-left corner.
inline constexpr Rect kPromptMessage{11, 11, 324, 94};
inline constexpr Rect kPromptPassword{35, 149, 276, 20};
inline constexpr int kPromptCancelX = 246;
inline constexpr int kPromptCancelY = 212;

// Seen inside the prompt's password box: how many "-" there are, and whether
// anything else is drawn there (a letter would be).
struct Typed {
    int dashes = 0;
    bool onlyDashes = true;
};

class E2e : public ::testing::Test {
protected:
    explicit E2e(std::vector<Size> screens = {{800, 600}}) : x_(std::move(screens)) {}

    void SetUp() override;
    void TearDown() override;

    // Writes the program directory, starts the show and waits until it covers the
    // primary screen.
    std::unique_ptr<Morlo> start();

    // The whole screen black but for what the show draws in `ink`.
    bool covered(int screen = 0, const Rect& ink = {}) const;

    // The prompt's window, when one is up.
    std::optional<Rect> prompt() const;
    Typed typed(const Rect& prompt) const;
    // Pixels of the prompt's message that are not its white background.
    int messageInk(const Rect& prompt) const;

    XServer x_;
    ProgramDir dir_;
};

}  // namespace e2e
