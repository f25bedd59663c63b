// The show at 1920 × 1080: a slide change from the tick to the screen against
// decoding the same file alone, and what the show costs while it waits between slides.
#include "platform/pictures/picture_loader.h"
#include "platform/sound/wave_player.h"
#include "saver/show/frm_show.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

// One folder for the generated pictures and main's screen.json, made on first use and removed at
// exit.
QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// A picture with some detail, so that neither decoder gets an easy ride.
QString makePicture(const QString& name, int w, int h, QImage::Format format) {
    const QString path = scratch().filePath(name);
    // The library may call a benchmark function several times while it settles the iteration
    // count, and the benchmarks share pictures, so each is drawn only once per run.
    if (QFile::exists(path)) return path;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgb((x * 7) & 255, (y * 3) & 255, ((x ^ y) >> 2) & 255);
    }
    img.convertToFormat(format).save(path, "BMP");
    return path;
}

// Settings for a show of one folder. Values are strings, switches included: "0" for the password,
// "False" for those in the loop, which writes through pointers into the state being returned.
morlo::core::AppState stateFor(const QString& directory) {
    morlo::core::AppState s;
    s.AppDir = directory + QLatin1Char('/');
    auto& v = s.settings;
    v.GFileDir = s.AppDir;
    v.ShowType = QStringLiteral("Seq");
    v.Playspeed = QStringLiteral("5000");
    v.PwdEnabled = QStringLiteral("0");
    for (QString* yesNo : {&v.UseOverlay, &v.OverlayShadows, &v.UseSound, &v.SoundRepeat, &v.UseMidi, &v.MidiRepeat,
                           &v.UseFX, &v.ShowThumbs})
        *yesNo = QStringLiteral("False");
    return s;
}

struct Slide {
    const char* name;
    int w, h;
    QImage::Format format;
};
// The benchmarks' Arg is an index into this table, and BM_WaitBetweenSlides uses entry 0, so
// reordering it changes what they all measure.
const Slide kSlides[] = {{"large-24bit.bmp", 4000, 3000, QImage::Format_RGB888},
                         {"screen-8bit.bmp", 1024, 768, QImage::Format_Indexed8}};

void BM_SlideChange(benchmark::State& st) {
    const Slide& slide = kSlides[st.range(0)];
    QTemporaryDir dir;
    // The show gets a folder holding this one picture, because the scratch folder also collects
    // the other picture and the screen file.
    QFile::copy(makePicture(slide.name, slide.w, slide.h, slide.format), dir.filePath(slide.name));
    auto state = stateFor(dir.path());
    morlo::show::frmShow show(state);
    show.show();
    // Runs the event loop until the show reports its start, for at most 2 seconds, so that the
    // start is not part of the timing.
    if (!QTest::qWaitFor([&] { return show.ShowStarted; }, 2000)) {
        st.SkipWithError("the show did not start");
        return;
    }
    // The tick's handler is called directly, so no time spent waiting for the timer is counted.
    for (auto _ : st) show.Timer2_Timer();
    st.SetLabel(slide.name);
}
BENCHMARK(BM_SlideChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline for BM_SlideChange: the same Arg loads a picture with the same bytes, without a
// show.
void BM_DecodeOnly(benchmark::State& st) {
    const Slide& slide = kSlides[st.range(0)];
    const QString path = makePicture(slide.name, slide.w, slide.h, slide.format);
    for (auto _ : st) benchmark::DoNotOptimize(platform::pictures::LoadPicture(path).image.width());
    st.SetLabel(slide.name);
}
BENCHMARK(BM_DecodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// CPU time of all the process's threads together; time spent asleep adds nothing. Only the
// difference of two readings is used.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The kernel gives the figure in kB after the label, so "VmRSS: 51200 kB" yields 50. Returns 0 if
// it cannot be read.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Between two slides the show only waits for its timer.
void BM_WaitBetweenSlides(benchmark::State& st) {
    QTemporaryDir dir;
    QFile::copy(makePicture(kSlides[0].name, kSlides[0].w, kSlides[0].h, kSlides[0].format),
                dir.filePath(kSlides[0].name));
    auto state = stateFor(dir.path());
    morlo::show::frmShow show(state);
    show.show();
    if (!QTest::qWaitFor([&] { return show.ShowStarted; }, 2000)) {
        st.SkipWithError("the show did not start");
        return;
    }
    // One change first, so that the wait and the resident figure are taken with a slide already
    // shown.
    show.Timer2_Timer();
    double cpu = 0, wall = 0;
    for (auto _ : st) {
        const double c0 = processSeconds();
        QElapsedTimer t;
        t.start();
        // The application's own event loop, idle until one timer ends it: Qt Test's
        // waits would poll and be counted.
        QEventLoop idle;
        QTimer::singleShot(4000, &idle, &QEventLoop::quit);
        idle.exec();
        cpu += processSeconds() - c0;
        wall += t.elapsed() / 1000.0;
    }
    // 0.02 s of CPU over a 4 s wait gives 0.5. Several busy threads could take it above 100.
    st.counters["cpu_percent_of_core"] = 100 * cpu / wall;
    st.counters["resident_MB"] = residentMegabytes();
}
// One iteration is fixed because each lasts 4 seconds; left to itself the library would choose the
// count.
BENCHMARK(BM_WaitBetweenSlides)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // A 1920 × 1080 screen without a display.
    const QString config = scratch().filePath(QStringLiteral("screen.json"));
    // The file has to be written and closed before the QApplication is made, since the offscreen
    // plugin reads it at start-up.
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    // Replaces the sound backend with one that plays nothing and reports success, before any show
    // exists.
    platform::sound::setWaveBackendForTests([](const char*, unsigned) { return true; });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
