#pragma once

#include <QString>

namespace vantora {

// A regular expression that matches the text literally: every pattern metacharacter is
// escaped, and control characters are written as \x{..} escapes, which both PCRE and other
// common engines read the same way (unlike QRegularExpression::escape's "\0").
QString literal_pattern(const QString &text);
// The same, matching either case of every letter: each letter becomes a class of its two cases
// ("[bB][ìÌ][nN][hH]"), because the regex option "i" of some servers folds ASCII letters only.
QString case_insensitive_pattern(const QString &text);

} // namespace vantora
