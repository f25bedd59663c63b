// The show against its goals at 1920 × 1080, everything measured side by side in
// this one run, offscreen and, where Xvfb is installed, on an X server of its own:
//   - a transition's frame on screen (the real show window, its flushes timed)
//     against the engine alone on memory surfaces;
//   - the real program's resident memory idle between slides with a small and a
//     4000 × 3000 picture, after some seconds of changing 4000 × 3000 slides, and
//     its peak;
//   - its CPU and wake-ups between slides, read from /proc on its own event loop;
//   - on X, exec to the black show window against feh's exec to its first picture;
//   - stretches against memcpy, as the effect benchmark measures them.
// The frames run in a child process (this program with --frames) per platform.
#include "effects/effect_list.h"
#include "effects/vantor.h"
#include "platform/draw/draw.h"
#include "saver/show/frm_show.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <fcntl.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int16_t kGrain = 10;
// The issue's three: a strip, a stretch and a composed effect.
constexpr int16_t kOnScreen[] = {0, 14, 25};
constexpr int16_t kStretches[] = {6, 13, 14, 17};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const effects::Effect& effectNumbered(int16_t number) {
    return *std::find_if(std::begin(effects::kEffects), std::end(effects::kEffects),
                         [number](const effects::Effect& e) { return e.number == number; });
}

// ---- Frames: flushes of one surface timed through the draw observer -----------

struct Flushes {
    DrawSurface of = 0;
    int count = 0;
    int64_t pixels = 0, pending = 0;  // written between the first and the last flush
    Clock::time_point first, last;
};

void onOp(void* context, const DrawOp* op) {
    auto* f = static_cast<Flushes*>(context);
    if (op->kind == DRAW_OP_FLUSH && op->dst == f->of) {
        const auto now = Clock::now();
        if (f->count++ == 0) f->first = now;
        else f->pixels += f->pending;
        f->pending = 0;
        f->last = now;
    } else if (op->dst == f->of) {
        f->pending += op->pixels;
    }
}

// Seconds per intermediate frame of whatever `run` draws onto `target`.
template <typename Run>
std::optional<Flushes> timeFrames(DrawSurface target, Run run) {
    Flushes f;
    f.of = target;
    draw_set_observer(onOp, &f);
    run();
    draw_set_observer(nullptr, nullptr);
    if (f.count < 2) return std::nullopt;
    return f;
}

double perFrame(const Flushes& f) { return std::chrono::duration<double>(f.last - f.first).count() / (f.count - 1); }

double engineFrameSeconds(int16_t effect) {
    DrawSurface d = draw_create(kWidth, kHeight), p = draw_create(kWidth, kHeight);
    std::fill_n(draw_pixels(p), kWidth * kHeight, 0xFF336699u);
    std::vector<double> s;
    for (int rep = 0; rep < 5; ++rep)
        if (auto f = timeFrames(d, [&] { SHOWBMP(d, 0, 0, kWidth, kHeight, p, 0, 0, effect, 0, kGrain); }))
            s.push_back(perFrame(*f));
    draw_destroy(p);
    draw_destroy(d);
    return median(s);
}

