// Text to number, the two ways settings and records are read: the leading numeric
// part of a text, and a strict conversion that fails on anything else.
#pragma once

#include <QString>
#include <optional>

namespace morlo::core {

// Leading numeric part after blanks: "100px" is 100, "abc" is 0.
double Val(const QString& text);

// The whole text (blanks around allowed) as a number, or nothing.
std::optional<double> toNumber(const QString& text);

}  // namespace morlo::core
