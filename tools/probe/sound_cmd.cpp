// morlo-probe wave / midi: a wave file or a MIDI file played through the program's
// own sound path, with what happened printed line by line.
#include "probe_command.h"

#include "platform/errors/errors.h"
#include "platform/sound/audio_device.h"
#include "platform/sound/mci_wnd.h"
#include "platform/sound/wave_player.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tools::probe {
namespace {

using namespace platform::sound;

void printDevice() {
    const DeviceInfo d = openAudio();
    if (d.open)
        std::printf("device: %s, %d Hz, %d channels\n", d.driver.c_str(), d.rate, d.channels);
    else
        std::printf("device: none, nothing will sound\n");
}

// Times the call itself next to the length of the sound, so a synchronous call that returns early
// or an asynchronous one that blocks can be seen. Exit code 2 means wrong arguments, 1 that
// nothing was played; a default sound still counts as 0, with the file's error printed.
int runWave(const Args& args) {
    const Args files = positionals(args, {});
    if (files.size() != 1) return 2;
    const bool async = hasFlag(args, "--async");
    printDevice();
    const auto started = std::chrono::steady_clock::now();
    const WaveResult r = playWave(files[0].c_str(), async ? SND_ASYNC : SND_SYNC);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    const char* how = async ? "async" : "sync";
    switch (r.outcome) {
    case WaveOutcome::PlayedFile:
        std::printf("played %s (%s) %.2f s, call returned after %.2f s\n", files[0].c_str(), how,
                    r.seconds, took.count());
        break;
    case WaveOutcome::PlayedDefault:
        std::printf("default sound (%s) %.2f s: file error %d\n", how, r.seconds,
                    platform::errors::number(r.code));
        break;
    case WaveOutcome::Stopped:
    case WaveOutcome::Nothing:
        std::printf("nothing played: error %d\n", platform::errors::number(r.code));
        break;
    }
    // An asynchronous sound needs the process to stay until it has been heard.
    if (async) std::this_thread::sleep_for(std::chrono::duration<double>(r.seconds + 0.2));
    closeAudio();
    return r.outcome == WaveOutcome::Nothing ? 1 : 0;
}

// Plays one MIDI file in an event loop until the control reports "stopped" or the time limit runs
// out. Each mode change is printed with the seconds since the clock started.
int runMidi(const Args& args) {
    const Args files = positionals(args, {"--seconds"});
    if (files.size() != 1) return 2;
    bool valid = false;
    // The default of 0 means no limit. Text that is not a number, or a negative value, ends with
    // exit code 2.
    const double limit = QString::fromStdString(option(args, "--seconds", "0")).toDouble(&valid);
    if (!valid || limit < 0) return 2;
    // QCoreApplication keeps references to these, so they must live as long as it does.
    int argc = 1;
    char name[] = "morlo-probe";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    printDevice();

    int status = 0;
    QElapsedTimer clock;
    clock.start();
    {
        // Lives in its own block so that the control is destroyed before closeAudio() and before
        // the application object.
        MciWnd wnd;
        // Connected before the file name is set, so that mode changes caused by loading are
        // printed too.
        QObject::connect(&wnd, &MciWnd::modeChanged, &app, [&](const QString& mode) {
            std::printf("%6.2f s  mode: %s\n", clock.elapsed() / 1000.0, qPrintable(mode));
            if (mode == QLatin1String("stopped")) app.quit();
        });
        wnd.setFileName(QString::fromStdString(files[0]));
        // A file that did not load never reaches the event loop, where no "stopped" would come to
        // end it.
        if (wnd.mode() == QLatin1String("not ready")) {
            std::printf("not ready: error %d\n", platform::errors::number(wnd.lastError()));
            status = 1;
        } else {
            std::printf("length %.2f s\n", wnd.lengthSeconds());
            wnd.setCommand(QStringLiteral("Play"));
            // A limit of 2.5 becomes 2500 ms. The explicit quit ends the loop whether or not
            // closing reports "stopped". If the music ends first, the loop is already over and the
            // timer does not fire.
            if (limit > 0) QTimer::singleShot(int(limit * 1000), &app, [&] { wnd.setCommand("Close"); app.quit(); });
            app.exec();
        }
    }
    closeAudio();
    return status;
}

// Constructing these objects adds both commands to the list before main looks a name up. The first
// text is the name typed on the command line, the second the usage line.
Registration waveCommand{{"wave", "wave FILE [--async]", runWave}};
Registration midiCommand{{"midi", "midi FILE [--seconds S]", runMidi}};

}  // namespace
}  // namespace tools::probe
