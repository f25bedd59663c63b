// morlo-guard: the guard of a protected show, which the program turns into (see
// handover.h). A process of Qt's GUI layer and the X libraries, without the widgets,
// pictures, sound or engine the program loads: it holds the screens for the whole show
// and keeps only what that needs resident.
#include "platform/log/log.h"
#include "saver/core/app_state.h"
#include "saver/core/instance_socket.h"
#include "saver/core/lock_file.h"
#include "saver/guard/guard.h"
#include "saver/guard/handover.h"
#include "saver/guard/instance_answer.h"

#include <QFile>
#include <QGuiApplication>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

std::optional<int> descriptorOf(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long fd = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || fd < -1 || fd > 1 << 20) return std::nullopt;
    return static_cast<int>(fd);
}

QByteArray readAll(int fd) {
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, n);
    }
    ::close(fd);
    return text;
}

// The show's process must not hold the lock or answer later starts.
void closeOnExec(int fd) {
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
    const auto fds = argc == 5 ? std::optional{std::array{descriptorOf(argv[2]), descriptorOf(argv[3]),
                                                          descriptorOf(argv[4])}}
                               : std::nullopt;
    if (!fds || !(*fds)[0] || !(*fds)[1] || !(*fds)[2] || *(*fds)[0] < 0) {
        platform::log::write(QStringLiteral("morlo-guard is started by morlo for a protected show"));
        return morlo::guard::kNotLocked;
    }
    const int lock = *(*fds)[1];
    const int server = *(*fds)[2];
    closeOnExec(lock);
    closeOnExec(server);
    const std::optional<morlo::guard::Handover> handover = morlo::guard::handoverOf(readAll(*(*fds)[0]));
    if (!handover) {
        platform::log::write(QStringLiteral("no lock: the guard was handed no settings; the screen was not locked"));
        return morlo::guard::kNotLocked;
    }
    const QString show = QFile::decodeName(argv[1]);
    int code = 0;
    {
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("morlo"));
        // Removes the socket's file when it goes, as the program's own would.
        morlo::core::InstanceSocket laterStarts;
        if (server >= 0) laterStarts.adopt(server, handover->serverPath);
        laterStarts.answer = [](const QByteArray& line) {
            return morlo::core::activationAnswer(line, morlo::guard::raiseCaptionWindow);
        };
        morlo::core::AppState state;
        state.settings.Password = handover->password;
        state.settings.PwdMessage2 = handover->wrongMessage;
        code = morlo::guard::runGuard(state, show);
    }
    if (lock >= 0) morlo::core::releaseLockFile(lock, handover->lockPath);
    return code;
}
