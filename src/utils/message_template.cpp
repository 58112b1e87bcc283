/*
 * Checks and fills texts that hold places in braces, against one fixed list of names. check() and
 * fill() find places with the same pattern, so they agree on what a place is. fill() does not need
 * check() to have passed: a place with an unknown name stays in the text as written.
 */
#include "utils/message_template.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora::message_template {

namespace {

const QRegularExpression &place_pattern()
{
    // Neither brace may occur inside a place, so "{{lop}}" holds the place "{lop}" between two
    // plain braces, and a lone "{" is ordinary text.
    static const QRegularExpression pattern(u"\\{([^{}]*)\\}"_s);
    return pattern;
}

} // namespace

const QStringList &placeholders()
{
    static const QStringList names = {u"ten_hoc_sinh"_s, u"lop"_s,  u"thang"_s,        u"so_tien"_s,
                                      u"han_nop"_s,      u"ngay"_s, u"ten_trung_tam"_s};
    return names;
}

Result check(const QString &text)
{
    QStringList unknown;
    for (const QRegularExpressionMatch &match : place_pattern().globalMatch(text))
        if (!placeholders().contains(match.captured(1)) && !unknown.contains(match.captured(0)))
            unknown << match.captured(0);
    // Both texts go into one arg call, so a "%2" inside an unknown place is not taken for the
    // second marker.
    if (!unknown.isEmpty())
        return Result::failure(u"Mẫu tin nhắn có chỗ điền không hợp lệ: %1. Chỉ dùng: %2."_s.arg(
            unknown.join(u", "_s), u"{"_s + placeholders().join(u"}, {"_s) + u"}"_s));
    return Result::success();
}

QString fill(const QString &text, const QHash<QString, QString> &values)
{
    QString filled;
    qsizetype from = 0;
    // One pass, so that a value holding "{lop}" is never filled again.
    for (const QRegularExpressionMatch &match : place_pattern().globalMatch(text)) {
        filled += text.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        filled += placeholders().contains(name) ? values.value(name) : match.captured(0);
        from = match.capturedEnd();
    }
    return filled + text.mid(from);
}

} // namespace vantora::message_template
