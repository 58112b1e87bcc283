#pragma once

#include "utils/constants.h"

#include <QString>
#include <QStringList>

namespace vantora::testing {

// Password of every account inserted here; its bcrypt hash is computed once per test program.
inline const QString ACCOUNT_PASSWORD = QStringLiteral("Secret@123");

// Inserts an active account with ACCOUNT_PASSWORD into the current database; returns its id.
QString insert_account(const QString &username, UserRole role, const QString &full_name = {},
                       const QString &center_id = {}, const QStringList &permissions = {});
// Inserts a center with the given name and code; returns its id.
QString insert_center(const QString &name, const QString &code);

} // namespace vantora::testing
