// Cases about what a user may not read: root reads every file, so under root the check
// runs in a child process with the rights of "nobody".
#pragma once

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tests::support {

// True when `check` held. The files it needs must be reachable by everyone.
inline bool asOrdinaryUser(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        const bool held = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && check();
        std::fflush(nullptr);
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tests::support
