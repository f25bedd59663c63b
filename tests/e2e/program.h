// The program as a user has it: a program directory the test writes (morlo.ini,
// the four data files, pictures) and the built morlo started on it (with "/S", or
// as a display hack) on the test's own X server, with a private runtime directory of its own.
#pragma once

#include "x_server.h"

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// One record of the transition table: list position, speed, grain, clear first.
struct Transition {
    std::string effect;
    std::string speed;
    std::string grain;
    std::string clearFirst = "False";
};

class ProgramDir {
public:
    ProgramDir();
    ~ProgramDir();
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;

    const std::string& path() const { return path_; }
    const std::string& runtimeDir() const { return runtime_; }

    // A setting of morlo.ini's "ssmorlo" section; written by write().
    void set(const std::string& key, const std::string& value) { settings_[key] = value; }
    // A setting of the program's own section, "morlo".
    void own(const std::string& key, const std::string& value) { own_[key] = value; }
    // Protection on, with `password` kept the way the setup keeps it.
    void protect(const std::string& password);
    void transitions(const std::vector<Transition>& rows) { transitions_ = rows; }
    // The lines of MORLOLST.DAT, MORLOSND.DAT or MORLOTXT.OVR (empty unless given).
    void dataFile(const std::string& name, std::vector<std::string> lines) { data_[name] = std::move(lines); }

    // A 24-bit BMP of one colour.
    void picture(const std::string& name, int width, int height, Rgb colour) const;
    // A JPEG of one colour (made with ImageMagick).
    void photo(const std::string& name, int width, int height, Rgb colour) const;
    // A BMP whose pixel rows stop half way.
    void damagedPicture(const std::string& name) const;

    void write() const;

private:
    std::string path_;
    std::string runtime_;
    std::map<std::string, std::string> settings_;
    std::map<std::string, std::string> own_;
    std::vector<Transition> transitions_;
    std::map<std::string, std::vector<std::string>> data_;
};

class Morlo {
public:
    // Started with "/S", or with `arguments` and the `environment` entries
    // ("NAME=value") added to its own.
    Morlo(const XServer& server, const ProgramDir& dir, std::vector<std::string> arguments = {"/S"},
          const std::vector<std::string>& environment = {});
    ~Morlo();
    Morlo(const Morlo&) = delete;
    Morlo& operator=(const Morlo&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status, once the process has ended within `limit`.
    std::optional<int> waitForExit(Ms limit);
    void kill();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A process whose parent is the one asked about; `ended`: not yet waited for.
struct ChildProcess {
    pid_t pid;
    bool ended;
};

// The processes whose parent is `parent`, ended ones not yet waited for included.
std::vector<ChildProcess> childrenOf(pid_t parent);

// The process whose parent is `parent` (the guarded show of a guard), if there is one.
std::optional<pid_t> childOf(pid_t parent);

// The show window's title, and the title of every box without one of its own.
inline const std::string kShowTitle = "Morlo Slideshow Screensaver";
inline const std::string kBoxTitle = "SCRNSAVE:MORLO 2.11";
inline const std::string kPromptTitle = "Password";

}  // namespace e2e
