// GoogleTest main with a Qt application on an X server of its own (Xvfb), for the
// show's drawing on the path it takes on X.
#include <QApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t startXvfb(std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: Qt connects more than once while it starts, and a server that resets
        // when its last client leaves refuses the next connection.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    pollfd p{fds[0], POLLIN, 0};
    const bool ready = pid > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], buf, sizeof buf - 1) > 0;
    close(fds[0]);
    if (!ready) return -1;
    display = ":" + std::string(buf).substr(0, std::string(buf).find('\n'));
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    std::string display;
    const pid_t server = startXvfb(display);
    if (server < 0) {
        std::fprintf(stderr, "no Xvfb: cannot run\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return result;
}
