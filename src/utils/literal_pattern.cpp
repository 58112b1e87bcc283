#include "utils/literal_pattern.h"

namespace vantora {

QString literal_pattern(const QString &text)
{
    static const QString METACHARACTERS = QStringLiteral("\\^$.|?*+()[]{}-#/");
    QString pattern;
    pattern.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            pattern += QStringLiteral("\\x{%1}").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (METACHARACTERS.contains(c))
            pattern += QLatin1Char('\\') + c;
        else
            pattern += c;
    }
    return pattern;
}

QString case_insensitive_pattern(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() * 4);
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        if (lower != upper)
            pattern += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            pattern += literal_pattern(QString(c));
    }
    return pattern;
}

} // namespace vantora
