// A later start of the program asks the running one to raise its window: the guard
// answers on the socket it was handed, as the program would ("ok" once its window
// with the program's caption is raised, else "no"), without Qt's network module.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>

namespace morlo::guard {

class InstanceAnswer : public QObject {
public:
    // Takes the listening socket `fd` over (none for -1).
    explicit InstanceAnswer(int fd);
    ~InstanceAnswer() override;
    InstanceAnswer(const InstanceAnswer&) = delete;
    InstanceAnswer& operator=(const InstanceAnswer&) = delete;

private:
    void accept();
    void read(int connection);
    void drop(int connection);

    int fd_;
    std::unique_ptr<QSocketNotifier> listening_;
    std::map<int, std::unique_ptr<QSocketNotifier>> asking_;
};

// Raises the window with the program's caption; false when there is none.
bool raiseCaptionWindow();

}  // namespace morlo::guard
