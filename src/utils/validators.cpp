/*
 * Checks form input and returns either nothing or a Vietnamese message for the user. The patterns
 * are compiled once and anchored, so the whole text has to match, not just a part of it. Cleaned
 * copies serve the test only; the caller's text stays as it was typed.
 */
#include "utils/validators.h"

#include "utils/clean_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr qsizetype MIN_PASSWORD_LENGTH = 6;
constexpr qsizetype MIN_USERNAME_LENGTH = 3;

qsizetype code_point_count(const QString &text)
{
    // A character outside the basic plane, such as an emoji, counts once here but twice in
    // QString::size().
    return text.toUcs4().size();
}

} // namespace

std::optional<QString> validate_required(const QString &value, const QString &field_name)
{
    if (clean_text(value).isEmpty())
        return u"%1 không được để trống."_s.arg(field_name);
    return std::nullopt;
}

std::optional<QString> validate_email(const QString &email)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}"_s));
    // Only a truly empty text passes as absent; a lone space goes on to the pattern and is
    // refused.
    if (email.isEmpty())
        return std::nullopt;
    if (!pattern.match(clean_text(email)).hasMatch())
        return u"Email không hợp lệ."_s;
    return std::nullopt;
}

std::optional<QString> validate_phone(const QString &phone)
{
    // Unicode properties make \s match every white space character, not only ASCII ones.
    static const QRegularExpression separators(u"[\\s\\-().]"_s,
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"(0|\\+84)[0-9]{9,10}"_s));
    if (phone.isEmpty())
        return std::nullopt;
    QString cleaned = phone;
    cleaned.remove(separators);
    // "090 123-4567" becomes "0901234567", a 0 followed by nine digits, and passes.
    if (!pattern.match(cleaned).hasMatch())
        return u"Số điện thoại không hợp lệ."_s;
    return std::nullopt;
}

std::optional<QString> validate_password(const QString &password)
{
    if (code_point_count(password) < MIN_PASSWORD_LENGTH)
        return u"Mật khẩu phải có ít nhất 6 ký tự."_s;
    return std::nullopt;
}

std::optional<QString> validate_username(const QString &username)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[a-zA-Z0-9_.]+"_s));
    const QString trimmed = clean_text(username);
    // Length is tested before the character set, so "a!" gets the message about length.
    if (code_point_count(trimmed) < MIN_USERNAME_LENGTH)
        return u"Tên đăng nhập phải có ít nhất 3 ký tự."_s;
    if (!pattern.match(trimmed).hasMatch())
        return u"Tên đăng nhập chỉ được chứa chữ, số, dấu _ và dấu ."_s;
    return std::nullopt;
}

} // namespace vantora
