#pragma once

#include "store/database_error.h"

#include <QString>
#include <QStringList>

namespace vantora {

// Whether a unique index over this one field refused the write. The indexes carry the server's
// default names ("username_1"), which is how the refusal names them.
bool is_duplicate_key_on(const store::DatabaseError &error, const QString &field);
// The same for a compound unique index over these fields, in the index's order.
bool is_duplicate_key_on(const store::DatabaseError &error, const QStringList &fields);
// Whether a document with the same _id exists: for a write whose id was chosen before it, its
// own earlier try.
bool is_duplicate_id(const store::DatabaseError &error);

} // namespace vantora
