// Photos against their goals, side by side in one run, each figure printed next to
// its target:
//   - a slide's tick to its picture in the visible area, for a 6000 x 4000 JPEG in
//     Fit (and, for comparison, at its natural size, only its middle decoded) at 1920 x 1080 (decode at reduced size, scale, hold, compose, copy), against
//     feh -Z -F showing the same file on an Xvfb of its own (start to exit with a
//     10 ms slide time: its decode at full size, its scale, its window); and a
//     12-megapixel HEIC against the same picture as JPEG;
//   - peak resident memory while that JPEG loads in Fit, in a child process, against
//     the idle figure plus two screen-sized surfaces;
//   - listing a tree of 20,000 pictures, and a show's first slide after it opens on
//     that tree (the window's opening to its first slide shown).
// The pictures are made here, in a temporary folder, with ImageMagick (and heif-enc).
#include "platform/forms/file_list.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/settings.h"
#include "saver/core/slide_rules.h"
#include "saver/show/frm_os.h"
#include "saver/show/frm_show.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr QSize kScreen(1920, 1080);

bool run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The show's own steps from its tick to the picture in the visible area.
double tickToScreenMs(const QString& path, morlo::core::PictureOptions options) {
    morlo::show::frmOS os(kScreen.width(), kScreen.height());
    os.pictures = options;
    morlo::show::PrintSurface visible(kScreen.width(), kScreen.height(), QStringLiteral("MS Sans Serif"), 13.5);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        os.Picture1.clear();
        if (os.hold(morlo::show::frmOS::load(path, os.request())) != platform::errors::Code::None) return -1;
        const QSize held(draw_width(os.Picture2), draw_height(os.Picture2));
        const QPoint at = morlo::core::centreOffset(kScreen, held);
        draw_copy(os.Picture1.handle(), at.x(), at.y(), held.width(), held.height(), os.Picture2, 0, 0);
        draw_copy(visible.handle(), 0, 0, kScreen.width(), kScreen.height(), os.Picture1.handle(), 0, 0);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

double fehMs(const QString& path) {
    const QString feh = QStandardPaths::findExecutable(QStringLiteral("feh"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (feh.isEmpty() || xvfb.isEmpty()) return -1;
    QProcess server;
    server.start(xvfb, {QStringLiteral(":93"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QTest::qWait(700);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QProcess viewer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":93"));
        viewer.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        viewer.start(feh, {QStringLiteral("-Z"), QStringLiteral("-F"), QStringLiteral("-D"), QStringLiteral("0.01"),
                           QStringLiteral("--on-last-slide"), QStringLiteral("quit"), path});
        if (!viewer.waitForFinished(20000)) viewer.kill();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    server.terminate();
    server.waitForFinished(3000);
    return median(times);
}

long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ')[0].toLong();
    return -1;
}

// In a child of its own: resident now (idle, its two screen surfaces made and drawn),
// then the peak while one JPEG loads in Fit into the holder.
int memoryChild(const QString& path) {
    morlo::show::frmOS os(kScreen.width(), kScreen.height());
    os.pictures = {morlo::core::PictureSet::All, morlo::core::ScaleRule::Fit, false};
    morlo::show::PrintSurface visible(kScreen.width(), kScreen.height(), QStringLiteral("MS Sans Serif"), 13.5);
    visible.clear();
    os.Picture1.clear();
    // A first small load brings in the decoders' code and tables.
    os.hold(morlo::show::frmOS::load(path + QStringLiteral(".small.jpg"), os.request()));
    draw_resize(os.Picture2, 0, 0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const long idle = statusKb("VmRSS:");
    os.hold(morlo::show::frmOS::load(path, os.request()));
    const long peak = statusKb("VmHWM:");
    std::printf("%ld %ld\n", idle, peak);
    return 0;
}

void line(const char* what, double figure, const char* unit, const QString& target) {
    std::printf("%-58s %10.1f %-3s   target: %s\n", what, figure, unit, qPrintable(target));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--memory") return memoryChild(QString::fromLocal8Bit(argv[2]));

    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::fprintf(stderr, "bench_photos: needs ImageMagick's convert\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString jpeg24 = dir.filePath(QStringLiteral("photo24.jpg"));
    const QString jpeg12 = dir.filePath(QStringLiteral("photo12.jpg"));
    const QString heic12 = dir.filePath(QStringLiteral("photo12.heic"));
    run(convert, {QStringLiteral("-size"), QStringLiteral("6000x4000"), QStringLiteral("plasma:fractal"),
                  QStringLiteral("-quality"), QStringLiteral("90"), jpeg24});
    run(convert, {jpeg24, QStringLiteral("-resize"), QStringLiteral("4240x2832!"), jpeg12});
    run(convert, {jpeg24, QStringLiteral("-resize"), QStringLiteral("64x48"), jpeg24 + QStringLiteral(".small.jpg")});
    const QString heifEnc = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    if (!heifEnc.isEmpty()) run(heifEnc, {QStringLiteral("-q"), QStringLiteral("85"), jpeg12, QStringLiteral("-o"), heic12});

    std::printf("Photos at %dx%d\n", kScreen.width(), kScreen.height());
    const morlo::core::PictureOptions fit{morlo::core::PictureSet::All, morlo::core::ScaleRule::Fit, false};
    const double ours24 = tickToScreenMs(jpeg24, fit);
    const double feh24 = fehMs(jpeg24);
    line("tick to screen, 6000x4000 JPEG, Fit", ours24, "ms", QStringLiteral("<= half of feh's"));
    line("feh -Z -F, same file (start to exit, Xvfb)", feh24, "ms",
         QStringLiteral("ratio %1").arg(feh24 > 0 ? ours24 / feh24 : 0, 0, 'f', 2));
    const double natural24 =
        tickToScreenMs(jpeg24, {morlo::core::PictureSet::All, morlo::core::ScaleRule::Natural, false});
    line("tick to screen, 6000x4000 JPEG, Natural (its middle)", natural24, "ms", QStringLiteral("(no target)"));
    const double ours12 = tickToScreenMs(jpeg12, fit);
    const double feh12 = fehMs(jpeg12);
    line("tick to screen, 12 MP JPEG, Fit", ours12, "ms", QStringLiteral("<= half of feh's"));
    line("feh -Z -F, 12 MP JPEG", feh12, "ms", QStringLiteral("ratio %1").arg(feh12 > 0 ? ours12 / feh12 : 0, 0, 'f', 2));
    if (QFile::exists(heic12)) {
        const double heic = tickToScreenMs(heic12, fit);
        line("tick to screen, 12 MP HEIC, Fit", heic, "ms",
             QStringLiteral("<= half of feh's JPEG (%1 ms); %2x the same as JPEG")
                 .arg(feh12 / 2, 0, 'f', 0)
                 .arg(ours12 > 0 ? heic / ours12 : 0, 0, 'f', 2));
    }

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), jpeg24});
    child.waitForFinished(60000);
    const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
    if (kb.size() == 2) {
        const double idle = kb[0].toLong() / 1024.0, peak = kb[1].toLong() / 1024.0;
        const double surface = kScreen.width() * kScreen.height() * 4 / 1048576.0;
        line("resident, idle (two screen surfaces made)", idle, "MiB", QString());
        line("peak resident while the 6000x4000 JPEG loads in Fit", peak, "MiB",
             QStringLiteral("<= %1 (idle + two surfaces of %2)").arg(idle + 2 * surface, 0, 'f', 1).arg(surface, 0, 'f', 1));
    }

    // A tree of 20,000 pictures: 100 folders of 200, hard links of one small JPEG.
    const QString tree = dir.filePath(QStringLiteral("tree"));
    const QString first = jpeg24 + QStringLiteral(".small.jpg");
    for (int f = 0; f < 100; ++f) {
        const QString folder = QStringLiteral("%1/f%2").arg(tree).arg(f, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < 200; ++i)
            QFile::link(first, QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 3, 10, QLatin1Char('0')));
    }
    {
        platform::forms::FileList list(platform::pictures::pictureFilePattern(platform::pictures::Formats::All));
        list.setSubfolders(true);
        QElapsedTimer t;
        t.start();
        list.setPath(tree);
        line(qPrintable(QStringLiteral("listing the tree (%1 pictures)").arg(list.ListCount())), t.nsecsElapsed() / 1e6,
             "ms", QStringLiteral("< 1000"));
    }
    {
        morlo::core::AppState state;
        state.AppDir = dir.path() + QLatin1Char('/');
        morlo::core::applyDefaultSettings(state);
        state.settings.GFileDir = tree;
        state.pictureOptions = {morlo::core::PictureSet::All, morlo::core::ScaleRule::Shrink, true};
        QElapsedTimer t;
        t.start();
        morlo::show::frmShow show(state, nullptr, {morlo::show::ShowMode::Hack, kScreen, {}, {}});
        double firstSlide = -1;
        QObject::connect(&show, &morlo::show::frmShow::slideShown, [&](int) {
            if (firstSlide < 0) firstSlide = t.nsecsElapsed() / 1e6;
        });
        show.show();
        QTest::qWaitFor([&] { return firstSlide >= 0; }, 10000);
        line("a show on that tree: opening to the first slide", firstSlide, "ms", QStringLiteral("< 1000"));
        show.close();
    }
    return 0;
}