// Best of a few copies of `bytes` between two touched buffers, hot in the cache.
double memcpySeconds(size_t bytes) {
    std::vector<char> from(bytes, 1), to(bytes, 2);
    double best = 1e9;
    for (int rep = 0; rep < 8; ++rep) {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        asm volatile("" : : "r"(to.data()) : "memory");
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// The share of memcpy's bandwidth a stretch effect reaches, as bench_effects has it.
double stretchShareOfMemcpy(int16_t effect) {
    DrawSurface d = draw_create(kWidth, kHeight), p = draw_create(kWidth, kHeight);
    std::fill_n(draw_pixels(p), kWidth * kHeight, 0xFF336699u);
    std::vector<double> share;
    SHOWBMP(d, 0, 0, kWidth, kHeight, p, 0, 0, effect, 0, kGrain);  // warms both surfaces
    for (int rep = 0; rep < 7; ++rep) {
        auto f = timeFrames(d, [&] { SHOWBMP(d, 0, 0, kWidth, kHeight, p, 0, 0, effect, 0, kGrain); });
        if (!f) continue;
        const double bytes = double(f->pixels) * 4 / (f->count - 1);
        share.push_back(memcpySeconds(size_t(bytes)) / perFrame(*f));
    }
    draw_destroy(p);
    draw_destroy(d);
    return 100 * median(share);
}

morlo::core::AppState stateFor(const QString& directory) {
    morlo::core::AppState s;
    s.AppDir = directory + QLatin1Char('/');
    auto& v = s.settings;
    v.GFileDir = s.AppDir;
    v.ShowType = QStringLiteral("Seq");
    v.Playspeed = QStringLiteral("60000");
    v.PwdEnabled = QStringLiteral("0");
    for (QString* yesNo : {&v.UseOverlay, &v.OverlayShadows, &v.UseSound, &v.SoundRepeat, &v.UseMidi, &v.MidiRepeat,
                           &v.ShowThumbs})
        *yesNo = QStringLiteral("False");
    v.UseFX = QStringLiteral("True");
    return s;
}

// Child: each effect through the real show window, then on memory surfaces.
int framesChild(int argc, char** argv, const QString& pictures) {
    QApplication app(argc, argv);
    for (const int16_t number : kOnScreen) {
        const effects::Effect& e = effectNumbered(number);
        auto state = stateFor(pictures);
        state.tables.SlideTransitions.setRecord(0, {QString::number(e.listPosition), "0", QString::number(kGrain), "False"});
        std::vector<double> screen;
        {
            morlo::show::frmShow show(state);
            show.show();
            if (!QTest::qWaitFor([&] { return show.ShowStarted; }, 5000)) return 1;
            show.Timer2.stop();
            for (int rep = 0; rep < 3; ++rep)
                if (auto f = timeFrames(show.visibleArea.handle(), [&] { show.Timer2_Timer(); }))
                    screen.push_back(perFrame(*f));
        }
        std::printf("frame %d %.6f %.6f\n", number, median(screen), engineFrameSeconds(number));
        std::fflush(stdout);
    }
    return 0;
}

// ---- The real program, watched from outside ---------------------------------------

struct ProcStatus {
    double residentMb = 0, peakMb = 0;
    long switches = 0;  // voluntary and involuntary
};

// Memory of the process; context switches of all its threads.
ProcStatus statusOf(pid_t pid) {
    ProcStatus s;
    auto fields = [](const QString& path, auto use) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2) use(parts[0], parts[1]);
        }
    };
    fields(QStringLiteral("/proc/%1/status").arg(pid), [&](const QByteArray& key, const QByteArray& value) {
        if (key == "VmRSS:") s.residentMb = value.toDouble() / 1024;
        if (key == "VmHWM:") s.peakMb = value.toDouble() / 1024;
    });
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        fields(tasks + "/" + task + "/status", [&](const QByteArray& key, const QByteArray& value) {
            if (key.endsWith("ctxt_switches:")) s.switches += value.toLong();
        });
    return s;
}

