#pragma once

#include <QString>

namespace vantora::store {

// The database named in the path of a standard MongoDB connection string; empty when the text
// does not parse or names none.
QString database_in_uri(const QString &uri);

} // namespace vantora::store
