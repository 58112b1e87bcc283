#include "support/test_accounts.h"

#include "models/center.h"
#include "models/user.h"
#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "utils/security.h"

namespace vantora::testing {

QString insert_account(const QString &username, UserRole role, const QString &full_name,
                       const QString &center_id, const QStringList &permissions)
{
    static const QString hash = hash_password(ACCOUNT_PASSWORD);
    return UserRepository().insert(models::build_user_doc(
        username, hash, full_name, role_value(role), center_id, {}, permissions));
}

QString insert_center(const QString &name, const QString &code)
{
    return CenterRepository().insert(models::build_center_doc(name, code));
}

} // namespace vantora::testing
