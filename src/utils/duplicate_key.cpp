/*
 * Recognises which unique index refused a write by comparing the error's index name with one built
 * from the field names.
 */
#include "utils/duplicate_key.h"

using namespace Qt::StringLiterals;

namespace vantora {

bool is_duplicate_key_on(const store::DatabaseError &error, const QString &field)
{
    return is_duplicate_key_on(error, QStringList{field});
}

bool is_duplicate_key_on(const store::DatabaseError &error, const QStringList &fields)
{
    // Fields "a" and "b" give "a_1_b_1"; a different order names another index.
    return error.kind() == store::DatabaseError::Kind::duplicate_key &&
           error.index_name() == fields.join(u"_1_"_s) + u"_1"_s;
}

bool is_duplicate_id(const store::DatabaseError &error)
{
    return error.kind() == store::DatabaseError::Kind::duplicate_key &&
           error.index_name() == u"_id_"_s;
}

} // namespace vantora
