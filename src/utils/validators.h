#pragma once

#include <QString>

#include <optional>

namespace vantora {

// Each validator returns nothing for acceptable input, otherwise the one message to show.
// Trimming removes Unicode white space; letters and digits in the patterns are ASCII only.

// A null text counts as absent.
std::optional<QString> validate_required(const QString &value, const QString &field_name);
// An empty address passes: e-mail is optional everywhere.
std::optional<QString> validate_email(const QString &email);
// An empty number passes; separators are ignored for the test only.
std::optional<QString> validate_phone(const QString &phone);
// Counted in code points, untrimmed.
std::optional<QString> validate_password(const QString &password);
std::optional<QString> validate_username(const QString &username);

} // namespace vantora
