// The guard of a password-protected show: a small part of the program that covers
// every screen with black windows of its own and holds keyboard and pointer for the
// whole show, while the show runs as its child process, drawn into the guard's
// window, with the input handed on to it. The desktop comes back only when the show
// reports the right password. Should the show die, end otherwise or hang, the guard
// keeps the screens black and held and asks for the password itself.
#pragma once

#include "saver/core/app_state.h"

#include <QString>
#include <chrono>

namespace morlo::guard {

// How long the guard waits for keyboard and pointer when another program holds
// them at the start; then it ends with kNotLocked, having locked nothing.
inline constexpr std::chrono::milliseconds kGrabLimit{10000};
inline constexpr int kNotLocked = 3;
// The exit code when another guard holds this display already.
inline constexpr int kAnotherGuard = 4;

// Runs the show `executable` behind the guard; returns the exit code (0 once the
// right password was given, kNotLocked when the screen could not be locked).
int runGuard(const morlo::core::AppState& state, const QString& executable);

}  // namespace morlo::guard
