/*
 * Builds a throwaway program directory, starts the built program on it as a child process, and
 * follows that process to its end. Settings, transitions and data lines only gather in memory
 * until write() puts them on disk, so write() has to come before a Morlo is constructed; pictures
 * are written at once. The directory goes with its ProgramDir, which therefore has to outlive the
 * process using it. A Morlo keeps the pid and, once the process has been waited for, its status;
 * running(), waitForExit() and kill() all rest on that pair.
 */
#include "program.h"

#include <algorithm>

#include "saver/core/password.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

// Low byte first whatever the host's byte order: 24 becomes 0x18 0x00.
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}

// File and info headers of a bottom-up 24-bit BMP.
std::string bmpHeader(int width, int height, size_t rowBytes) {
    // For 40 by 40 pixels a row takes 120 bytes, so this is 4800 and the file size below comes to
    // 4854, the 54 being the 14 bytes of the file header and the 40 of the info header.
    const auto pixelBytes = static_cast<uint32_t>(rowBytes * height);
    std::string h;
    h += "BM";
    put32(h, 54 + pixelBytes);
    put32(h, 0);
    put32(h, 54);
    put32(h, 40);
    put32(h, static_cast<uint32_t>(width));
    put32(h, static_cast<uint32_t>(height));
    put16(h, 1);
    put16(h, 24);
    put32(h, 0);
    put32(h, pixelBytes);
    put32(h, 2835);
    put32(h, 2835);
    put32(h, 0);
    put32(h, 0);
    return h;
}

// The header announces all `height` rows even when `rowsWritten` is smaller; that is how a
// truncated picture is made.
void writeBmp(const std::string& path, int width, int height, Rgb colour, int rowsWritten) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 and gets 16, a width
    // of 100 needs exactly 300. The padding stays zero.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::string row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
        row[3 * x] = char(colour.b);
        row[3 * x + 1] = char(colour.g);
        row[3 * x + 2] = char(colour.r);
    }
    std::ofstream out(path, std::ios::binary);
    out << bmpHeader(width, height, rowBytes);
    for (int y = 0; y < rowsWritten; ++y) out.write(row.data(), static_cast<std::streamsize>(row.size()));
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
}

}  // namespace

ProgramDir::ProgramDir() {
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char tmpl[] = "/tmp/morlo-e2e-XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    path_ = tmpl;
    runtime_ = path_ + "/run";
    ::mkdir(runtime_.c_str(), 0700);
    set("GFileDir", path_ + "/");
    set("ShowType", "Seq");
    set("Playspeed", "1000");
    set("PwdEnabled", "0");
    set("PwdMessage1", "Password?");
    set("PwdMessage2", "That is not the correct password.  Either you don't belong here, or you've got a bad "
                       "memory!");
    for (const char* off : {"UseOverlay", "OverlayShadows", "UseSound", "SoundRepeat", "UseMidi", "MidiRepeat",
                            "UseFX", "ShowThumbs"})
        set(off, "False");
}

