// morlo-probe: the program's pieces driven from the command line, for diagnosis.
#include "probe_command.h"

#include <algorithm>
#include <iostream>

namespace tools::probe {

// The list is built on first use, because commands register from static objects in other files,
// whose order of construction is not fixed.
std::vector<ProbeCommand>& commands() {
    static std::vector<ProbeCommand> all;
    return all;
}

bool hasFlag(const Args& args, const std::string& flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

// Takes the argument after the first occurrence of the flag, whatever it looks like, even another
// flag. A flag in last place has no value and gives the fallback.
std::string option(const Args& args, const std::string& flag, const std::string& fallback) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end() || std::next(it) == args.end()) return fallback;
    return *std::next(it);
}

// Flags named in valueFlags take the next argument with them; other arguments starting with "--"
// are dropped alone. With "--background" as a value flag, "in --background ff0000 out --x" leaves
// "in" and "out".
Args positionals(const Args& args, const std::vector<std::string>& valueFlags) {
    Args out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (std::find(valueFlags.begin(), valueFlags.end(), args[i]) != valueFlags.end()) {
            ++i;
            continue;
        }
        if (args[i].rfind("--", 0) == 0) continue;
        out.push_back(args[i]);
    }
    return out;
}

}  // namespace tools::probe

int main(int argc, char** argv) {
    using namespace tools::probe;
    auto& all = commands();
    // Registration order can vary between files, so sorting keeps the usage list steady.
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.name < b.name; });
    if (argc >= 2) {
        const std::string name = argv[1];
        for (const auto& c : all)
            if (c.name == name) return c.run(Args(argv + 2, argv + argc));
    }
    std::cerr << "usage: morlo-probe COMMAND ...\n";
    for (const auto& c : all) std::cerr << "  morlo-probe " << c.usage << "\n";
    // Reached when the command is missing or unknown.
    return 2;
}
