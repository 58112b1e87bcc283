/*
 * Converts marks between typed text and numbers, working in hundredths in both directions.
 */
#include "utils/score_text.h"

#include "utils/clean_text.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vantora {

std::optional<double> parse_score(const QString &text, double max)
{
    // Anchored, so "8,", ",5" and "-1" do not match. Four whole digits at most keep the sum below
    // within 999999.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"([0-9]{1,4})(?:[.,]([0-9]{1,2}))?"_s));
    const auto match = pattern.match(clean_text(text));
    if (!match.hasMatch())
        return std::nullopt;
    // Hundredths counted as whole numbers, so that "8,35" is exactly 835 / 100.
    const QString decimals = match.captured(2).leftJustified(2, u'0');
    // "8,5" captures "5", padded to "50": 8 * 100 + 50 = 850, giving 8.5.
    const int hundredths = match.captured(1).toInt() * 100 + decimals.toInt();
    const double score = hundredths / 100.0;
    if (score > max)
        return std::nullopt;
    return score;
}

QString format_score(double score)
{
    const double rounded = std::round(score * 100.0) / 100.0;
    QString text = QString::number(rounded, 'f', 2);
    // The loop stops at the point, which protects whole zeros: "10.00" becomes "10.", then "10".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

} // namespace vantora
