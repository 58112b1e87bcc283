#pragma once

#include <QColor>
#include <QString>

#include <ostream>

// Lets GoogleTest print Qt texts (and lists of them) readably in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QColor &colour, std::ostream *os)
{
    *os << colour.name(QColor::HexArgb).toStdString();
}
