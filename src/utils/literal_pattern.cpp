#include "utils/literal_pattern.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The Vietnamese letters that carry marks, grouped by the bare letter typed for them.
const QStringList MARKED_FAMILIES = {
    u"aàảãáạăằẳẵắặâầẩẫấậ"_s, u"dđ"_s,           u"eèẻẽéẹêềểễếệ"_s, u"iìỉĩíị"_s,
    u"oòỏõóọôồổỗốộơờởỡớợ"_s, u"uùủũúụưừửữứự"_s, u"yỳỷỹýỵ"_s,
};

// The lower-case letters a typed lower-case letter stands for: a bare vowel or "d" all its
// marked forms; a letter with a mark the forms that have that mark too ("â": â ầ ẩ ẫ ấ ậ).
QString letters_matched(QChar typed)
{
    // "đ" is a letter of its own, not "d" with a mark: only a bare "d" stands for more.
    if (typed == u'đ')
        return QString(typed);
    const QString typed_marks = QString(typed).normalized(QString::NormalizationForm_D).mid(1);
    for (const QString &family : MARKED_FAMILIES) {
        if (!family.contains(typed))
            continue;
        QString matched;
        for (const QChar letter : family) {
            const QString marks = QString(letter).normalized(QString::NormalizationForm_D).mid(1);
            const bool keeps_marks = std::all_of(typed_marks.cbegin(), typed_marks.cend(),
                                                 [&](QChar mark) { return marks.contains(mark); });
            if (keeps_marks)
                matched += letter;
        }
        return matched;
    }
    return QString(typed);
}

} // namespace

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
    const QString composed = text.normalized(QString::NormalizationForm_C);
    pattern.reserve(composed.size() * 8);
    for (const QChar c : composed) {
        const QChar lower = c.toLower();
        if (lower == c.toUpper()) {
            pattern += literal_pattern(QString(c));
            continue;
        }
        const QString letters = letters_matched(lower);
        pattern += QLatin1Char('[') + letters + letters.toUpper() + QLatin1Char(']');
    }
    return pattern;
}

std::optional<QString> phone_digits_pattern(const QString &text)
{
    static const QString SEPARATORS = u" .-()+"_s;
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (!SEPARATORS.contains(c) && !c.isSpace())
            return std::nullopt;
    }
    if (digits.isEmpty())
        return std::nullopt;
    QString pattern;
    for (const QChar digit : digits) {
        if (!pattern.isEmpty())
            pattern += u"[^0-9]*"_s;
        pattern += digit;
    }
    return pattern;
}

std::optional<QString> whole_phone_pattern(const QString &text)
{
    const auto digits = phone_digits_pattern(text);
    if (!digits)
        return std::nullopt;
    return u"^[^0-9]*"_s + *digits + u"[^0-9]*$"_s;
}

} // namespace vantora
