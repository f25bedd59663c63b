// The show against its goals at 1920 × 1080, everything measured side by side in
// this one run, offscreen and, where Xvfb is installed, on an X server of its own:
//   - a transition's frame on screen (the real show window, its flushes timed)
//     against the floor: on X, frame after frame, the engine's own frame drawn into
//     a shared-memory segment of a minimal client, a put of the rectangles that
//     frame changed and the wait for the server's word that it is done, into the
//     same window, run for run in turn with the show; beside it the floor's two
//     parts each timed alone (the engine on memory surfaces, the puts), whose sum
//     leaves out what a put costs the frame after it;
//   - the real program's resident memory idle between slides with a small and a
//     4000 × 3000 picture (and at 3840 × 2160 on X), after some seconds of changing
//     4000 × 3000 slides, and its peak while loading the large one, as measured;
//     what it is made of (libraries, heap, shared memory);
//   - CPU and wake-ups between slides, read from /proc, of the plain show and of
//     the protected one (guard and show together), and the guard's resident memory;
//   - on X, exec to the first picture's pixels on screen for the show and for feh
//     (and for a bare Qt window, the floor of any Qt program), all watched by
//     polling the screen's middle from a client of its own;
//   - stretches against memcpy, as the effect benchmark measures them.
// The frames run in a child process (this program with --frames) per platform.
#include "effects/effect_list.h"
#include "effects/vantor.h"
#include "platform/draw/draw.h"
#include "saver/core/password.h"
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
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int16_t kGrain = 10;
// Strips, a stretch, a composed effect and blinds.
constexpr int16_t kOnScreen[] = {0, 4, 14, 25, 35};
constexpr int16_t kStretches[] = {6, 13, 14, 17};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The pictures' pixels at (x, y), 0xRRGGBB: detail everywhere, and the second
// differs from the first in every pixel, as two photographs do.
uint32_t picturePixel(int x, int y) {
    return uint32_t((x * 7) & 255) << 16 | uint32_t((y * 3) & 255) << 8 | uint32_t(((x ^ y) >> 2) & 255);
}
uint32_t otherPixel(int x, int y) { return picturePixel(x, y) ^ 0x808080u; }

DrawSurface screenOf(uint32_t (*pixel)(int, int)) {
    DrawSurface s = draw_create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) draw_pixels(s)[y * kWidth + x] = 0xFF000000u | pixel(x, y);
    return s;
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

