// The morlo executable: answers --help and --version without a display, else wires
// the windows into the start procedure; a display hack's show goes into its host
// window and ends when told to or when the host goes away.
#include "platform/log/log.h"
#include "platform/sound/audio_device.h"
#include "platform/x11/display_probe.h"
#include "platform/x11/first_picture_window.h"
#include "platform/x11/host_window.h"
#include "saver/core/app_dir.h"
#include "saver/core/display_fault.h"
#include "saver/core/end_signals.h"
#include "saver/core/startup.h"
#include "saver/core/usage.h"
#include "saver/core/wayland_session.h"
#include "saver/guard/guard_link.h"
#include "saver/guard/guard_start.h"
#include "saver/setup/frm_setup.h"
#include "saver/setup/help_window.h"
#include "saver/show/first_slide.h"
#include "saver/show/frm_show.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int printAnswer(morlo::core::CommandLineRequest request, int argc, char** argv) {
    const QCoreApplication core(argc, argv);
    const QString text = request == morlo::core::CommandLineRequest::Version
                             ? morlo::core::versionText(QStringLiteral(MORLO_VERSION))
                             : morlo::core::usageText(morlo::core::resolveAppDir(QCoreApplication::applicationDirPath()));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int runHack(morlo::core::AppState& state, quint32 window, const morlo::core::EndSignals& endSignals) {
    platform::x11::HostWindow host(window);
    if (!host.exists()) {
        platform::log::write(QStringLiteral("cannot draw into window 0x%1: there is no such window")
                                      .arg(window, 0, 16));
        return morlo::core::kNoWindow;
    }
    morlo::show::frmShow show(state, nullptr, {morlo::show::ShowMode::Hack, host.size(), {}, {}});
    host.embed(&show);
    QObject::connect(&endSignals, &morlo::core::EndSignals::received, &show, &morlo::show::frmShow::endOnRequest);
    QObject::connect(&host, &platform::x11::HostWindow::gone, &show, &morlo::show::frmShow::endOnRequest);
    // Told before it was listening (while the show was loading).
    if (endSignals.caught() || !host.exists()) show.endOnRequest();
    show.exec();
    return 0;
}

// The show behind its guard, in the guard's window; it ends with the guard. The link
// speaks already: it was made before the settings were read.
void runGuarded(morlo::core::AppState& state, quint32 window, morlo::guard::GuardLink& link) {
    platform::x11::HostWindow host(window);
    if (!host.exists()) return;
    QObject::connect(&host, &platform::x11::HostWindow::gone, [] { QCoreApplication::exit(1); });
    morlo::show::frmShow show(state, nullptr,
                              {morlo::show::ShowMode::Guarded, {}, [&link] { link.showReady(); },
                               [&link] { link.reportAccepted(); }});
    link.setShow(&show);
    host.embed(&show);
    show.exec();
}

// A plain show's first picture on screen before Qt's windows can be: once the
// program's libraries are in, on a connection of its own, where nothing else could
// come first. The show's window takes over from it.
std::unique_ptr<platform::x11::FirstPictureWindow> firstPictureOf(const QStringList& arguments,
                                                                  const morlo::core::DisplayEnvironment& display) {
    const bool onX = display.platform == QLatin1String("xcb") ||
                     (display.platform.isEmpty() && !morlo::core::isWaylandSession());
    if (!morlo::core::isShowCommand(arguments) || !onX) return nullptr;
    const auto slide = morlo::show::plainFirstSlide(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    if (!slide) return nullptr;
    auto window = platform::x11::FirstPictureWindow::connect();
    if (!window) return nullptr;
    const auto loaded = morlo::show::frmOS::load(slide->path, morlo::show::slideRequest(slide->pictures, window->size()));
    if (loaded.error != platform::errors::Code::None) return nullptr;
    window->show(loaded.image, morlo::core::centreOffset(window->size(), loaded.image.size()));
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = morlo::core::requestOf(argumentsOf(argc, argv));
        request != morlo::core::CommandLineRequest::Run)
        return printAnswer(request, argc, argv);
    // Pictures and surfaces are blocks of megabytes that come and go with the slides.
    // glibc raises its mmap threshold to the size of the first such block freed (the
    // first picture's, before Qt starts), after which blocks of that size stay in the
    // heap once freed; a fixed threshold keeps each in a mapping of its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const bool hack = morlo::core::startModeOf(argumentsOf(argc, argv), qEnvironmentVariable("XSCREENSAVER_WINDOW"))
                          .kind == morlo::core::StartKind::Hack;
    // Window ids are X's: a hack speaks X, also in a session that offers Wayland.
    if (hack && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    // Looked at before any connection could take the guard's descriptor number.
    const bool guarded = morlo::core::startModeOf(argumentsOf(argc, argv), {}).kind == morlo::core::StartKind::Guarded;
    if (guarded && !morlo::guard::hasGuard()) {
        platform::log::write(QStringLiteral("--guarded is for the guard's own use"));
        return morlo::core::kBadCommandLine;
    }
    const morlo::core::DisplayEnvironment display{qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                                                  qEnvironmentVariable("WAYLAND_DISPLAY"),
                                                  qEnvironmentVariable("XDG_SESSION_TYPE")};
    auto probe = std::make_unique<platform::x11::DisplayProbe>();
    if (const auto fault = morlo::core::displayFault(
            display, [&probe](const QString& name) { return probe->fault(name); })) {
        platform::log::write(*fault);
        return morlo::core::kNoDisplay;
    }
    auto firstPicture = firstPictureOf(argumentsOf(argc, argv), display);
    QApplication app(argc, argv);
    probe.reset();
    QApplication::setApplicationName(QStringLiteral("morlo"));
    // From the start, so that the daemon's signal during loading is not the end of
    // the process but of the show.
    std::optional<morlo::core::EndSignals> endSignals;
    if (hack) endSignals.emplace();
    // The guard hears this process from here on, through every box of the start-up.
    std::optional<morlo::guard::GuardLink> link;
    if (guarded) link.emplace(morlo::guard::kShowFd);
    morlo::core::Modes modes;
    modes.showWindow = [&firstPicture](morlo::core::AppState& state) {
        {
            morlo::show::frmShow show(state, nullptr,
                                      {morlo::show::ShowMode::OwnScreens, {}, {}, {}, firstPicture.get()});
            show.exec();
        }
        firstPicture.reset();
    };
    modes.setupWindow = [&modes](morlo::core::AppState& state) {
        morlo::setup::frmSetup setup(state, modes.showWindow);
        setup.exec();
    };
    modes.hackWindow = [&endSignals](morlo::core::AppState& state, quint32 window) {
        return runHack(state, window, *endSignals);
    };
    // The guard holds the X server; elsewhere (Wayland) there is nothing it could hold.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        modes.guardShow = [](morlo::core::AppState& state, const morlo::core::SingleInstance& instance) {
            return morlo::guard::becomeGuard(state, instance, QCoreApplication::applicationFilePath());
        };
    }
    modes.guardedWindow = [&link](morlo::core::AppState& state, quint32 window) {
        if (link) runGuarded(state, window, *link);
    };
    morlo::setup::installHelpWindow();
    const int code = morlo::core::Main(app.arguments().mid(1), QApplication::applicationDirPath(), modes);
    platform::sound::closeAudio();
    return code;
}