double cpuSecondsOf(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray all = f.readAll();
    // Fields after the command's closing parenthesis; utime and stime are 14 and 15.
    const QList<QByteArray> rest = all.mid(all.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 12 ? (rest[11].toDouble() + rest[12].toDouble()) / sysconf(_SC_CLK_TCK) : 0;
}

pid_t spawn(const QStringList& command, const QProcessEnvironment& env) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<QByteArray> args, vars;
    for (const QString& a : command) args.push_back(a.toLocal8Bit());
    for (const QString& v : env.toStringList()) vars.push_back(v.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& v : vars) envp.push_back(v.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct Idle {
    double residentMb = 0, peakMb = 0, cpuPercent = 0, wakeupsPerSecond = 0;
};

// The show with one picture, once its first slide is up and it waits for the next.
Idle idleShow(const QString& program, const QString& dir, const QProcessEnvironment& env) {
    QProcessEnvironment e = env;
    e.insert("MORLO_DIR", dir + "/");
    const pid_t pid = spawn({program, "/S"}, e);
    // Up when its CPU time has stood still for half a second after the first tick.
    QElapsedTimer t;
    t.start();
    double cpu = -1;
    int still = 0;
    while (t.elapsed() < 20000 && still < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double now = cpuSecondsOf(pid);
        still = (now == cpu && t.elapsed() > 1000) ? still + 1 : 0;
        cpu = now;
    }
    const ProcStatus before = statusOf(pid);
    const double cpu0 = cpuSecondsOf(pid);
    constexpr double kWindow = 3.0;
    std::this_thread::sleep_for(std::chrono::duration<double>(kWindow));
    const ProcStatus after = statusOf(pid);
    Idle idle{after.residentMb, after.peakMb, 100 * (cpuSecondsOf(pid) - cpu0) / kWindow,
              double(after.switches - before.switches) / kWindow};
    stop(pid);
    return idle;
}

// Resident memory after the show has changed slides for a few seconds.
double residentAfterSlidesMb(const QString& program, const QString& dir, const QProcessEnvironment& env) {
    QProcessEnvironment e = env;
    e.insert("MORLO_DIR", dir + "/");
    const pid_t pid = spawn({program, "/S"}, e);
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const double mb = statusOf(pid).residentMb;
    stop(pid);
    return mb;
}

// Milliseconds from exec to the first window mapped on the display, median of five.
double execToMapMs(const QStringList& command, const QProcessEnvironment& env, const QByteArray& display) {
    std::vector<double> ms;
    for (int rep = 0; rep < 5; ++rep) {
        xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(c)) return 0;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        const auto start = Clock::now();
        const pid_t pid = spawn(command, env);
        bool mapped = false;
        while (!mapped && Clock::now() - start < std::chrono::seconds(10)) {
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, 100);
            while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
                mapped = mapped || (ev->response_type & 0x7F) == XCB_MAP_NOTIFY;
                free(ev);
            }
        }
        if (mapped) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        stop(pid);
        xcb_disconnect(c);
    }
    return median(ms);
}

// ---- Set-up: pictures, screens -----------------------------------------------------

void writePicture(const QString& path, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgb((x * 7) & 255, (y * 3) & 255, ((x ^ y) >> 2) & 255);
    }
    img.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

QString showFolder(const QTemporaryDir& scratch, const QString& name, int w, int h, int pictures = 1,
                   int playspeed = 60000) {
    const QString dir = scratch.filePath(name);
    QDir().mkpath(dir);
    writePicture(dir + "/picture.bmp", w, h);
    for (int i = 1; i < pictures; ++i) QFile::copy(dir + "/picture.bmp", dir + QStringLiteral("/picture%1.bmp").arg(i));
    // The demo's data files, so that no box about a missing one stops the show.
    for (const char* data : {"MORLOLST.DAT", "MORLOSND.DAT", "MORLOTRN.DAT", "MORLOTXT.OVR"})
        QFile::copy(QStringLiteral(MORLO_SAMPLES_DIR "/") + data, dir + "/" + data);
    QFile ini(dir + "/morlo.ini");
    if (ini.open(QIODevice::WriteOnly)) {
        QTextStream out(&ini);
        out << "[ssmorlo]\r\nGFileDir=" << dir << "/\r\nShowType=Seq\r\nPlayspeed=" << playspeed << "\r\nPwdEnabled=0\r\n"
            << "UseOverlay=False\r\nUseSound=False\r\nUseMidi=False\r\nUseFX=False\r\nShowThumbs=False\r\n";
    }
    return dir;
}

struct Xvfb {
    pid_t pid = 0;
    QByteArray display;
};

