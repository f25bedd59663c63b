// A later start of the program asks the running one to raise its window: the guard
// answers as the program would, on the socket it was handed (InstanceSocket).
#pragma once

#include <QByteArray>

namespace morlo::guard {

// "ok" once the window with the program's caption is raised, else "no".
QByteArray answerLaterStart(const QByteArray& request);

}  // namespace morlo::guard
