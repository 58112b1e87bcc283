#include "utils/duplicate_key.h"

using namespace Qt::StringLiterals;

namespace vantora {

bool is_duplicate_key_on(const store::DatabaseError &error, const QString &field)
{
    return error.kind() == store::DatabaseError::Kind::duplicate_key &&
           error.index_name() == field + u"_1"_s;
}

} // namespace vantora