// The engine alone on memory surfaces: seconds per frame from `from` to `to`.
std::optional<double> engineFrameSeconds(DrawSurface d, int16_t effect, DrawSurface from, DrawSurface to) {
    draw_copy(d, 0, 0, kWidth, kHeight, from, 0, 0);
    auto f = timeFrames(d, [&] { SHOWBMP(d, 0, 0, kWidth, kHeight, to, 0, 0, effect, 0, kGrain); });
    if (!f) return std::nullopt;
    return perFrame(*f);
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

// ---- The floor: a minimal client of its own --------------------------------------
// What no presenter can beat: the engine's own frame drawn into one shared-memory
// segment, then a put of the rectangles that frame changed and a wait for the
// server's word that it has read them, on a connection of its own that nothing
// else reads from.
class FloorClient {
public:
    static std::unique_ptr<FloorClient> open(const QByteArray& display, uint32_t window, size_t bytes) {
        auto f = std::unique_ptr<FloorClient>(new FloorClient);
        f->c_ = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(f->c_)) return nullptr;
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(f->c_, &xcb_shm_id);
        if (!shm || !shm->present) return nullptr;
        f->completion_ = uint8_t(shm->first_event + XCB_SHM_COMPLETION);
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return nullptr;
        f->address_ = shmat(id, nullptr, 0);
        f->seg_ = xcb_generate_id(f->c_);
        xcb_generic_error_t* error = xcb_request_check(f->c_, xcb_shm_attach_checked(f->c_, f->seg_, uint32_t(id), 1));
        shmctl(id, IPC_RMID, nullptr);
        if (error || f->address_ == reinterpret_cast<void*>(-1)) {
            std::free(error);
            return nullptr;
        }
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(f->c_, xcb_get_geometry(f->c_, window), nullptr);
        if (!g) return nullptr;
        f->depth_ = g->depth;
        std::free(g);
        f->window_ = window;
        f->gc_ = xcb_generate_id(f->c_);
        const uint32_t noExposures = 0;
        xcb_create_gc(f->c_, f->gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        f->memory_ = DrawMemory{f.get(), [](void* self, size_t) { return static_cast<FloorClient*>(self)->address_; },
                                [](void*, void*) {}};
        return f;
    }
    ~FloorClient() {
        if (address_ && address_ != reinterpret_cast<void*>(-1)) shmdt(address_);
        xcb_disconnect(c_);
    }
    const DrawMemory& memory() const { return memory_; }

    void put(DrawSurface s, const std::vector<DrawRect>& rects) {
        if (rects.empty()) return;
        for (size_t i = 0; i < rects.size(); ++i) {
            const DrawRect& r = rects[i];
            xcb_shm_put_image(c_, window_, gc_, uint16_t(draw_width(s)), uint16_t(draw_height(s)), uint16_t(r.x),
                              uint16_t(r.y), uint16_t(r.w), uint16_t(r.h), int16_t(r.x), int16_t(r.y), depth_,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, i + 1 == rects.size(), seg_, 0);
        }
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
            const bool done = (e->response_type & 0x7F) == completion_;
            std::free(e);
            if (done) break;
        }
    }

private:
    FloorClient() = default;
    xcb_connection_t* c_ = nullptr;
    uint32_t window_ = 0, gc_ = 0, seg_ = 0;
    uint8_t completion_ = 0, depth_ = 0;
    void* address_ = nullptr;
    DrawMemory memory_{};
};

// The rectangles each frame of a transition changes, as a surface that keeps them
// finds them, frame by frame.
struct FrameRects {
    std::vector<std::vector<DrawRect>> frames;
};

void recordRects(void* context, DrawSurface s) {
    DrawRect rects[DRAW_MAX_CHANGED_RECTS];
    const int n = draw_take_changed_rects(s, rects);
    static_cast<FrameRects*>(context)->frames.emplace_back(rects, rects + n);
}

FrameRects rectsOf(int16_t effect, DrawSurface from, DrawSurface to) {
    DrawSurface d = draw_create(kWidth, kHeight);
    draw_copy(d, 0, 0, kWidth, kHeight, from, 0, 0);
    draw_keep_changed_rects(d, 1);
    FrameRects r;
    draw_set_flush_callback(d, recordRects, &r);
    SHOWBMP(d, 0, 0, kWidth, kHeight, to, 0, 0, effect, 0, kGrain);
    draw_destroy(d);
    return r;
}

struct FloorRun {
    FloorClient* client;
    const FrameRects* rects;
    size_t frame = 0;
};

void putRecorded(void* context, DrawSurface s) {
    auto* run = static_cast<FloorRun*>(context);
    if (run->frame < run->rects->frames.size()) run->client->put(s, run->rects->frames[run->frame]);
    ++run->frame;
}

// Seconds per frame of the floor: from `from` to `to` on the floor's surface, each
// frame put as it is drawn.
std::optional<double> floorFrameSeconds(FloorClient& client, DrawSurface d, int16_t effect, DrawSurface from,
                                        DrawSurface to, const FrameRects& rects) {
    draw_set_flush_callback(d, nullptr, nullptr);
    draw_copy(d, 0, 0, kWidth, kHeight, from, 0, 0);
    client.put(d, {DrawRect{0, 0, kWidth, kHeight}});
    FloorRun run{&client, &rects};
    draw_set_flush_callback(d, putRecorded, &run);
    auto f = timeFrames(d, [&] { SHOWBMP(d, 0, 0, kWidth, kHeight, to, 0, 0, effect, 0, kGrain); });
    draw_set_flush_callback(d, nullptr, nullptr);
    if (!f) return std::nullopt;
    return perFrame(*f);
}

// Seconds per frame of the puts alone, each frame's rectangles put after its frame
// is drawn; only the puts are timed.
struct TimedPuts {
    FloorRun run;
    double seconds = 0;
};

