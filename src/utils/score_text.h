#pragma once

#include <QString>

#include <optional>

namespace vantora {

// A mark as staff type it: "8,5" or "8.5", digits with at most two decimals, from 0 to max;
// nothing for anything else.
std::optional<double> parse_score(const QString &text, double max);
// With the decimal comma and no trailing zeros: 8.5 -> "8,5", 10 -> "10".
QString format_score(double score);

} // namespace vantora
