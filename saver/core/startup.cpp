// The start procedure and the show run from it or from the setup.
#include "startup.h"

#include "platform/forms/cursor.h"
#include "platform/forms/message_box.h"
#include "platform/log/log.h"
#include "saver/core/app_dir.h"
#include "saver/core/data_files.h"
#include "saver/core/first_run.h"
#include "saver/core/report_error.h"
#include "saver/core/settings.h"
#include "saver/core/single_instance.h"
#include "saver/core/slide_rules.h"
#include "saver/core/wayland_session.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>

namespace morlo::core {

namespace {

constexpr const char* kDaemonWindow = "XSCREENSAVER_WINDOW";

// X window ids are 32-bit; 0 names no window.
std::optional<quint32> windowIdOf(const QString& text) {
    // The patterns admit digits only, because `toULongLong` alone would also take a sign or
    // surrounding blanks. The base is passed explicitly, so "010" is ten and "0x1A" is 26.
    static const QRegularExpression kDecimal(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression kHex(QStringLiteral("^0[xX][0-9a-fA-F]+$"));
    bool ok = false;
    qulonglong id = 0;
    if (kHex.match(text).hasMatch())
        id = text.mid(2).toULongLong(&ok, 16);
    else if (kDecimal.match(text).hasMatch())
        id = text.toULongLong(&ok, 10);
    // `ok` stays false when neither pattern matched or the number overflows 64 bits. The upper
    // limit matters for the cast: 4294967296 would wrap to 0, which a hack start takes as the root
    // window.
    if (!ok || id == 0 || id > std::numeric_limits<quint32>::max()) return std::nullopt;
    return static_cast<quint32>(id);
}

// `given` says where the id came from, for the error line.
StartMode hackInto(const QString& id, const QString& given) {
    if (const auto window = windowIdOf(id)) return {StartKind::Hack, *window, {}};
    return {StartKind::Invalid, 0, given + QStringLiteral(": not a window id (decimal, or hex after 0x)")};
}

// Shared by `RunShow` and `runHack`, and needs the tables loaded. The flags are reset because the
// same state may already have run a show.
void prepareShow(AppState& state) {
    if (showKind(state.settings.ShowType) == ShowKind::Playlist) ValidatePlaylist(state);
    if (isYes(state.settings.UseFX)) SyncTransitions(state);
    state.flags.ShowActive = true;
    state.flags.StopPause = false;
    state.flags.ShowAborted = false;
    state.flags.PauseBusy = false;
}

// The guard's show: settings and tables read anew, no boxes held back.
int runGuarded(const QString& executableDir, quint32 window, const Modes& modes) {
    // Set before loading so that it covers the load as well. `RunShow` saves and restores the mode
    // again inside this, and each restores the value it found.
    const bool wasShowMode = platform::forms::setShowMode(true);
    AppState state;
    loadEverything(state, executableDir);
    RunShow(state, [&](AppState& s) { modes.guardedWindow(s, window); });
    platform::forms::setShowMode(wasShowMode);
    return 0;
}

int runHack(const QString& executableDir, quint32 window, const Modes& modes) {
    // Silence has to start before the settings are read, since loading them may already begin a
    // first run. This path calls `prepareShow` itself instead of `RunShow`, so cursor and show
    // mode stay untouched.
    const bool wasSilent = platform::forms::setSilent(true);
    AppState state;
    loadEverything(state, executableDir);
    prepareShow(state);
    const int code = modes.hackWindow(state, window);
    platform::log::endRepeats();
    platform::forms::setSilent(wasSilent);
    return code;
}

}  // namespace

bool isShowCommand(const QStringList& arguments) {
    // Joining makes extra arguments spoil the match: "/s" passes, "/s x" does not.
    return arguments.join(QLatin1Char(' ')).toUpper() == QLatin1String("/S");
}

// The tests run from the most specific form to the least: no arguments, "/S", "--guarded", then
// hack options.
StartMode startModeOf(const QStringList& arguments, const QString& screensaverWindow) {
    const bool daemon = !screensaverWindow.isEmpty();
    const auto daemonWindow = [&] {
        return hackInto(screensaverWindow, QLatin1String(kDaemonWindow) + '=' + screensaverWindow);
    };
    if (arguments.isEmpty()) return daemon ? daemonWindow() : StartMode{};
    if (isShowCommand(arguments)) return {StartKind::Show, 0, {}};
    const QString& first = arguments.front();
    // Only the exact pair counts. "--guarded" without an id holds no hack option either and ends
    // as a setup start.
    if (arguments.size() == 2 && first == QLatin1String("--guarded")) {
        if (const auto window = windowIdOf(arguments[1])) return {StartKind::Guarded, *window, {}};
        return {StartKind::Invalid, 0, first + ' ' + arguments[1] + QStringLiteral(": not a window id")};
    }
    const auto isRoot = [](const QString& a) { return a == QLatin1String("-root") || a == QLatin1String("--root"); };
    const auto isWindowId = [](const QString& a) {
        return a == QLatin1String("-window-id") || a == QLatin1String("--window-id");
    };
    // The strict parsing below applies only once a hack option is present: "foo" alone opens the
    // setup, "foo -root" is an error.
    if (std::none_of(arguments.begin(), arguments.end(), [&](const QString& a) { return isRoot(a) || isWindowId(a); }))
        return {};
    // A display hack's options, in any order: XScreenSaver's preview gives
    // "--root --window-id ID", and the window named wins over the root.
    std::optional<StartMode> named;
    // "--root --window-id 0x1A" skips the first argument, then takes the id along with its option
    // and names window 26. When the option is repeated the last id wins, but an unreadable one
    // ends the parse at once.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (isRoot(a)) continue;
        if (!isWindowId(a))
            return {StartKind::Invalid, 0, a + QStringLiteral(": not an option of a display hack (-root, -window-id ID)")};
        // Checked before `++i` below, which would otherwise read past the last argument.
        if (i + 1 == arguments.size()) return {StartKind::Invalid, 0, a + QStringLiteral(" needs a window id")};
        const QString& id = arguments[++i];
        named = hackInto(id, a + ' ' + id);
        if (named->kind == StartKind::Invalid) return *named;
    }
    if (named) return *named;
    // Reached when only root options were given: the daemon's window goes before the real root,
    // and an unreadable one makes the start Invalid.
    return daemon ? daemonWindow() : StartMode{StartKind::Hack, 0, {}};
}

void loadProgramSettings(AppState& state, const QString& executableDir) {
    state.AppDir = resolveAppDir(executableDir);
    // No separator is added here, so the path relies on `AppDir` ending in one.
    state.HelpFile = state.AppDir + QStringLiteral("morlo211.hlp");
    if (LoadSettings(state) == SettingsFound::None) startFirstRun(state, executableDir);
}

// The halves are also called separately: `Main` needs the password setting before it knows whether
// this process will use the tables.
void loadEverything(AppState& state, const QString& executableDir) {
    loadProgramSettings(state, executableDir);
    loadTables(state);
}

void loadTables(AppState& state) {
    LoadPlaylist(state);
    LoadOverlayText(state);
    LoadTransitions(state);
    LoadSounds(state);
}

int Main(const QStringList& arguments, const QString& executableDir, const Modes& modes) {
    // Invalid, Hack and Guarded starts return before the instance lock is touched. For a guarded
    // show that is essential: its guard already holds the lock, so `acquire` would fail and the
    // child would merely ask for a window to be raised.
    const StartMode mode = startModeOf(arguments, qEnvironmentVariable(kDaemonWindow));
    if (mode.kind == StartKind::Invalid) {
        platform::log::write(mode.error);
        return kBadCommandLine;
    }
    if (mode.kind == StartKind::Hack) return runHack(executableDir, mode.window, modes);
    if (mode.kind == StartKind::Guarded && modes.guardedWindow) return runGuarded(executableDir, mode.window, modes);
    const bool show = mode.kind == StartKind::Show;
    // Nobody may be at the screen: no box before the show may hold it up either.
    const bool wasShowMode = platform::forms::setShowMode(show);
    int code = 0;
    // Declared outside the branches so that the lock lasts as long as the show or setup below.
    SingleInstance instance(resolveAppDir(executableDir));
    if (!instance.acquire()) {
        // This inner `code` is the result of the request, not the exit code, which stays 0 on this
        // path.
        const auto code = instance.activateRunning();
        if (code != platform::errors::Code::None) ReportError(code);
    } else {
        AppState state;
        loadProgramSettings(state, executableDir);
        // Only "/S" asks for protection; the setup opens whatever the password setting says.
        const bool protectedShow = show && isPasswordOn(state.settings);
        // Tested ahead of the guard, so in a Wayland session no guard is started.
        if (protectedShow && isWaylandSession()) {
            platform::forms::MsgBox(kPasswordNeedsXMessage, platform::forms::Buttons::Ok,
                                    platform::forms::Icon::Exclamation);
            code = kPasswordNeedsX;
        } else if (protectedShow && modes.guardShow) {
            code = modes.guardShow(state, instance);
        } else {
            loadTables(state);
            if (show) {
                RunShow(state, modes.showWindow);
            } else {
                modes.setupWindow(state);
            }
        }
    }
    // The early returns all lie before `setShowMode`, so this single restore serves the remaining
    // paths.
    platform::forms::setShowMode(wasShowMode);
    return code;
}

// `showWindow` must block until the window has closed, because cursor and show mode are put back
// as soon as it returns. The mode goes back to the value found: on after a "/S" start, off when
// the setup runs a show.
void RunShow(AppState& state, const std::function<void(AppState&)>& showWindow) {
    prepareShow(state);
    platform::forms::ShowCursor(false);
    const bool wasShowMode = platform::forms::setShowMode(true);
    showWindow(state);
    platform::log::endRepeats();
    platform::forms::setShowMode(wasShowMode);
    platform::forms::ShowCursor(true);
}

}  // namespace morlo::core