void putTimed(void* context, DrawSurface s) {
    auto* t = static_cast<TimedPuts*>(context);
    const auto start = Clock::now();
    putRecorded(&t->run, s);
    t->seconds += std::chrono::duration<double>(Clock::now() - start).count();
}

double putsAloneSeconds(FloorClient& client, DrawSurface d, int16_t effect, DrawSurface from, DrawSurface to,
                        const FrameRects& rects) {
    draw_set_flush_callback(d, nullptr, nullptr);
    draw_copy(d, 0, 0, kWidth, kHeight, from, 0, 0);
    client.put(d, {DrawRect{0, 0, kWidth, kHeight}});
    TimedPuts t{{&client, &rects}};
    draw_set_flush_callback(d, putTimed, &t);
    SHOWBMP(d, 0, 0, kWidth, kHeight, to, 0, 0, effect, 0, kGrain);
    draw_set_flush_callback(d, nullptr, nullptr);
    return t.run.frame > 0 ? t.seconds / double(t.run.frame) : 0;
}

// Runs of each effect: at least eleven, and enough for 1500 frames, so that the few
// frames of a blind are not decided by how warm the caches came to them.
int runsFor(size_t frames) {
    const int runs = std::max<int>(11, int(1500 / std::max<size_t>(frames, 1)));
    return runs | 1;
}

// The median of a / b over runs side by side.
double medianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (b[i] > 0) r.push_back(a[i] / b[i]);
    return median(r);
}

// Child: each effect through the real show window and, on X, through the floor's
// client into the same window, turn about with the floor's two parts each alone:
// the engine on memory surfaces, the puts after frames they do not time. Prints per
// effect its frames, then the medians per frame of the show, the floor, and the
// engine and the puts apart, and the show's against either floor, the median of the
// runs side by side.
int framesChild(int argc, char** argv, const QString& pictures) {
    QApplication app(argc, argv);
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    const QByteArray display = qgetenv("DISPLAY");
    DrawSurface a = screenOf(picturePixel), b = screenOf(otherPixel), memory = draw_create(kWidth, kHeight);
    for (const int16_t number : kOnScreen) {
        const effects::Effect& e = effectNumbered(number);
        auto state = stateFor(pictures);
        // Both pictures come on by the effect, so that every tick is a transition.
        for (int picture = 0; picture < 2; ++picture)
            state.tables.SlideTransitions.setRecord(
                picture, {QString::number(e.listPosition), "0", QString::number(kGrain), "False"});
        const FrameRects forward = rectsOf(number, a, b), back = rectsOf(number, b, a);
        std::vector<double> screen, floor, engine, put, apart;
        {
            morlo::show::frmShow show(state);
            show.show();
            if (!QTest::qWaitFor([&] { return show.ShowStarted; }, 5000)) return 1;
            show.Timer2.stop();
            show.Timer2_Timer();  // the first picture up, from black
            std::unique_ptr<FloorClient> client;
            DrawSurface d = 0;
            if (onX && show.Picture1->presentsFromSharedMemory()) {
                client = FloorClient::open(display, uint32_t(show.Picture1->winId()), size_t(kWidth) * kHeight * 4);
                d = draw_create(kWidth, kHeight);
                if (client && !draw_set_memory(d, &client->memory())) client.reset();
            }
            // The show goes from a to b, then back; so does the rest after it.
            for (int run = 0, runs = runsFor(forward.frames.size()); run < runs; ++run) {
                const bool toB = run % 2 == 0;
                const DrawSurface from = toB ? a : b, to = toB ? b : a;
                const FrameRects& rects = toB ? forward : back;
                const auto shown = timeFrames(show.visibleArea.handle(), [&] { show.Timer2_Timer(); });
                const auto alone = engineFrameSeconds(memory, number, from, to);
                if (!shown || !alone) continue;
                screen.push_back(perFrame(*shown));
                engine.push_back(*alone);
                if (!client) continue;
                const auto drawnAndPut = floorFrameSeconds(*client, d, number, from, to, rects);
                const double puts = putsAloneSeconds(*client, d, number, from, to, rects);
                floor.push_back(drawnAndPut.value_or(0));
                put.push_back(puts);
                apart.push_back(*alone + puts);
            }
            if (d) draw_set_memory(d, nullptr);
            draw_destroy(d);
        }
        std::printf("frame %d %zu %.6f %.6f %.6f %.6f %.4f %.4f\n", number, forward.frames.size(), median(screen),
                    median(floor), median(engine), median(put), medianRatio(screen, floor), medianRatio(screen, apart));
        std::fflush(stdout);
    }
    for (DrawSurface k : {a, b, memory}) draw_destroy(k);
    return 0;
}

