// What `morlo --help` and `morlo --version` print: answered before any window
// exists, so they work without a display.
#pragma once

#include <QString>
#include <QStringList>

namespace morlo::core {

enum class CommandLineRequest { Run, Help, Version };

// -h or --help anywhere asks for the usage, else --version for the version; anything
// else runs the program by the "/S" rule.
CommandLineRequest requestOf(const QStringList& arguments);

// The usage, naming the directory this start would keep its files in.
QString usageText(const QString& appDir);

QString versionText(const QString& version);

}  // namespace morlo::core
