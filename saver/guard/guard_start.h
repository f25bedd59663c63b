// The program's side of a protected show: it turns into the guard, morlo-guard, in
// its own process (the guard loads only what covering, holding and its prompt need),
// handing it the password, the instance lock and the socket later starts ask.
#pragma once

#include "saver/core/app_state.h"
#include "saver/core/single_instance.h"

#include <QString>

namespace morlo::guard {

// The guard's file: the one named by MORLO_GUARD (builds and tests), else the one in
// the private library directory beside the program's, else the build tree's.
QString guardPath();

// Runs the guard in this process, with `showExecutable` as its show; returns only when
// it could not be started, with kNotLocked, having locked nothing.
int becomeGuard(const morlo::core::AppState& state, const morlo::core::SingleInstance& instance,
                const QString& showExecutable);

}  // namespace morlo::guard