// ---- The real program, watched from outside ---------------------------------------

struct ProcStatus {
    double residentMb = 0, peakMb = 0;
    double filesMb = 0, anonMb = 0, sharedMb = 0;  // the resident memory's parts
    long switches = 0;                             // voluntary and involuntary
};

// The process and the processes it started (a protected show's guard and its show).
std::vector<pid_t> withChildren(pid_t pid) {
    std::vector<pid_t> all{pid};
    for (size_t i = 0; i < all.size(); ++i)
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const pid_t child = entry.toInt(&number);
            if (!number) continue;
            QFile f("/proc/" + entry + "/stat");
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray stat = f.readAll();
            const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (rest.size() > 1 && rest[1].toInt() == all[i]) all.push_back(child);
        }
    return all;
}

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
        const double mb = value.toDouble() / 1024;
        if (key == "VmRSS:") s.residentMb = mb;
        if (key == "VmHWM:") s.peakMb = mb;
        if (key == "RssFile:") s.filesMb = mb;
        if (key == "RssAnon:") s.anonMb = mb;
        if (key == "RssShmem:") s.sharedMb = mb;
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

double cpuSecondsOf(const std::vector<pid_t>& pids) {
    double sum = 0;
    for (pid_t p : pids) sum += cpuSecondsOf(p);
    return sum;
}

long switchesOf(const std::vector<pid_t>& pids) {
    long sum = 0;
    for (pid_t p : pids) sum += statusOf(p).switches;
    return sum;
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
    ProcStatus memory;  // of the process that draws the show
    ProcStatus guard;   // of a protected show's guard, the process started
    double cpuPercent = 0, wakeupsPerSecond = 0;  // of all its processes
};

// The show with one picture, once its first slide is up and it waits for the next.
Idle idleShow(const QString& program, const QString& dir, const QProcessEnvironment& env, double window = 3.0) {
    QProcessEnvironment e = env;
    e.insert("MORLO_DIR", dir + "/");
    const pid_t pid = spawn({program, "/S"}, e);
    // Up when the CPU time of all its processes has stood still for half a second
    // after the first tick.
    QElapsedTimer t;
    t.start();
    double cpu = -1;
    int still = 0;
    while (t.elapsed() < 20000 && still < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double now = cpuSecondsOf(withChildren(pid));
        still = (now == cpu && t.elapsed() > 1000) ? still + 1 : 0;
        cpu = now;
    }
    const std::vector<pid_t> all = withChildren(pid);
    const long switches0 = switchesOf(all);
    const double cpu0 = cpuSecondsOf(all);
    std::this_thread::sleep_for(std::chrono::duration<double>(window));
    Idle idle;
    // A protected show draws in the guard's child; a plain one in the process itself.
    idle.memory = statusOf(all.back());
    if (all.size() > 1) idle.guard = statusOf(pid);
    idle.cpuPercent = 100 * (cpuSecondsOf(all) - cpu0) / window;
    idle.wakeupsPerSecond = double(switchesOf(all) - switches0) / window;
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

// ---- Exec to the first picture's pixels on screen -------------------------------


// Whether the screen's middle shows the middle of a 1024 × 768 picture centred at
// its natural size: a block of 8 × 8 pixels, each exactly.
bool pictureInTheMiddle(xcb_connection_t* c, xcb_window_t root) {
    constexpr int kBlock = 8, kPw = 1024, kPh = 768;
    const int x0 = kWidth / 2, y0 = kHeight / 2;
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x0), int16_t(y0), kBlock, kBlock, ~0u), nullptr);
    if (!r) return false;
    const auto* p = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    bool all = xcb_get_image_data_length(r) >= kBlock * kBlock * 4;
    const int px = x0 - (kWidth - kPw) / 2, py = y0 - (kHeight - kPh) / 2;
    for (int j = 0; all && j < kBlock; ++j)
        for (int i = 0; all && i < kBlock; ++i) all = (p[j * kBlock + i] & 0xFFFFFF) == picturePixel(px + i, py + j);
    std::free(r);
    return all;
}

