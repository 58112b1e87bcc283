/*
 * Turns the text of an .env file into an ordered list of names and values, in one forward pass.
 * The parser walks the text with a cursor, cuts out one name and value per step, and passes
 * unquoted and double-quoted values through reference expansion. Each accepted value is remembered
 * at once, so later lines can refer to it while earlier ones cannot. A malformed or oversized
 * entry is dropped and the pass goes on. Reading from disk is the same parse with the process
 * environment consulted first for references.
 */
#include "config/env_file.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcEnvFile, "config.env_file")

namespace vantora {

namespace {

// Values that expand each other (A=${A}${A} on line after line) would otherwise double until
// memory runs out.
constexpr qsizetype MAX_EXPANDED_LENGTH = 64 * 1024;

bool valid_name(const QString &name)
{
    // Anchored so that the whole name must match; otherwise "MY KEY" would pass on the strength of
    // "MY".
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[A-Za-z_][A-Za-z0-9_.]*"_s));
    return pattern.match(name).hasMatch();
}

// The text with its references replaced; nullopt when the result grows past the limit.
std::optional<QString> expand(const QString &text, const EnvFile::Lookup &lookup)
{
    static const QRegularExpression reference(u"\\$\\{([A-Za-z_][A-Za-z0-9_]*)(?::-([^}]*))?\\}"_s);
    QString out;
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        bool found = false;
        const QString value = lookup(m.captured(1), &found);
        // A name that is set but empty counts as unset here: ${X:-5} gives 5 in both cases, and
        // ${X} gives nothing. The inserted text is not scanned again, so a ${...} inside it stays
        // literal.
        out += (found && !value.isEmpty()) ? value : m.captured(2);
        last = m.capturedEnd();
        // Checked after each reference, so growth stops at the first one that crosses the limit:
        // with 40000 characters in A, ${A}${A} fails at 80000 against 65536.
        if (out.size() > MAX_EXPANDED_LENGTH)
            return std::nullopt;
    }
    out += text.mid(last);
    if (out.size() > MAX_EXPANDED_LENGTH)
        return std::nullopt;
    return out;
}

QString unescape_double_quoted(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'"':
        case u'\\':
        case u'\'':
        case u'$':
            out += next;
            break;
        default:
            // An unknown escape keeps its backslash, so \d stays \d.
            out += c;
            out += next;
        }
    }
    return out;
}

// Finds the closing quote of a value starting at `open`, honouring backslash escapes for ".
qsizetype closing_quote(const QString &text, qsizetype open)
{
    const QChar quote = text[open];
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (quote == u'"' && text[i] == u'\\') {
            ++i;
            continue;
        }
        if (text[i] == quote)
            return i;
    }
    return -1;
}

} // namespace

EnvFile::Entries EnvFile::parse(const QByteArray &content, const Lookup &outer)
{
    Entries entries;
    QHash<QString, QString> seen;
    QHash<QString, qsizetype> position; // of each name in `entries`
    // Captures `seen` by reference, so each value sees exactly the entries stored before it.
    // `outer` wins whenever it reports the name as found, even with an empty value.
    const Lookup lookup = [&](const QString &name, bool *found) {
        if (outer) {
            const QString value = outer(name, found);
            if (*found)
                return value;
        }
        *found = seen.contains(name);
        return seen.value(name);
    };

    // Quoted values may span lines, so the parser walks the whole text with a cursor.
    const QString text = QString::fromUtf8(content).replace(u"\r\n"_s, u"\n"_s);
    // The last line may lack a newline; the text's size then stands in for its end, and the cursor
    // moves past it and ends the loop.
    const auto line_end = [&](qsizetype from) {
        const qsizetype eol = text.indexOf(u'\n', from);
        return eol < 0 ? text.size() : eol;
    };
    const auto skip_blanks = [&](qsizetype from) {
        while (from < text.size() && (text[from] == u' ' || text[from] == u'\t'))
            ++from;
        return from;
    };

    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype eol = line_end(pos);
        qsizetype next = eol + 1;
        qsizetype cur = skip_blanks(pos);
        if (QStringView(text).mid(cur, 7) == u"export "_s ||
            QStringView(text).mid(cur, 7) == u"export\t"_s)
            cur = skip_blanks(cur + 7);
        // Searched within the line only: many lines without '=' must not each scan the rest.
        const qsizetype eq_in_line = QStringView(text).mid(cur, eol - cur).indexOf(u'=');
        const qsizetype eq = eq_in_line < 0 ? -1 : cur + eq_in_line;
        // The end-of-line test comes first because on a blank last line `cur` equals the text's
        // size and there is no character to read.
        if (cur >= eol || text[cur] == u'#' || eq < 0) {
            pos = next;
            continue;
        }
        const QString name = text.mid(cur, eq - cur).trimmed();
        const qsizetype value_start = skip_blanks(eq + 1);
        std::optional<QString> value;
        if (value_start < eol && (text[value_start] == u'"' || text[value_start] == u'\'')) {
            const qsizetype close = closing_quote(text, value_start);
            if (close < 0) {
                pos = next; // unterminated quote: the line is skipped
                continue;
            }
            const QString inner = text.mid(value_start + 1, close - value_start - 1);
            value = text[value_start] == u'"' ? expand(unescape_double_quoted(inner), lookup)
                                              : std::optional<QString>(inner);
            // Continues after the line holding the closing quote, which may lie below the first;
            // whatever follows the quote on that line is ignored.
            next = line_end(close) + 1;
        } else {
            // A # needs a blank before it to start a comment: x#1 is kept whole, x #1 gives x. The
            // cut comes before expansion, so a # brought in by a reference survives.
            static const QRegularExpression comment(u"[ \\t]#"_s);
            QString raw = text.mid(value_start, eol - value_start);
            if (const qsizetype at = raw.indexOf(comment); at >= 0)
                raw = raw.left(at);
            value = expand(raw.trimmed(), lookup);
        }
        // Tested only now, when `next` already lies past a multi-line quoted value; skipping
        // earlier would parse the rest of that value as entries.
        if (!valid_name(name)) {
            pos = next;
            continue;
        }
        if (!value) {
            qCWarning(lcEnvFile).noquote()
                << u"Ignoring %1: its value expands to more than %2 characters"_s.arg(name).arg(
                       MAX_EXPANDED_LENGTH);
            // An earlier value of the same name, if any, stays in force.
            pos = next;
            continue;
        }
        // As in every common reader, a key given twice keeps its last value.
        if (const auto earlier = position.constFind(name); earlier != position.cend()) {
            // Entries are only ever appended, so the stored index stays valid. A=1, B=2, A=3 gives
            // A=3, B=2.
            entries[*earlier].second = *value;
        } else {
            position.insert(name, entries.size());
            entries.append({name, *value});
        }
        // Stored after expansion, so a name can build on its own earlier value: A=1 then A=${A}2
        // gives 12 when `outer` has no A.
        seen.insert(name, *value);
        pos = next;
    }
    return entries;
}

EnvFile::Entries EnvFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The environment affects references only: an entry keeps the file's value even when a
    // variable of that name is set.
    return parse(file.readAll(), [](const QString &name, bool *found) {
        *found = qEnvironmentVariableIsSet(name.toUtf8().constData());
        return *found ? qEnvironmentVariable(name.toUtf8().constData()) : QString();
    });
}

} // namespace vantora
