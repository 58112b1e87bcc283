#pragma once

#include "store/client.h"
#include "store/database.h"
#include "utils/result.h"

namespace vantora {

// What the user is told when the server cannot be reached, at start and during work.
inline const QString CONNECTION_FAILED_MESSAGE =
    QStringLiteral("Không thể kết nối cơ sở dữ liệu. Vui lòng kiểm tra kết nối Internet.");

// The process's one client, created on first use from the effective MONGODB_URI. A thread other
// than the application's (a background sender) gets a client of its own on its first use, which
// close_connection() on that thread forgets; it ends with the thread.
store::Client &get_client();
// The database named MONGODB_DATABASE on that client.
store::Database &get_database();
// Start-up check: one of four outcomes, in order of precedence.
Result check_connection();
// Forgets the client and the database handle together; a second call does nothing.
void close_connection();
// Whether the client exists now: created on first use, forgotten by close_connection.
bool is_connected();
// Creates the indexes the collections rely on; errors reach the caller.
void ensure_indexes();
// Where ensure_indexes remembers the indexes it made: about this database, not the centers'
// data, so a backup leaves it out (restored elsewhere, it would skip making them there).
inline const QString INDEX_MARKS_COLLECTION = QStringLiteral("schema_marks");

} // namespace vantora
