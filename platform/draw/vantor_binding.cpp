// Finds libvantor.so, resolves SHOWBMP once and keeps both for the process.
#include "platform/draw/vantor_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::draw {
namespace {

using ShowBmpEntry = int16_t (*)(DrawSurface, int16_t, int16_t, int16_t, int16_t, DrawSurface,
                                 int16_t, int16_t, int16_t, int16_t, int16_t);

struct Binding {
    std::mutex lock;
    std::string explicitPath;
    void* library = nullptr;
    ShowBmpEntry entry = nullptr;
};

Binding& binding() {
    static Binding b;
    return b;
}

// Installed, the engine is a private library in <bin>/../MORLO_PRIVATE_LIBDIR; built, it is in
// <bin>/../lib. Named in full, because a loader between the program and dlopen (a
// sanitizer's) hides the program's own run path from a search by name.
std::vector<std::string> besideExecutable() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::string exe(buf.data(), size_t(n));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string dir = exe.substr(0, slash);
    return {dir + "/../" MORLO_PRIVATE_LIBDIR "/libvantor.so", dir + "/../lib/libvantor.so"};
}

std::vector<std::string> candidates(const std::string& explicitPath) {
    if (!explicitPath.empty()) return {explicitPath};
    if (const char* env = std::getenv("MORLO_VANTOR"); env && *env) return {env};
    std::vector<std::string> out = besideExecutable();
    out.push_back("libvantor.so");
    return out;
}

// Called with the lock held.
errors::Code load(Binding& b) {
    if (b.entry) return errors::Code::None;
    if (!b.library) {
        for (const auto& path : candidates(b.explicitPath)) {
            b.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (b.library) break;
        }
        if (!b.library) return errors::codeFor(errors::Failure::LibraryMissing);
    }
    b.entry = reinterpret_cast<ShowBmpEntry>(dlsym(b.library, "SHOWBMP"));
    if (!b.entry) return errors::codeFor(errors::Failure::EntryPointMissing);
    return errors::Code::None;
}

}  // namespace

errors::Code ShowBmp(DrawSurface hdcDest, int16_t xDest, int16_t yDest, int16_t width,
                     int16_t height, DrawSurface hdcSrc, int16_t xSrc, int16_t ySrc,
                     int16_t effect, int16_t delay, int16_t grain, int16_t* result) {
    ShowBmpEntry entry = nullptr;
    {
        Binding& b = binding();
        std::lock_guard guard(b.lock);
        if (const auto code = load(b); code != errors::Code::None) return code;
        entry = b.entry;
    }
    const int16_t r = entry(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, effect,
                            delay, grain);
    if (result) *result = r;
    return errors::Code::None;
}

void setVantorLibrary(const std::string& path) {
    Binding& b = binding();
    std::lock_guard guard(b.lock);
    if (b.library) dlclose(b.library);
    b.library = nullptr;
    b.entry = nullptr;
    b.explicitPath = path;
}

}  // namespace platform::draw
