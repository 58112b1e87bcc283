#pragma once

#include "utils/constants.h"

#include <QString>
#include <QStringList>

namespace vantora::testing {

// Password of every account that tests store directly, and its bcrypt hash at the lowest cost:
// logins verify it for real without the cost-12 wait.
inline const QString TEST_PASSWORD = QStringLiteral("Secret@123");
inline const QString TEST_PASSWORD_HASH =
    QStringLiteral("$2b$04$uxMkWNE0uNThXt2WLPjIAuqB1P0sA3hDwMRUrFtoJRIAp/e0gBW0y");

// Inserts an active account with TEST_PASSWORD into the current database; returns its id.
QString insert_account(const QString &username, UserRole role, const QString &full_name = {},
                       const QString &center_id = {}, const QStringList &permissions = {});
// Inserts a center with the given name and code; returns its id.
QString insert_center(const QString &name, const QString &code);

} // namespace vantora::testing
