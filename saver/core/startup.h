// Start-up: one instance, the program directory, the settings and tables, then the
// show or the setup, or the show as a display hack drawn into a window a screen
// saver daemon owns. The windows come in as callbacks so the code module needs none.
#pragma once

#include "saver/core/app_state.h"
#include "saver/core/single_instance.h"

#include <QStringList>
#include <functional>

namespace morlo::core {

struct Modes {
    std::function<void(AppState&)> showWindow;   // opens the show window modally
    std::function<void(AppState&)> setupWindow;  // opens the setup window modally
    // Runs the show in X window `window` (0: the root window) until it ends; returns
    // the exit code.
    std::function<int(AppState&, quint32 window)> hackWindow = {};
    // A protected show: runs the guard, which runs the show as its child and holds the
    // instance lock from here on; returns the exit code.
    std::function<int(AppState&, const SingleInstance&)> guardShow = {};
    // The show as the guard's child, drawn into the guard's X window `window`.
    std::function<void(AppState&, quint32 window)> guardedWindow = {};
};

// True when the command line (the arguments after the program, joined by blanks)
// is exactly "/S" in either case.
bool isShowCommand(const QStringList& arguments);

enum class StartKind { Setup, Show, Hack, Guarded, Invalid };

struct StartMode {
    StartKind kind = StartKind::Setup;
    quint32 window = 0;  // Hack, Guarded: the X window to draw into; 0 is the root window
    QString error;       // Invalid: what is wrong, one line for stderr
};

// "/S" runs the show; "-root" draws it on the root window, or into the daemon's
// window named by `screensaverWindow` (XSCREENSAVER_WINDOW's value) when that is
// set; "-window-id ID" draws it into window ID, decimal or 0x hex, also beside
// "-root"; each also with two dashes. Other arguments beside these are an error.
// With no arguments at all a set `screensaverWindow` is the window.
// "--guarded ID" is the show a guard runs in its window ID. Anything else opens the
// setup.
StartMode startModeOf(const QStringList& arguments, const QString& screensaverWindow);

// A display hack's exit codes beside 0: the command line names no window, or the
// window named cannot be drawn into.
inline constexpr int kBadCommandLine = 2;
inline constexpr int kNoWindow = 1;
// A protected show asked for in a Wayland session: it did not start.
inline constexpr int kPasswordNeedsX = 5;

// Fills AppDir and the help file, then loads the settings and the four tables.
void loadEverything(AppState& state, const QString& executableDir);

// The first half of that: AppDir, the help file and the settings.
void loadProgramSettings(AppState& state, const QString& executableDir);
// The second half: the four tables.
void loadTables(AppState& state);

// The whole start procedure; returns the process exit code. A display hack takes no
// part in the one-instance rule (a daemon runs one per screen, and its preview
// beside them) and shows no boxes: their texts go to stderr only. With `PwdEnabled`
// "-1" the show runs behind its guard (when `modes` has one); the guard holds the one
// instance, loads only the settings, and its show takes no part in the rule. In a
// Wayland session a protected show does not start: a box says why.
int Main(const QStringList& arguments, const QString& executableDir, const Modes& modes);

// Runs one full-screen show and returns when its window has closed.
void RunShow(AppState& state, const std::function<void(AppState&)>& showWindow);

}  // namespace morlo::core