std::optional<Xvfb> startXvfb() {
    const QString server = QStandardPaths::findExecutable("Xvfb");
    if (server.isEmpty()) return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        const QByteArray exe = server.toLocal8Bit(), fd = QByteArray::number(fds[1]);
        execl(exe.constData(), exe.constData(), "-displayfd", fd.constData(), "-screen", "0", "1920x1080x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    pollfd p{fds[0], POLLIN, 0};
    const bool ready = poll(&p, 1, 10000) > 0 && read(fds[0], buf, sizeof buf - 1) > 0;
    close(fds[0]);
    if (!ready) {
        stop(pid);
        return std::nullopt;
    }
    return Xvfb{pid, ":" + QByteArray(buf).trimmed()};
}

struct Platform {
    QString name;
    QProcessEnvironment env;
    QByteArray display;  // empty offscreen
};

struct Figures {
    std::map<int16_t, std::pair<double, double>> frames;  // on screen, engine alone
    Idle small, large;
    double afterSlidesMb = 0;
    double startMs = 0, fehMs = 0;
};

Figures measure(const Platform& p, const QString& self, const QString& program, const QString& smallDir,
                const QString& largeDir, const QString& changingDir) {
    Figures f;
    QProcess child;
    child.setProcessEnvironment(p.env);
    child.start(self, {"--frames", smallDir});
    child.waitForFinished(300000);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 4 && w[0] == "frame") f.frames[int16_t(w[1].toInt())] = {w[2].toDouble(), w[3].toDouble()};
    }
    f.small = idleShow(program, smallDir, p.env);
    f.large = idleShow(program, largeDir, p.env);
    f.afterSlidesMb = residentAfterSlidesMb(program, changingDir, p.env);
    if (!p.display.isEmpty()) {
        QProcessEnvironment withDir = p.env;
        withDir.insert("MORLO_DIR", smallDir + "/");
        f.startMs = execToMapMs({program, "/S"}, withDir, p.display);
        const QString feh = QStandardPaths::findExecutable("feh");
        if (!feh.isEmpty()) f.fehMs = execToMapMs({feh, "-F", "-D", "60", smallDir + "/picture.bmp"}, p.env, p.display);
    }
    return f;
}

void row(const char* what, const QStringList& cells) {
    std::printf("  %-46s", what);
    for (const QString& c : cells) std::printf(" %-26s", c.toUtf8().constData());
    std::printf("\n");
}

