#pragma once

#include "store/database_error.h"

#include <QString>

namespace vantora {

// Whether a unique index over this one field refused the write. The indexes carry the server's
// default names ("username_1"), which is how the refusal names them.
bool is_duplicate_key_on(const store::DatabaseError &error, const QString &field);

} // namespace vantora
