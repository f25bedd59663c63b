// morlo-probe picture: one picture file through the loader, written out as PNG at
// its natural size, so a picture that looks wrong in the show can be looked at alone.
#include "platform/pictures/picture_loader.h"
#include "probe_command.h"

#include <QGuiApplication>
#include <iostream>
#include <memory>

namespace tools::probe {

namespace {

constexpr int kUsageError = 2;

int runPicture(const Args& args) {
    const Args files = positionals(args, {"--background"});
    if (files.size() != 2) {
        std::cerr << "usage: morlo-probe picture IN OUT.png [--background RRGGBB]\n";
        return kUsageError;
    }
    bool ok = true;
    const QRgb background = QString::fromStdString(option(args, "--background", "000000")).toUInt(&ok, 16);
    if (!ok) {
        std::cerr << "background is six hex digits, RRGGBB\n";
        return kUsageError;
    }
    // Fonts need a GUI application; without a display the offscreen platform serves.
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "morlo-probe";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const auto result = platform::pictures::LoadPicture(QString::fromStdString(files[0]), background);
    if (result.error != platform::errors::Code::None) {
        std::cout << "error " << platform::errors::number(result.error) << "\n";
        return 1;
    }
    if (!result.image.save(QString::fromStdString(files[1]), "PNG")) {
        std::cerr << "cannot write " << files[1] << "\n";
        return 1;
    }
    std::cout << result.image.width() << "x" << result.image.height() << "\n";
    return 0;
}

const Registration registration{{"picture", "picture IN OUT.png [--background RRGGBB]", runPicture}};

}  // namespace

}  // namespace tools::probe