// Milliseconds from exec to the picture's pixels in the screen's middle, watched by
// polling every millisecond; 0 when they did not come within ten seconds.
double execToPictureMs(const QStringList& command, const QProcessEnvironment& env, const QByteArray& display) {
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(c)) return 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    double ms = 0;
    const auto start = Clock::now();
    const pid_t pid = spawn(command, env);
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (pictureInTheMiddle(c, root)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop(pid);
    xcb_disconnect(c);
    // The screen black again before the next start.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return ms;
}

struct Range {
    std::vector<double> v;
    double med() const { return median(v); }
    QString text() const {
        if (v.empty()) return "-";
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return QString::number(med(), 'f', 1) + " [" + QString::number(*lo, 'f', 1) + "-" + QString::number(*hi, 'f', 1) + "]";
    }
};

// ---- Set-up: pictures, screens -----------------------------------------------------

void writePicture(const QString& path, int w, int h, uint32_t (*pixel)(int, int) = picturePixel) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | pixel(x, y);
    }
    img.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

// The two full-screen pictures the frames go between, in turn.
QString framesFolder(const QTemporaryDir& scratch) {
    const QString dir = scratch.filePath("frames");
    QDir().mkpath(dir);
    writePicture(dir + "/a.bmp", kWidth, kHeight);
    writePicture(dir + "/b.bmp", kWidth, kHeight, otherPixel);
    return dir;
}

QString showFolder(const QTemporaryDir& scratch, const QString& name, int w, int h, int pictures = 1,
                   int playspeed = 60000, bool protectedShow = false) {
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
        out << "[ssmorlo]\r\nGFileDir=" << dir << "/\r\nShowType=Seq\r\nPlayspeed=" << playspeed << "\r\n"
            << "UseOverlay=False\r\nUseSound=False\r\nUseMidi=False\r\nUseFX=False\r\nShowThumbs=False\r\n";
        if (protectedShow)
            out << "PwdEnabled=-1\r\nPlayLength=" << morlo::core::makePasswordHash(QStringLiteral("bench")) << "\r\n";
        else
            out << "PwdEnabled=0\r\n";
    }
    return dir;
}

struct Xvfb {
    pid_t pid = 0;
    QByteArray display;
};

// Given three CPUs or more (taskset), the X server gets the last of them to itself
// and the bench, with all it starts, the others: server and clients then neither
// take turns on one core nor trade cores while they are timed.
std::optional<cpu_set_t> serverCpu;

void splitCpus() {
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < 3) return;
    int last = CPU_SETSIZE - 1;
    while (!CPU_ISSET(last, &all)) --last;
    cpu_set_t server;
    CPU_ZERO(&server);
    CPU_SET(last, &server);
    CPU_CLR(last, &all);
    if (sched_setaffinity(0, sizeof all, &all) != 0) return;
    serverCpu = server;
    std::printf("Xvfb on CPU %d, the bench and the programs it starts on the %d others it was given\n", last,
                CPU_COUNT(&all));
}

