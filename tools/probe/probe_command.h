// Subcommands of morlo-probe register themselves here; main dispatches by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tools::probe {

using Args = std::vector<std::string>;  // the arguments after the subcommand name

struct ProbeCommand {
    std::string name;
    std::string usage;
    std::function<int(const Args&)> run;  // returns the process exit code
};

std::vector<ProbeCommand>& commands();

// Defined at namespace scope in a subcommand's file: `static Registration r{{...}};`
struct Registration {
    explicit Registration(ProbeCommand c) { commands().push_back(std::move(c)); }
};

// "--name value" lookups shared by the subcommands.
bool hasFlag(const Args& args, const std::string& flag);
std::string option(const Args& args, const std::string& flag, const std::string& fallback = {});
// Arguments that are neither flags nor flag values, in order.
Args positionals(const Args& args, const std::vector<std::string>& valueFlags);

}  // namespace tools::probe
