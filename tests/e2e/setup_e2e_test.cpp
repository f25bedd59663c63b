// The setup window as a user has it: the program started without "/S", its controls
// clicked and typed at where the window draws them, and what is left on disk after
// OK or CANCEL; a test show from it covers the screen and gives the setup back.
#include "e2e_test.h"
#include "setup_layout.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Rect kSlide{300, 250, 200, 100};  // a 200 x 100 picture centred on 800 x 600
constexpr Ms kOpen = 10s;
constexpr Ms kExit = 5s;

void clickInside(const XServer& x, const Rect& r) { x.click(r.x + r.width / 2, r.y + r.height / 2); }

// A check box is clicked on its square, at its left end.
void clickCheckBox(const XServer& x, const Rect& r) { x.click(r.x + 7, r.y + r.height / 2); }

bool dark(Rgb c) { return c.r + c.g + c.b < 300; }
bool coloured(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60; }

int darkIn(const Shot& s, const Rect& area) {
    int n = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (dark(s.at(x, y))) ++n;
    return n;
}

// The highlighted row of a list: the rows drawn mostly in the highlight colour.
struct Band {
    int top = -1;
    int height = 0;
};

Band highlightIn(const Shot& s, const Rect& list) {
    Band band;
    for (int y = list.y; y < list.y + list.height; ++y) {
        int n = 0;
        for (int x = list.x; x < list.x + list.width; ++x)
            if (coloured(s.at(x, y))) ++n;
        if (n > list.width / 3) {
            if (band.top < 0) band.top = y;
            band.height = y - band.top + 1;
        } else if (band.top >= 0) {
            break;
        }
    }
    return band;
}

struct FileState {
    std::string bytes;
    timespec mtime{};
    bool operator==(const FileState& o) const {
        return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

class Setup : public E2e {
protected:
    explicit Setup(std::vector<Size> screens = {{800, 600}}) : E2e(std::move(screens)) {}

    // Writes the program directory with every file dated in the past, so that a
    // rewrite shows in its time, starts the setup and waits until it is drawn.
    std::unique_ptr<Morlo> open() {
        dir_.write();
        const timespec past[2] = {{978307200, 0}, {978307200, 0}};
        for (const auto& [path, state] : files()) ::utimensat(AT_FDCWD, path.c_str(), past, 0);
        before_ = files();
        auto morlo = std::make_unique<Morlo>(x_, dir_, std::vector<std::string>{});
        std::optional<Rect> w;
        EXPECT_TRUE(waitFor([&] { return (w = setupWindow()) && setupDrawn(*w); }, kOpen))
            << "the setup window did not appear";
        window_ = w.value_or(Rect{});
        return morlo;
    }

    std::optional<Rect> setupWindow() const { return setupWindowOn(x_); }

    // Its panels are up: a good part of the window is their grey face (the lists
    // and the status line take most of the rest).
    bool setupDrawn(const Rect& w) const { return x_.shot().count(w, kFace) > w.width * w.height / 4; }

    Rect at(std::initializer_list<Twips> chain) const { return place(window_, chain); }

    // Every file of the program directory but the test's own log and the runtime
    // directory, by path.
    std::map<std::string, FileState> files() const {
        std::map<std::string, FileState> found;
        for (const auto& e : fs::recursive_directory_iterator(dir_.path())) {
            const std::string path = e.path().string();
            if (!e.is_regular_file() || e.path().filename() == "morlo.log" || path.starts_with(dir_.runtimeDir()))
                continue;
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            struct stat st {};
            ::stat(path.c_str(), &st);
            found[path] = {bytes.str(), st.st_mtim};
        }
        return found;
    }

    // A value of morlo.ini's "ssmorlo" section as it is on disk.
    std::optional<std::string> setting(const std::string& key) const {
        std::ifstream in(dir_.path() + "/morlo.ini", std::ios::binary);
        bool inSection = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with('[')) inSection = line == "[ssmorlo]";
            if (inSection && line.starts_with(key + "=")) return line.substr(key.size() + 1);
        }
        return std::nullopt;
    }

    // Clicks an unchecked box and waits until its square shows the check mark.
    void check(const Twips& box) {
        const Rect r = at({kFrame3D8, box});
        const Rect square{r.x, r.y + r.height / 2 - 8, 16, 16};
        const int before = darkIn(x_.shot(), square);
        clickCheckBox(x_, r);
        EXPECT_TRUE(waitFor([&] { return darkIn(x_.shot(), square) > before + 10; }, 2s)) << "no check mark";
    }

