#pragma once

#include <QString>
#include <QTextStream>

#include <optional>

namespace vantora {

// `vantora --unlock-login NAME` lifts the lock that failed logins put on a name, for when no
// administrator can log in to do it (a locked system administrator). It asks for the connection
// string and goes on only when that is the one configured (environment or .env), so it needs the
// deployment's own database access, not just a seat at a computer; the unlock is audited.

// The name after --unlock-login, empty when the option has none; nothing without the option.
std::optional<QString> unlock_login_option(int argc, char **argv);

// Runs the command after the configuration is read; the exit status.
int run_unlock_login(const QString &name, QTextStream &in, QTextStream &out);

} // namespace vantora
