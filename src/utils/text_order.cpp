#include "utils/text_order.h"

#include "utils/clean_text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString ALPHABET = u"aăâbcdđeêfghijklmnoôơpqrstuưvwxyz"_s;
// Huyền, hỏi, ngã, sắc, nặng: the dictionaries' order after the bare letter.
const QString TONES = u"\u0300\u0309\u0303\u0301\u0323"_s;
// Below every other key character, so that a shorter text sorts first.
constexpr char16_t PART_END = u' ';
constexpr char16_t WORD_BREAK = u'!';
constexpr char16_t NUMBER = u'#';

struct Keys
{
    QString letters;
    QString tones;
};

// The letter of the alphabet and the tone of one composed, lower-case character.
std::pair<qsizetype, int> letter_and_tone(QChar c)
{
    if (const qsizetype plain = ALPHABET.indexOf(c); plain >= 0)
        return {plain, 0};
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    QString shaped = decomposed.left(1);
    int tone = 0;
    for (const QChar mark : decomposed.mid(1)) {
        if (const qsizetype t = TONES.indexOf(mark); t >= 0)
            tone = int(t) + 1;
        else
            shaped += mark;
    }
    return {ALPHABET.indexOf(shaped.normalized(QString::NormalizationForm_C)), tone};
}

Keys keys_of(const QString &text)
{
    Keys keys;
    const QString lower = clean_text(text).toLower();
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower[i];
        if (c >= u'0' && c <= u'9') {
            // A number by its value: its count of digits first, then the digits.
            qsizetype end = i;
            while (end < lower.size() && lower[end] >= u'0' && lower[end] <= u'9')
                ++end;
            qsizetype first = i;
            while (first + 1 < end && lower[first] == u'0')
                ++first;
            keys.letters += QChar(NUMBER) + u"%1"_s.arg(end - first, 2, 10, QLatin1Char('0')) +
                            lower.mid(first, end - first);
            i = end - 1;
            continue;
        }
        if (c.isSpace() || c.isPunct() || c.isSymbol()) {
            if (!keys.letters.isEmpty() && !keys.letters.endsWith(QChar(WORD_BREAK)))
                keys.letters += QChar(WORD_BREAK);
            continue;
        }
        const auto [letter, tone] = letter_and_tone(c);
        if (letter >= 0) {
            keys.letters += QChar(char16_t(u'A' + letter));
            keys.tones += QChar(char16_t(u'0' + tone));
        } else {
            // Letters of other scripts after the Vietnamese ones, by code point.
            keys.letters += u"~%1"_s.arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        }
    }
    if (keys.letters.endsWith(QChar(WORD_BREAK)))
        keys.letters.chop(1);
    return keys;
}

} // namespace

QString text_sort_key(const QString &text)
{
    const Keys keys = keys_of(text);
    return keys.letters + QChar(PART_END) + keys.tones;
}

QString person_sort_key(const QString &full_name)
{
    QStringList words = clean_text(full_name).simplified().split(u' ', Qt::SkipEmptyParts);
    const QString given = words.isEmpty() ? QString() : words.takeLast();
    const Keys first = keys_of(given);
    const Keys rest = keys_of(words.join(u' '));
    return first.letters + QChar(PART_END) + rest.letters + QChar(PART_END) + first.tones +
           QChar(PART_END) + rest.tones;
}

bool person_name_less(const QString &a, const QString &b)
{
    return person_sort_key(a) < person_sort_key(b);
}

bool text_less(const QString &a, const QString &b)
{
    return text_sort_key(a) < text_sort_key(b);
}

} // namespace vantora