std::optional<Xvfb> startXvfb(const char* screen = "1920x1080x24") {
    const QString server = QStandardPaths::findExecutable("Xvfb");
    if (server.isEmpty()) return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (serverCpu) sched_setaffinity(0, sizeof *serverCpu, &*serverCpu);
        const int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        const QByteArray exe = server.toLocal8Bit(), fd = QByteArray::number(fds[1]);
        execl(exe.constData(), exe.constData(), "-displayfd", fd.constData(), "-screen", "0", screen, "-nolisten",
              "tcp", "-noreset", static_cast<char*>(nullptr));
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

struct Frame {
    int frames = 0;
    double screen = 0, floor = 0;  // per frame, each the median of its runs
    double engine = 0, put = 0;    // the floor's two parts, each measured alone
    double ratio = 0, ratioApart = 0;  // the show's against the floor, and against the parts' sum
};

struct Figures {
    std::map<int16_t, Frame> frames;
    Idle small, large, guarded, uhd;
    double afterSlidesMb = 0;
    Range startMs, fehMs, bareQtMs;
};

struct Folders {
    QString small, large, changing, guarded, frames;
};

// Side by side: one start of the show, one of feh and one of a bare Qt window in turn,
// `pairs` times.
void startPairs(const Platform& p, const QString& program, const QString& dir, int pairs, Figures& f) {
    QProcessEnvironment withDir = p.env;
    withDir.insert("MORLO_DIR", dir + "/");
    const QString feh = QStandardPaths::findExecutable("feh");
    for (int rep = 0; rep < pairs; ++rep) {
        if (const double ms = execToPictureMs({program, "/S"}, withDir, p.display)) f.startMs.v.push_back(ms);
        if (!feh.isEmpty())
            if (const double ms = execToPictureMs({feh, "-F", "-D", "60", dir + "/picture.bmp"}, p.env, p.display))
                f.fehMs.v.push_back(ms);
        if (const double ms = execToPictureMs({BARE_QT_WINDOW, dir + "/picture.bmp"}, p.env, p.display))
            f.bareQtMs.v.push_back(ms);
    }
}

Figures measure(const Platform& p, const QString& self, const QString& program, const Folders& dirs) {
    Figures f;
    QProcess child;
    child.setProcessEnvironment(p.env);
    child.start(self, {"--frames", dirs.frames});
    child.waitForFinished(300000);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 9 && w[0] == "frame")
            f.frames[int16_t(w[1].toInt())] = {w[2].toInt(),    w[3].toDouble(), w[4].toDouble(), w[5].toDouble(),
                                               w[6].toDouble(), w[7].toDouble(), w[8].toDouble()};
    }
    f.small = idleShow(program, dirs.small, p.env);
    f.large = idleShow(program, dirs.large, p.env);
    f.afterSlidesMb = residentAfterSlidesMb(program, dirs.changing, p.env);
    if (!p.display.isEmpty()) {
        f.guarded = idleShow(program, dirs.guarded, p.env, 10.0);
        startPairs(p, program, dirs.small, 7, f);
    }
    return f;
}

void row(const char* what, const QStringList& cells) {
    std::printf("  %-50s", what);
    for (const QString& c : cells) std::printf(" %-34s", c.toUtf8().constData());
    std::printf("\n");
}

QString num(double v, int decimals = 1) { return QString::number(v, 'f', decimals); }

QString parts(const ProcStatus& m) {
    return num(m.residentMb) + " (libs " + num(m.filesMb) + ", heap " + num(m.anonMb) + ", shm " + num(m.sharedMb) + ")";
}

