// The morlo executable: wires the windows into the start procedure.
#include "platform/forms/message_box.h"
#include "platform/sound/audio_device.h"
#include "saver/core/startup.h"
#include "saver/show/frm_show.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morlo"));
    morlo::core::Modes modes;
    modes.showWindow = [](morlo::core::AppState& state) {
        morlo::show::frmShow show(state);
        show.exec();
    };
    modes.setupWindow = [](morlo::core::AppState&) {
        platform::forms::MsgBox(QStringLiteral("The setup window is not built yet."));
    };
    const int code = morlo::core::Main(app.arguments().mid(1), QApplication::applicationDirPath(), modes);
    platform::sound::closeAudio();
    return code;
}
