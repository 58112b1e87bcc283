#pragma once

#include "store/document.h"

#include <QString>
#include <QStringList>

namespace vantora::models {

// User names are stored and looked up trimmed and in lower case.
QString normalized_username(const QString &username);

store::Document build_user_doc(const QString &username, const QString &password_hash,
                               const QString &full_name, const QString &role,
                               const QString &center_id = {}, const QString &email = {},
                               const QStringList &permissions = {});

// Only the value true, or no flag at all, makes an account active: a stored text such as "no"
// or a number does not.
bool is_active_account(const store::Document &user);

} // namespace vantora::models
