// Start-up: one instance, the program directory, the settings and tables, then the
// show or the setup. The windows come in as callbacks so the code module needs none.
#pragma once

#include "saver/core/app_state.h"

#include <QStringList>
#include <functional>

namespace morlo::core {

struct Modes {
    std::function<void(AppState&)> showWindow;   // opens the show window modally
    std::function<void(AppState&)> setupWindow;  // opens the setup window modally
};

// True when the command line (the arguments after the program, joined by blanks)
// is exactly "/S" in either case.
bool IsShowMode(const QStringList& arguments);

// Fills AppDir and the help file, then loads the settings and the four tables.
void LoadEverything(AppState& state, const QString& executableDir);

// The whole start procedure; returns the process exit code.
int Main(const QStringList& arguments, const QString& executableDir, const Modes& modes);

// Runs one full-screen show and returns when its window has closed.
void RunShow(AppState& state, const std::function<void(AppState&)>& showWindow);

}  // namespace morlo::core
