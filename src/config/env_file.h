#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace vantora {

// Reader for the usual .env format: NAME=value lines, an optional "export " prefix, # comments,
// single-quoted (literal) and double-quoted (escapes, expansion) values, ${NAME} expansion.
class EnvFile
{
public:
    using Entries = QList<QPair<QString, QString>>;
    using Lookup = std::function<QString(const QString &name, bool *found)>;

    // One entry per name, in the order names first appear, with the name's last value; ${NAME}
    // is looked up first through `outer`, then among the entries read so far; unknown names
    // expand to nothing. Malformed lines are skipped, and so, with a warning, is a value that
    // expands to more than 64 KiB.
    static Entries parse(const QByteArray &content, const Lookup &outer = {});
    // Parses the file (missing: no entries) with the process environment as `outer`.
    static Entries read(const QString &path);
};

} // namespace vantora
