// The program's one way to stderr: every line starts with "morlo: " and is one line.
// A failure that can come back at every slide (the same picture, the same folder) is
// written the first time and then only counted, with a line at each hundredth time
// and one at the end of the run ("… (12 times)"), so an unattended show writes a
// handful of lines an hour instead of one a slide.
#pragma once

#include <QString>
#include <functional>

namespace platform::log {

// "morlo: " and the text's lines, trimmed, empty ones left out, joined by a blank.
QString lineOf(const QString& text);

// Writes the text as its line, at once.
void write(const QString& text);

// Writes the text the first time it comes and counts it afterwards.
void writeRepeated(const QString& text);

// The end of a run (a show): each repeated text whose count has not been written
// gets its line with the count; then every count starts again from nothing.
void endRepeats();

// Where lines go instead of stderr (tests); an empty sink restores stderr. Returns the
// previous one.
using Sink = std::function<void(const QString& line)>;
Sink setSink(Sink sink);

}  // namespace platform::log
