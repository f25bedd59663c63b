// Help: every request for the program's help goes through ShowHelp, so that the help
// viewer can be plugged in by the program and tests can read what was asked.
#pragma once

#include <QString>
#include <functional>

namespace platform::forms {

// Topic 0 asks for the help's contents.
struct HelpRequest {
    QString file;
    int context = 0;
};

using HelpHandler = std::function<void(const HelpRequest&)>;

// Hands the request to the installed viewer; without one nothing opens.
void ShowHelp(const QString& file, int context);

// Installs the viewer (or a test's recorder); returns the previous one.
HelpHandler setHelpHandler(HelpHandler handler);

}  // namespace platform::forms
