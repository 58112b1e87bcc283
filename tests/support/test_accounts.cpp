/*
 * Stores accounts and centers by handing the model builders' documents to the repositories.
 */
#include "support/test_accounts.h"

#include "models/center.h"
#include "models/user.h"
#include "repositories/center_repository.h"
#include "repositories/user_repository.h"

namespace vantora::testing {

QString insert_account(const QString &username, UserRole role, const QString &full_name,
                       const QString &center_id, const QStringList &permissions)
{
    // The builder takes the role as text, hence role_value(); the ready-made hash goes in as it
    // is, without hashing here.
    return UserRepository().insert(models::build_user_doc(
        username, TEST_PASSWORD_HASH, full_name, role_value(role), center_id, {}, permissions));
}

QString insert_center(const QString &name, const QString &code)
{
    return CenterRepository().insert(models::build_center_doc(name, code));
}

} // namespace vantora::testing