// Only goal 2, `pairs` starts of each on an X server of its own.
int startOnly(const QTemporaryDir& scratch, int pairs) {
    const std::optional<Xvfb> x = startXvfb();
    if (!x) return 1;
    Platform onX{"X", QProcessEnvironment::systemEnvironment(), x->display};
    onX.env.insert("SDL_AUDIODRIVER", "dummy");
    onX.env.insert("QT_QPA_PLATFORM", "xcb");
    onX.env.insert("DISPLAY", QString::fromLatin1(x->display));
    Figures f;
    startPairs(onX, QStringLiteral(MORLO_PROGRAM), showFolder(scratch, "small", 1024, 768), pairs, f);
    stop(x->pid);
    row("exec to first picture on screen: show (ms)", {f.startMs.text()});
    row("exec to first picture on screen: feh -F (ms)", {f.fehMs.text()});
    row("exec to first picture: a bare Qt window (ms)", {f.bareQtMs.text()});
    if (!f.fehMs.v.empty() && !f.startMs.v.empty())
        std::printf("  %-50s %.2fx (a bare Qt window %.2fx), target <= 1.5x\n", "2 exec to first picture / feh's",
                    f.startMs.med() / f.fehMs.med(), f.bareQtMs.med() / f.fehMs.med());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) return framesChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0) return startOnly(scratch, std::atoi(argv[2]));
    const QString self = QCoreApplication::applicationFilePath(), program = QStringLiteral(MORLO_PROGRAM);
    const Folders dirs{showFolder(scratch, "small", 1024, 768), showFolder(scratch, "large", 4000, 3000),
                       showFolder(scratch, "changing", 4000, 3000, 2, 1000),
                       showFolder(scratch, "guarded", 1024, 768, 1, 60000, true), framesFolder(scratch)};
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
    splitCpus();
    const std::optional<Xvfb> x = startXvfb();
    auto onServer = [&](const Xvfb& server) {
        Platform onX{"X (Xvfb " + QString::fromLatin1(server.display) + ")", base, server.display};
        onX.env.insert("QT_QPA_PLATFORM", "xcb");
        onX.env.insert("DISPLAY", QString::fromLatin1(server.display));
        return onX;
    };
    if (x) platforms.push_back(onServer(*x));

    // The stretches first, before the show's processes load the machine.
    std::map<int16_t, double> stretchShare;
    for (const int16_t e : kStretches) stretchShare[e] = stretchShareOfMemcpy(e);
    std::vector<Figures> figures;
    for (const Platform& p : platforms) figures.push_back(measure(p, self, program, dirs));
    if (x) stop(x->pid);
    // A screen of 3840 × 2160 for the memory the show needs there.
    if (x) {
        if (const std::optional<Xvfb> uhd = startXvfb("3840x2160x24")) {
            figures.back().uhd = idleShow(program, dirs.small, onServer(*uhd).env);
            stop(uhd->pid);
        }
    }

    std::printf("\nThe show at 1920 x 1080\n");
    QStringList heads;
    for (const Platform& p : platforms) heads << p.name;
    row("", heads);
    for (const int16_t e : kOnScreen) {
        QStringList cells;
        for (const Figures& f : figures) {
            const Frame fr = f.frames.count(e) ? f.frames.at(e) : Frame{};
            if (fr.floor > 0)
                cells << num(fr.screen * 1e3, 2) + " / " + num(fr.floor * 1e3, 2) + " ms (" + num(fr.ratio, 2) +
                             "x); parts " + num(fr.engine * 1e3, 2) + " + " + num(fr.put * 1e3, 2) + " (" +
                             num(fr.ratioApart, 2) + "x)";
            else
                cells << num(fr.screen * 1e3, 2) + " / engine " + num(fr.engine * 1e3, 2) + " ms";
        }
        row((std::string(effectNumbered(e).name) + ": frame on screen / floor").c_str(), cells);
    }
    auto each = [&](auto cell) {
        QStringList cells;
        for (const Figures& f : figures) cells << cell(f);
        return cells;
    };
    row("resident idle, 1024x768 picture (MB)", each([](const Figures& f) { return parts(f.small.memory); }));
    row("resident idle, 4000x3000 picture (MB)", each([](const Figures& f) { return parts(f.large.memory); }));
    row("resident after 8 s of 4000x3000 slides (MB)", each([](const Figures& f) { return num(f.afterSlidesMb); }));
    row("peak loading 4000x3000 / its idle (MB)",
        each([](const Figures& f) { return num(f.large.memory.peakMb) + " / " + num(f.large.memory.residentMb); }));
    row("CPU between slides (% of a core), wake-ups/s", each([](const Figures& f) {
            return num(std::max(f.small.cpuPercent, f.large.cpuPercent), 2) + " %, " +
                   num(std::max(f.small.wakeupsPerSecond, f.large.wakeupsPerSecond));
        }));
    if (x) {
        const Figures& g = figures.back();
        row("protected show (guard + show): CPU, wake-ups/s",
            {"-", num(g.guarded.cpuPercent, 2) + " %, " + num(g.guarded.wakeupsPerSecond, 2)});
        row("protected show: the guard resident (MB)", {"-", parts(g.guarded.guard)});
        row("resident idle at 3840x2160 (MB)", {"-", parts(g.uhd.memory)});
        row("exec to first picture on screen: show (ms)", {"-", g.startMs.text()});
        row("exec to first picture on screen: feh -F (ms)", {"-", g.fehMs.text()});
        row("exec to first picture: a bare Qt window (ms)", {"-", g.bareQtMs.text()});
    }
    for (const int16_t e : kStretches)
        row((std::string(effectNumbered(e).name) + ": % of memcpy bandwidth").c_str(), {num(stretchShare[e])});

    // The goals, judged on X where it ran, else offscreen.
    const Figures& g = figures.back();
    double worstFrame = 0, worstApart = 0;
    for (const auto& [e, f] : g.frames) {
        worstFrame = std::max(worstFrame, f.ratio);
        worstApart = std::max(worstApart, f.ratioApart);
    }
    double lowestStretch = 100;
    for (const auto& [e, s] : stretchShare) lowestStretch = std::min(lowestStretch, s);
    const double peakBeyondIdle = g.large.memory.peakMb - g.large.memory.residentMb;
    struct Goal {
        const char* what;
        QString figure, target;
        bool met;
    };
    std::vector<Goal> goals{
        {"1 frame on screen / floor (worst)", num(worstFrame, 2) + "x", "<= 1.3x", worstFrame > 0 && worstFrame <= 1.3},
        {"- frame / (engine alone + puts alone)", num(worstApart, 2) + "x", "(1.3x)",
         worstApart > 0 && worstApart <= 1.3},
        {"4 resident idle at 1920x1080", num(g.small.memory.residentMb) + " MB", "<= 45 MB", g.small.memory.residentMb <= 45},
        {"4 peak loading 4000x3000 beyond its idle", num(peakBeyondIdle) + " MB", "<= 15 MB", peakBeyondIdle <= 15},
        {"5 stretches, share of memcpy bandwidth (lowest)", num(lowestStretch) + " %", ">= 50 %", lowestStretch >= 50},
        {"- CPU between slides, plain show",
         num(std::max(g.small.cpuPercent, g.large.cpuPercent), 2) + " %, " +
             num(std::max(g.small.wakeupsPerSecond, g.large.wakeupsPerSecond)) + " wake-ups/s",
         "0 %, 0 wake-ups/s",
         std::max(g.small.cpuPercent, g.large.cpuPercent) == 0 &&
             std::max(g.small.wakeupsPerSecond, g.large.wakeupsPerSecond) == 0},
    };
    if (x) {
        goals.push_back({"3 protected show between slides (guard + show)",
                         num(g.guarded.cpuPercent, 2) + " %, " + num(g.guarded.wakeupsPerSecond, 2) + " wake-ups/s",
                         "0.0 %, <= 1 wake-up/s", g.guarded.cpuPercent < 0.05 && g.guarded.wakeupsPerSecond <= 1});
        goals.push_back({"3 the guard resident, protected show", num(g.guarded.guard.residentMb) + " MB", "<= 25 MB",
                         g.guarded.guard.residentMb > 0 && g.guarded.guard.residentMb <= 25});
        goals.push_back({"4 resident idle at 3840x2160", num(g.uhd.memory.residentMb) + " MB", "<= 100 MB",
                         g.uhd.memory.residentMb > 0 && g.uhd.memory.residentMb <= 100});
    }
    if (x && !g.fehMs.v.empty() && !g.startMs.v.empty())
        goals.push_back({"2 exec to first picture / feh's", num(g.startMs.med() / g.fehMs.med(), 2) + "x", "<= 1.5x",
                         g.startMs.med() / g.fehMs.med() <= 1.5});
    else
        std::printf("\n  goal 2 not measured: it needs Xvfb and feh (installed for measuring only)\n");
    std::printf("\nGoals (%s)\n", platforms.back().name.toUtf8().constData());
    for (const Goal& goal : goals)
        std::printf("  %-50s %-30s target %-22s %s\n", goal.what, goal.figure.toUtf8().constData(),
                    goal.target.toUtf8().constData(), goal.met ? "met" : "NOT MET");
    return 0;
}
