// The start procedure and the show run from it or from the setup.
#include "startup.h"

#include "platform/forms/cursor.h"
#include "platform/forms/message_box.h"
#include "saver/core/app_dir.h"
#include "saver/core/data_files.h"
#include "saver/core/report_error.h"
#include "saver/core/settings.h"
#include "saver/core/single_instance.h"

namespace morlo::core {

bool IsShowMode(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' ')).toUpper() == QLatin1String("/S");
}

void LoadEverything(AppState& state, const QString& executableDir) {
    state.AppDir = ResolveAppDir(executableDir);
    state.HelpFile = state.AppDir + QStringLiteral("morlo211.hlp");
    LoadSettings(state);
    LoadPlaylist(state);
    LoadOverlayText(state);
    LoadTransitions(state);
    LoadSounds(state);
}

int Main(const QStringList& arguments, const QString& executableDir, const Modes& modes) {
    const bool show = IsShowMode(arguments);
    // Nobody may be at the screen: no box before the show may hold it up either.
    const bool wasShowMode = platform::forms::setShowMode(show);
    SingleInstance instance(ResolveAppDir(executableDir));
    if (!instance.acquire()) {
        const auto code = instance.activateRunning();
        if (code != platform::errors::Code::None) ReportError(code);
    } else {
        AppState state;
        LoadEverything(state, executableDir);
        if (show) {
            RunShow(state, modes.showWindow);
        } else {
            modes.setupWindow(state);
        }
    }
    platform::forms::setShowMode(wasShowMode);
    return 0;
}

void RunShow(AppState& state, const std::function<void(AppState&)>& showWindow) {
    if (state.settings.ShowType == QLatin1String("Lst")) ValidatePlaylist(state);
    if (isYes(state.settings.UseFX)) SyncTransitions(state);
    state.flags.ShowActive = true;
    state.flags.StopPause = false;
    state.flags.ShowAborted = false;
    state.flags.PauseBusy = false;
    platform::forms::ShowCursor(false);
    const bool wasShowMode = platform::forms::setShowMode(true);
    showWindow(state);
    platform::forms::setShowMode(wasShowMode);
    platform::forms::ShowCursor(true);
}

}  // namespace morlo::core
