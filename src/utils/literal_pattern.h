#pragma once

#include <QString>

#include <optional>

namespace vantora {

// A regular expression that matches the text literally: every pattern metacharacter is
// escaped, and control characters are written as \x{..} escapes, which both PCRE and other
// common engines read the same way (unlike QRegularExpression::escape's "\0").
QString literal_pattern(const QString &text);
// The text as staff type a search: either case of every letter, and a Vietnamese vowel or "d"
// typed without a mark matches it with any ("binh" finds "Bình", "duc" finds "Đức"), while a
// mark typed is kept ("bính" does not find "Bình"). Each letter becomes a class of what it
// matches ("[bB][iìỉĩíịIÌỈĨÍỊ]..."), because the regex option "i" of some servers folds ASCII
// letters only. The text is composed (NFC) first, as stored texts are.
QString case_insensitive_pattern(const QString &text);
// For a search made of digits and the usual separators (at least one digit, no letters): the
// digits in order with any separators between them, so "0912345678" finds "0912 345 678" and
// "0912.345.678" finds "0912345678". Nothing for any other text.
std::optional<QString> phone_digits_pattern(const QString &text);
// The same for a whole stored number: those digits and no others, separators anywhere.
std::optional<QString> whole_phone_pattern(const QString &text);

} // namespace vantora
