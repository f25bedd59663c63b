// The morlo executable: answers --help and --version without a display, else wires
// the windows into the start procedure.
#include "platform/sound/audio_device.h"
#include "saver/core/app_dir.h"
#include "saver/core/startup.h"
#include "saver/core/usage.h"
#include "saver/setup/frm_setup.h"
#include "saver/setup/help_window.h"
#include "saver/show/frm_show.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int printAnswer(morlo::core::CommandLineRequest request, int argc, char** argv) {
    const QCoreApplication core(argc, argv);
    const QString text = request == morlo::core::CommandLineRequest::Version
                             ? morlo::core::VersionText(QStringLiteral(MORLO_VERSION))
                             : morlo::core::UsageText(morlo::core::ResolveAppDir(QCoreApplication::applicationDirPath()));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = morlo::core::RequestOf(argumentsOf(argc, argv));
        request != morlo::core::CommandLineRequest::Run)
        return printAnswer(request, argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morlo"));
    morlo::core::Modes modes;
    modes.showWindow = [](morlo::core::AppState& state) {
        morlo::show::frmShow show(state);
        show.exec();
    };
    modes.setupWindow = [&modes](morlo::core::AppState& state) {
        morlo::setup::frmSetup setup(state, modes.showWindow);
        setup.exec();
    };
    morlo::setup::installHelpWindow();
    const int code = morlo::core::Main(app.arguments().mid(1), QApplication::applicationDirPath(), modes);
    platform::sound::closeAudio();
    return code;
}
