// What the program hands the guard it turns into (it runs morlo-guard in its own
// process): the settings the guard's prompt needs and the instance lock it holds,
// the text on a pipe, the lock and the socket later starts ask as descriptors.
//
//   morlo-guard SHOW HANDOVER LOCK SERVER
//
// SHOW is the program the guard runs as its show; HANDOVER, LOCK and SERVER are
// descriptor numbers, -1 for no lock (there was no place for one). The pipe holds
// one percent-encoded line each: the stored password, the message after a wrong
// one, the lock's path and the socket's.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace morlo::guard {

struct Handover {
    QString password;      // as stored
    QString wrongMessage;  // said after a wrong password
    QString lockPath;      // empty with no lock
    QString serverPath;
};

QByteArray handoverText(const Handover& handover);
std::optional<Handover> handoverOf(const QByteArray& text);

}  // namespace morlo::guard
