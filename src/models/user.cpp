/*
 * Builds the stored document of a new account and reads the active flag back from one, with user
 * names reduced to one form so that a lookup through the same function finds them.
 */
#include "models/user.h"

#include "models/base.h"
#include "utils/clean_text.h"

namespace vantora::models {

QString normalized_username(const QString &username)
{
    return clean_text(username).toLower();
}

store::Document build_user_doc(const QString &username, const QString &password_hash,
                               const QString &full_name, const QString &role,
                               const QString &center_id, const QString &email,
                               const QStringList &permissions)
{
    store::Document doc = base_fields(center_id);
    doc.set(QStringLiteral("username"), normalized_username(username));
    doc.set(QStringLiteral("password_hash"), password_hash);
    doc.set(QStringLiteral("full_name"), clean_text(full_name));
    doc.set(QStringLiteral("role"), role);
    // Unlike the user name, the email keeps its letter case.
    doc.set(QStringLiteral("email"), clean_text(email));
    doc.set(QStringLiteral("permissions"), store::Array::from_strings(permissions));
    doc.set(QStringLiteral("is_active"), true);
    doc.set(QStringLiteral("last_login"), store::Null{});
    return doc;
}

bool is_active_account(const store::Document &user)
{
    // find gives a pointer, so a missing flag (null, active) stays distinct from a stored false
    // (inactive).
    const store::Value *active = user.find(QStringLiteral("is_active"));
    return !active || (active->type() == store::Value::Type::Bool && active->as_bool());
}

} // namespace vantora::models