ProgramDir::~ProgramDir() {
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the test program.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void ProgramDir::protect(const std::string& password) {
    set("PwdEnabled", "-1");
    set("PlayLength", morlo::core::makePasswordHash(QString::fromStdString(password)).toStdString());
}

void ProgramDir::picture(const std::string& name, int width, int height, Rgb colour) const {
    writeBmp(path_ + "/" + name, width, height, colour, height);
}

void ProgramDir::photo(const std::string& name, int width, int height, Rgb colour) const {
    char command[512];
    std::snprintf(command, sizeof command, "convert -size %dx%d 'xc:rgb(%d,%d,%d)' -quality 95 '%s/%s'", width, height,
                  colour.r, colour.g, colour.b, path_.c_str(), name.c_str());
    if (std::system(command) != 0) std::fprintf(stderr, "could not make %s\n", name.c_str());
}

void ProgramDir::damagedPicture(const std::string& name) const {
    // 50 of 100 rows: 15000 bytes of pixels follow a header that promises 30000.
    writeBmp(path_ + "/" + name, 100, 100, {200, 0, 200}, 50);
}

void ProgramDir::write() const {
    std::vector<std::string> ini{"[ssmorlo]"};
    for (const auto& [key, value] : settings_) ini.push_back(key + "=" + value);
    if (!own_.empty()) ini.push_back("[morlo]");
    for (const auto& [key, value] : own_) ini.push_back(key + "=" + value);
    writeLines(path_ + "/morlo.ini", ini);
    std::vector<std::string> trn;
    // Four lines for each transition, in the order they were given.
    for (const auto& t : transitions_) trn.insert(trn.end(), {t.effect, t.speed, t.grain, t.clearFirst});
    writeLines(path_ + "/MORLOTRN.DAT", trn);
    // All three files are created, empty when no lines were given. Lines stored under another name
    // are not written.
    for (const char* name : {"MORLOLST.DAT", "MORLOSND.DAT", "MORLOTXT.OVR"}) {
        const auto given = data_.find(name);
        writeLines(path_ + "/" + name, given == data_.end() ? std::vector<std::string>{} : given->second);
    }
}

Morlo::Morlo(const XServer& server, const ProgramDir& dir, std::vector<std::string> arguments,
             const std::vector<std::string>& environment) {
    // A name given in `environment` replaces the inherited one (the first would win).
    const auto given = [&](const std::string& key) {
        return std::any_of(environment.begin(), environment.end(),
                           [&](const std::string& e) { return e.substr(0, e.find('=')) == key; });
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (key != "QT_QPA_PLATFORM" && key != "DISPLAY" && key != "MORLO_DIR" && key != "XDG_RUNTIME_DIR" &&
            key != "XSCREENSAVER_WINDOW" && key != "WAYLAND_DISPLAY" && key != "XDG_SESSION_TYPE" && !given(key))
            env.push_back(entry);
    }
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "DISPLAY=" + server.name(),
                           "MORLO_DIR=" + dir.path(), "XDG_RUNTIME_DIR=" + dir.runtimeDir()});
    env.insert(env.end(), environment.begin(), environment.end());
    // The pointers lead into the strings of `env`, so they are taken only after the last entry is
    // in; a later insertion could move the strings.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = MORLO_EXE;
    std::vector<char*> argv{exe.data()};
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = dir.path() + "/morlo.log";
    // Strings and pointer arrays are ready before the fork, leaving the child only system calls to
    // make. If execve fails, the child ends with 127, which running() then reports as its exit
    // status.
    pid_ = ::fork();
    if (pid_ == 0) {
        // A case stopped at its time limit takes its show with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

Morlo::~Morlo() {
    if (running()) kill();
}

// Also collects the status of an ended process, which can be done only once; from then on status_
// answers. An exit code is kept as it is, an end by signal becomes 128 plus its number, so SIGKILL
// gives 137.
bool Morlo::running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> Morlo::waitForExit(Ms limit) {
    // The result is left aside: when the limit passes first, status_ is still empty and that is
    // the answer.
    waitFor([this] { return !running(); }, limit);
    return status_;
}

void Morlo::kill() {
    // Once waited for, the pid may belong to another process, so it must not be signalled any
    // more.
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = 128 + SIGKILL;
}

std::vector<ChildProcess> childrenOf(pid_t parent) {
    std::vector<ChildProcess> children;
    DIR* proc = ::opendir("/proc");
    if (!proc) return children;
    while (const dirent* e = ::readdir(proc)) {
        const std::string name = e->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The program name stands in parentheses and may itself hold spaces or parentheses, so the
        // fields are counted from the last one: "12 (a) b) S 7" leaves "S 7", state and parent.
        const auto close = line.rfind(')');
        // A process that ended since the directory was read gives an empty line and is passed
        // over.
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) children.push_back({static_cast<pid_t>(std::stoi(name)), state == 'Z'});
    }
    ::closedir(proc);
    return children;
}

// Ended children do not count. With several still running, the one listed last in /proc is
// returned.
std::optional<pid_t> childOf(pid_t parent) {
    std::optional<pid_t> found;
    for (const ChildProcess& child : childrenOf(parent))
        if (!child.ended) found = child.pid;
    return found;
}

}  // namespace e2e
