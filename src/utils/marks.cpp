/*
 * Turns typed marks into numbers and back, and works out two figures: a weighted average on 10 and
 * a rate of homework done. Parsing and printing go through whole hundredths, so neither the limit
 * check nor the text depends on binary fractions. average() lets counts() decide which items take
 * part, and its result is meant for format_average(); done_rate() feeds format_rate() in the same
 * way. Nothing is kept between calls.
 */
#include "utils/marks.h"

#include "utils/study_constants.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vantora::marks {

namespace {

// Marks are compared and printed in hundredths, so that 8.5 typed is 8.5 stored and shown.
long long hundredths(double value)
{
    return std::llround(value * 100.0);
}

// Half up, with room for the binary error of a true half such as 7.25 computed as 7.2499…
double round_half_up(double value, int decimals)
{
    // The small term is added after scaling: 7.25 to one decimal may arrive as 72.4999999999, and
    // plain half up would give 7.2 instead of 7.3.
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5 + 1e-9) / scale;
}

} // namespace

std::optional<double> parse(const QString &text, double max)
{
    static const QRegularExpression accepted(u"^([0-9]{1,4})(?:[.,]([0-9]{1,2}))?$"_s);
    const auto match = accepted.match(text.trimmed());
    if (!match.hasMatch() || max < 0)
        return std::nullopt;
    // Padding on the right gives the decimals their place value: "8,5" becomes "50" and 850 in
    // all, not 805. A whole number captures nothing here and gets "00".
    const QString decimals = match.captured(2).leftJustified(MAX_DECIMALS, u'0');
    const long long value = match.captured(1).toLongLong() * 100 + decimals.toLongLong();
    if (value > hundredths(max))
        return std::nullopt;
    return static_cast<double>(value) / 100.0;
}

QString invalid_message(double max)
{
    return u"Điểm không hợp lệ (0 – %1)."_s.arg(format(max));
}

QString format(double score)
{
    const long long value = hundredths(score);
    // The sign is handled apart from the digits, because -50 / 100 is 0 and -0.5 would lose its
    // minus.
    const long long whole = std::llabs(value) / 100;
    const long long part = std::llabs(value) % 100;
    QString text = (value < 0 ? u"-"_s : QString()) + QString::number(whole);
    if (part != 0) {
        // Padding on the left keeps 8.05 as "8,05" rather than "8,5"; 50 hundredths then shrink to
        // "5".
        QString decimals = QString::number(part).rightJustified(MAX_DECIMALS, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u',' + decimals;
    }
    return text;
}

bool counts(const Mark &mark)
{
    // Written as negated comparisons so that a NaN weight or maximum is refused too. average()
    // relies on this for its divisions.
    if (!(mark.weight > 0) || !mark.max_score || !(*mark.max_score > 0))
        return false;
    if (mark.status == SUBMISSION_EXCUSED)
        return false;
    // A missing item passes even without a score, so average() has to look at the status before it
    // reads the score.
    return mark.status == SUBMISSION_MISSING || mark.score.has_value();
}

std::optional<double> average(const std::vector<Mark> &marks)
{
    double points = 0;
    double weights = 0;
    for (const Mark &mark : marks) {
        if (!counts(mark))
            continue;
        // A missing item counts 0.
        if (mark.status != SUBMISSION_MISSING)
            points += *mark.score / *mark.max_score * 10.0 * mark.weight;
        weights += mark.weight;
    }
    if (weights <= 0)
        return std::nullopt;
    return round_half_up(points / weights, 1);
}

QString format_average(const std::optional<double> &average)
{
    if (!average)
        return u"—"_s;
    // One decimal always, as report cards print them: "8,0".
    const long long tenths = std::llround(*average * 10.0);
    return u"%1,%2"_s.arg(tenths / 10).arg(tenths % 10);
}

DoneRate done_rate(const std::vector<QString> &statuses)
{
    DoneRate rate;
    for (const QString &status : statuses) {
        if (status == SUBMISSION_EXCUSED)
            continue;
        ++rate.counted;
        if (status == SUBMISSION_DONE || status == SUBMISSION_LATE)
            ++rate.done;
    }
    return rate;
}

QString format_rate(const DoneRate &rate)
{
    if (rate.counted == 0)
        return u"—"_s;
    // 100.0 makes the division a floating one: 1 of 8 is 12.5 and shows as 13%.
    return u"%1%"_s.arg(static_cast<long long>(round_half_up(100.0 * rate.done / rate.counted, 0)));
}

} // namespace vantora::marks