    // The setup's grey showing at its place, leaving out `over` (a window of the
    // show's that may be grey itself).
    int setupShowing(const Rect& over = {}) const {
        const Shot s = x_.shot();
        int n = 0;
        for (int y = window_.y; y < window_.y + window_.height; ++y)
            for (int x = window_.x; x < window_.x + window_.width; ++x)
                if (!over.contains(x, y) && s.at(x, y) == kFace) ++n;
        return n;
    }

    bool setupBackAlone() const {
        return setupWindow() == window_ && setupDrawn(window_) && x_.windowsTitled(kShowTitle).size() == 1;
    }

    Rect window_;
    std::map<std::string, FileState> before_;
};

TEST_F(Setup, OpensGreyAndCentredAndOkWritesTheSwitchAndEveryDataFile) {
    dir_.picture("a.bmp", 200, 100, kRed);
    const auto morlo = open();
    EXPECT_EQ(window_, (Rect{(800 - kSetupSize.width) / 2, (600 - kSetupSize.height) / 2, kSetupSize.width,
                             kSetupSize.height}));
    check(kCheck3D5);
    clickInside(x_, at({kPanel3D2, kCmdOK}));
    ASSERT_EQ(morlo->waitForExit(kExit), 0);

    EXPECT_EQ(setting("UseOverlay"), "True");
    EXPECT_EQ(setting("UseFX"), "False") << "an untouched switch keeps its value";
    EXPECT_EQ(setting("Playspeed"), "1000");
    const auto after = files();
    for (const char* name : {"MORLOLST.DAT", "MORLOTRN.DAT", "MORLOSND.DAT", "MORLOTXT.OVR"}) {
        const std::string path = dir_.path() + "/" + name;
        ASSERT_TRUE(after.count(path)) << name;
        EXPECT_GT(after.at(path).mtime.tv_sec, before_.at(path).mtime.tv_sec) << name << " is written";
    }
    const std::string picture = dir_.path() + "/a.bmp";
    EXPECT_EQ(after.at(picture), before_.at(picture)) << "the picture is left alone";
}

TEST_F(Setup, CancelAfterChangesLeavesEveryFileAsItWas) {
    dir_.picture("a.bmp", 200, 100, kRed);
    const auto morlo = open();
    check(kCheck3D5);
    check(kCheck3D1);
    clickInside(x_, at({kPanel3D2, kCmdCancel}));
    ASSERT_EQ(morlo->waitForExit(kExit), 0);
    EXPECT_EQ(files(), before_);
}