QString num(double v, int decimals = 1) { return QString::number(v, 'f', decimals); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) return framesChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString self = QCoreApplication::applicationFilePath(), program = QStringLiteral(MORLO_PROGRAM);
    const QString smallDir = showFolder(scratch, "small", 1024, 768);
    const QString largeDir = showFolder(scratch, "large", 4000, 3000);
    const QString changingDir = showFolder(scratch, "changing", 4000, 3000, 2, 1000);
    const QString screen = scratch.filePath("screen.json");
    QFile config(screen);
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    config.close();

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert("SDL_AUDIODRIVER", "dummy");
    std::vector<Platform> platforms;
    Platform offscreen{"offscreen", base, {}};
    offscreen.env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen);
    platforms.push_back(offscreen);
    const std::optional<Xvfb> x = startXvfb();
    if (x) {
        Platform onX{"X (Xvfb " + QString::fromLatin1(x->display) + ")", base, x->display};
        onX.env.insert("QT_QPA_PLATFORM", "xcb");
        onX.env.insert("DISPLAY", QString::fromLatin1(x->display));
        platforms.push_back(onX);
    }

    // The stretches first, before the show's processes load the machine.
    std::map<int16_t, double> stretchShare;
    for (const int16_t e : kStretches) stretchShare[e] = stretchShareOfMemcpy(e);
    std::vector<Figures> figures;
    for (const Platform& p : platforms) figures.push_back(measure(p, self, program, smallDir, largeDir, changingDir));
    if (x) stop(x->pid);

    std::printf("\nThe show at 1920 x 1080\n");
    QStringList heads;
    for (const Platform& p : platforms) heads << p.name;
    row("", heads);
    for (const int16_t e : kOnScreen) {
        QStringList cells;
        for (const Figures& f : figures) {
            const auto [screen, engine] = f.frames.count(e) ? f.frames.at(e) : std::pair{0.0, 0.0};
            cells << num(screen * 1e3, 2) + " / " + num(engine * 1e3, 2) + " ms (" + num(engine > 0 ? screen / engine : 0, 2) + "x)";
        }
        row((std::string(effectNumbered(e).name) + ": frame on screen / engine").c_str(), cells);
    }
    auto each = [&](auto cell) {
        QStringList cells;
        for (const Figures& f : figures) cells << cell(f);
        return cells;
    };
    row("resident idle, 1024x768 picture (MB)", each([](const Figures& f) { return num(f.small.residentMb); }));
    row("resident idle, 4000x3000 picture (MB)", each([](const Figures& f) { return num(f.large.residentMb); }));
    row("resident after 8 s of 4000x3000 slides (MB)", each([](const Figures& f) { return num(f.afterSlidesMb); }));
    row("peak, 1024x768 / 4000x3000 picture (MB)",
        each([](const Figures& f) { return num(f.small.peakMb) + " / " + num(f.large.peakMb); }));
    row("CPU between slides (% of a core), wake-ups/s", each([](const Figures& f) {
            return num(std::max(f.small.cpuPercent, f.large.cpuPercent), 2) + " %, " +
                   num(std::max(f.small.wakeupsPerSecond, f.large.wakeupsPerSecond));
        }));
    if (x) row("exec to show window / feh's first picture (ms)", each([](const Figures& f) {
                   return f.startMs > 0 ? num(f.startMs) + " / " + num(f.fehMs) : QString("-");
               }));
    for (const int16_t e : kStretches)
        row((std::string(effectNumbered(e).name) + ": % of memcpy bandwidth").c_str(), {num(stretchShare[e])});

    // The goals, judged on X where it ran, else offscreen.
    const Figures& g = figures.back();
    double worstFrame = 0;
    for (const auto& [e, f] : g.frames) worstFrame = std::max(worstFrame, f.second > 0 ? f.first / f.second : 0);
    const double decodedLargeMb = 4000.0 * 3000 * 4 / (1024 * 1024);
    double lowestStretch = 100;
    for (const auto& [e, s] : stretchShare) lowestStretch = std::min(lowestStretch, s);
    struct Goal {
        const char* what;
        QString figure, target;
        bool met;
    };
    std::vector<Goal> goals{
        {"1 frame on screen / engine alone (worst)", num(worstFrame, 2) + "x", "<= 1.5x", worstFrame <= 1.5},
        {"2 resident idle, 1024x768 picture", num(g.small.residentMb) + " MB", "<= 40 MB", g.small.residentMb <= 40},
        {"2 resident idle, 4000x3000 picture", num(g.large.residentMb) + " MB", "<= 60 MB", g.large.residentMb <= 60},
        {"2 resident after 8 s of 4000x3000 slides", num(g.afterSlidesMb) + " MB", "<= 60 MB", g.afterSlidesMb <= 60},
        {"2 peak beyond the decoded 4000x3000 picture", num(g.large.peakMb - decodedLargeMb) + " MB", "<= 40 MB",
         g.large.peakMb - decodedLargeMb <= 40},
        {"3 stretches, share of memcpy bandwidth (lowest)", num(lowestStretch) + " %", ">= 50 %", lowestStretch >= 50},
        {"4 CPU between slides", num(std::max(g.small.cpuPercent, g.large.cpuPercent), 2) + " %, " +
                                     num(std::max(g.small.wakeupsPerSecond, g.large.wakeupsPerSecond)) + " wake-ups/s",
         "0 %, 0 wake-ups/s",
         std::max(g.small.cpuPercent, g.large.cpuPercent) == 0 &&
             std::max(g.small.wakeupsPerSecond, g.large.wakeupsPerSecond) == 0},
    };
    if (x && g.fehMs > 0 && g.startMs > 0)
        goals.push_back({"5 exec to show window / feh's first picture", num(g.startMs / g.fehMs, 2) + "x", "<= 1.5x",
                         g.startMs / g.fehMs <= 1.5});
    else
        std::printf("\n  goal 5 not measured: it needs Xvfb and feh (installed for measuring only)\n");
    std::printf("\nGoals (%s)\n", platforms.back().name.toUtf8().constData());
    for (const Goal& goal : goals)
        std::printf("  %-50s %-28s target %-20s %s\n", goal.what, goal.figure.toUtf8().constData(),
                    goal.target.toUtf8().constData(), goal.met ? "met" : "NOT MET");
    return 0;
}
