#pragma once

#include <QString>

#include <optional>
#include <vector>

// Marks of class work: at most two decimals, typed and shown with a decimal comma; the average
// on 10 and the homework done rate follow one rule each, here.
namespace vantora::marks {

inline constexpr int MAX_DECIMALS = 2;

// "8,5", "8.5", "10" or "7,25" from 0 to `max`, blanks around it ignored; a sign, a third
// decimal, thousands separators, letters or a blank text give nothing.
std::optional<double> parse(const QString &text, double max);
// "Điểm không hợp lệ (0 – 10)."
QString invalid_message(double max);
// "8,5", "10", "7,25": the stored number to its two decimals, trailing zeros dropped.
QString format(double score);

// How a student stands on one item; an empty status is "pending" (nothing stored yet).
struct Mark
{
    std::optional<double> score;
    std::optional<double> max_score; // none: the item is not marked
    double weight = 1;
    QString status;
};

// Whether the mark takes part in the average: weight above 0, a marked item, a score or
// "missing"; not excused.
bool counts(const Mark &mark);
// Sum of score / max × 10 × weight over the items of weight above 0 the student has a score
// for or is "missing" on (counted 0), divided by the sum of those weights, rounded half up to
// one decimal; none when nothing counts. Pending and excused items do not count.
std::optional<double> average(const std::vector<Mark> &marks);
// "8,3", or "—" when nothing counts.
QString format_average(const std::optional<double> &average);

struct DoneRate
{
    int done = 0;    // done or late
    int counted = 0; // the items due, excused ones left out
};

// The statuses of the items due in a period; excused ones are left out, pending ones count as
// not done.
DoneRate done_rate(const std::vector<QString> &statuses);
// "83%" (rounded half up), or "—" when nothing was due.
QString format_rate(const DoneRate &rate);

} // namespace vantora::marks