// How a user opens the folder below the open one in the directory list: a click
// on the open one, the down arrow and `key`, or without a key a double click.
struct Way {
    const char* name;
    const char* key;
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class PictureFolder : public Setup, public testing::WithParamInterface<Way> {};

TEST_P(PictureFolder, OpenedInTheDirectoryListIsTheShowsFolderAfterOk) {
    fs::create_directory(dir_.path() + "/pics");
    dir_.picture("pics/a.bmp", 200, 100, kRed);
    const auto morlo = open();
    const Rect dirList = at({kFrame3D4, kDir1});
    const Rect inner{dirList.x + 2, dirList.y + 2, dirList.width - 4, dirList.height - 4};
    const Band current = highlightIn(x_.shot(), inner);
    ASSERT_GT(current.height, 4) << "the open folder is highlighted";
    const int openRow = current.top + current.height / 2;
    const int below = openRow + current.height;  // the first folder inside it: "pics"
    const int x = inner.x + inner.width / 2;
    const Rect fileList = at({kFrame3D4, kFile1});
    const int filesBefore = darkIn(x_.shot(), fileList);
    if (const char* key = GetParam().key) {
        x_.click(x, openRow);
        x_.key("Down");
        EXPECT_TRUE(waitFor([&] { return highlightIn(x_.shot(), inner).top > current.top; }, 2s));
        x_.key(key);
    } else {
        x_.click(x, below);
        x_.click(x, below);
    }
    EXPECT_TRUE(waitFor([&] { return darkIn(x_.shot(), fileList) > filesBefore + 20; }, 2s))
        << "the file list shows the folder's picture";
    clickInside(x_, at({kPanel3D2, kCmdOK}));
    ASSERT_EQ(morlo->waitForExit(kExit), 0);
    std::string folder = setting("GFileDir").value_or("");
    if (folder.ends_with('/')) folder.pop_back();
    EXPECT_EQ(folder, dir_.path() + "/pics");
}

INSTANTIATE_TEST_SUITE_P(Ways, PictureFolder,
                         testing::Values(Way{"Enter", "Return"}, Way{"Space", "space"}, Way{"DoubleClick", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Setup, ShowCoversTheScreenAboveTheSetupAndAKeyGivesTheSetupBack) {
    dir_.picture("a.bmp", 200, 100, kRed);
    const auto morlo = open();
    clickInside(x_, at({kPanel3D2, kCmdShow}));
    ASSERT_TRUE(waitFor([&] { return covered(0, kSlide); }, kOpen)) << "the show did not cover the screen";
    // Long enough for the show to put its windows in order a few times.
    EXPECT_FALSE(waitFor([&] { return !covered(0, kSlide); }, 1500ms)) << "something came up over the show";
    EXPECT_EQ(setupShowing(), 0) << "the setup window shows through";

    x_.key("Escape");
    EXPECT_TRUE(waitFor([&] { return setupBackAlone(); }, 3s)) << "the setup window is not back alone";
    EXPECT_TRUE(morlo->running());
    clickInside(x_, at({kPanel3D2, kCmdCancel}));
    ASSERT_EQ(morlo->waitForExit(kExit), 0);
    EXPECT_EQ(files(), before_) << "a test show writes nothing";
}

TEST_F(Setup, APasswordPromptDuringItsShowStaysAboveTheSetup) {
    dir_.picture("a.bmp", 200, 100, kRed);
    dir_.protect("Secret");
    const auto morlo = open();
    clickInside(x_, at({kPanel3D2, kCmdShow}));
    ASSERT_TRUE(waitFor([&] { return covered(0, kSlide); }, kOpen)) << "the show did not cover the screen";
    x_.key("space");
    std::optional<Rect> p;
    const int area = kPromptMessage.width * kPromptMessage.height;
    ASSERT_TRUE(waitFor([&] { return (p = prompt()) && messageInk(*p) < area / 2; }, 3s)) << "no prompt";
    EXPECT_FALSE(waitFor([&] { return !prompt() || setupShowing(*p) > 0; }, 1500ms))
        << "the setup window came up beside the prompt";

    x_.type("Secret");
    x_.key("Return");
    EXPECT_TRUE(waitFor([&] { return setupBackAlone() && !prompt(); }, 3s)) << "the setup window is not back alone";
    clickInside(x_, at({kPanel3D2, kCmdCancel}));
    ASSERT_EQ(morlo->waitForExit(kExit), 0);
}

// No window manager gives the focus back when a dialog or a box closes: the window
// the user returns to takes the keys again by itself.
const std::string kMidiTitle = "Select Midi File";
const std::string kPasswordTitle = "Set Password";
const std::string kWrongTitle = "Change Password";

TEST_F(Setup, AfterADialogClosesWithoutAWindowManagerTheSetupTakesTheKeys) {
    dir_.set("UseMidi", "True");
    const auto morlo = open();
    clickInside(x_, at({kFrame3D8, kCmdSetMidi}));
    ASSERT_TRUE(waitFor([&] { return x_.focused() == kMidiTitle; }, 3s)) << "no MIDI dialog with the focus";
    x_.key("Escape");
    ASSERT_TRUE(waitFor([&] { return !x_.hasWindow(kMidiTitle); }, 2s)) << "Esc did not close it";
    EXPECT_TRUE(waitFor([&] { return x_.focused() == kShowTitle; }, 2s)) << "the focus is not back on the setup";
    x_.keyWith("Alt_L", "c");
    EXPECT_EQ(morlo->waitForExit(kExit), 0) << "Alt+C did not reach CANCEL";
}

TEST_F(Setup, AfterTheNotCorrectBoxThePasswordDialogTakesTheKeys) {
    dir_.protect("Secret");
    const auto morlo = open();
    clickInside(x_, at({kFrame3D8, kCmdSetPwd}));
    ASSERT_TRUE(waitFor([&] { return x_.focused() == kPasswordTitle; }, 3s)) << "no password dialog with the focus";
    x_.type("wrong");
    x_.key("Return");
    ASSERT_TRUE(waitFor([&] { return x_.focused() == kWrongTitle; }, 3s)) << "no \"That is not correct.\" box";
    x_.key("Return");
    ASSERT_TRUE(waitFor([&] { return !x_.hasWindow(kWrongTitle); }, 2s));
    EXPECT_TRUE(waitFor([&] { return x_.focused() == kPasswordTitle; }, 2s)) << "the focus is not back";
    x_.type("Secret");
    x_.key("Return");
    ASSERT_TRUE(waitFor([&] { return !x_.hasWindow(kPasswordTitle); }, 3s)) << "the typed password did not arrive";
    EXPECT_TRUE(waitFor([&] { return x_.focused() == kShowTitle; }, 2s));
    x_.keyWith("Alt_L", "o");
    ASSERT_EQ(morlo->waitForExit(kExit), 0) << "Alt+O did not reach OK";
    EXPECT_EQ(setting("PlayLength"), "") << "the old password confirmed, nothing new: removed";
}

// Under a window manager that minimises a modal dialog and its opener together
// (openbox does), both come back: nothing of the program would be left to click.
TEST_F(Setup, UnderOpenboxAMinimisedDialogComesBackWithTheSetup) {
    WindowManager wm(x_);
    ASSERT_TRUE(wm.ok()) << "openbox did not start";
    dir_.set("UseMidi", "True");
    dir_.write();
    Morlo morlo(x_, dir_, {});
    std::vector<unsigned long> setup;
    ASSERT_TRUE(waitFor(
        [&] {
            setup = x_.clientsTitled(kShowTitle);
            return setup.size() == 1 && x_.viewable(setup[0]) &&
                   x_.shot().count(x_.placeOf(setup[0]), kFace) > kSetupSize.width * kSetupSize.height / 4;
        },
        kOpen))
        << "the setup window did not appear";
    window_ = x_.placeOf(setup[0]);
    std::vector<unsigned long> dialog;
    ASSERT_TRUE(waitFor(
        [&] {
            if (x_.clientsTitled(kMidiTitle).empty()) clickInside(x_, at({kFrame3D8, kCmdSetMidi}));
            return waitFor([&] { return !(dialog = x_.clientsTitled(kMidiTitle)).empty() && x_.viewable(dialog[0]); },
                           1s);
        },
        5s))
        << "no MIDI dialog";
    x_.iconify(dialog[0]);
    // Give openbox the time to minimise both; they must be back and stay.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(waitFor([&] { return x_.viewable(dialog[0]) && x_.viewable(setup[0]); }, 3s))
        << "the dialog and the setup are not back";
    x_.key("Escape");
    EXPECT_TRUE(waitFor([&] { return x_.clientsTitled(kMidiTitle).empty() || !x_.viewable(dialog[0]); }, 2s))
        << "the dialog does not take the keys";
    clickInside(x_, at({kPanel3D2, kCmdCancel}));
    EXPECT_EQ(morlo.waitForExit(kExit), 0);
}

// At 1024 x 768 the sound dialog opens with its Clear button where the wave File
// button was: a double click on File must not clear the slide's sound.
class SetupAt1024 : public Setup {
protected:
    SetupAt1024() : Setup({{1024, 768}}) {}
};

inline constexpr Twips kCmdSetSound{3240, 1230, 840, 285};
inline constexpr Twips kSoundButtonHolder{2775, 3255, 1455, 495};
inline constexpr Twips kSoundButton{75, 75, 1305, 345};

TEST_F(SetupAt1024, ADoubleClickOnTheWaveFileButtonLeavesTheSlidesSound) {
    dir_.picture("a.bmp", 200, 100, kRed);
    dir_.set("ShowType", "Lst");
    dir_.set("UseSound", "True");
    dir_.dataFile("MORLOLST.DAT", {dir_.path(), "a.bmp"});
    dir_.dataFile("MORLOSND.DAT", {dir_.path(), "tick.wav"});
    const auto morlo = open();
    const Rect file = at({kFrame3D8, kCmdSetSound});
    x_.click(file.x + file.width / 2, file.y + file.height / 2);
    x_.click(file.x + file.width / 2, file.y + file.height / 2);
    std::optional<Rect> sound;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto found = x_.windowsTitled("Select wave for a.bmp");
            if (!found.empty()) sound = found.front();
            return sound.has_value();
        },
        3s))
        << "no sound dialog";
    std::this_thread::sleep_for(600ms);
    clickInside(x_, place(*sound, {kSoundButtonHolder, kSoundButton}));
    ASSERT_TRUE(waitFor([&] { return !x_.hasWindow("Select wave for a.bmp"); }, 2s)) << "OK did not close it";
    clickInside(x_, at({kPanel3D2, kCmdOK}));
    ASSERT_EQ(morlo->waitForExit(kExit), 0);
    std::ifstream in(dir_.path() + "/MORLOSND.DAT", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "tick.wav") << "the second click cleared the slide's sound";
}

}  // namespace
}  // namespace e2e
