/*
 * Gives backups their view of the database: which collections there are, and which documents of
 * each belong to a center. Both count and read select through scope_filter, so the number counted
 * and the documents read follow one rule.
 */
#include "repositories/backup_repository.h"

#include "config/database.h"
#include "store/object_id.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Every collection the program writes, for a server that cannot list them (the in-memory server
// of the local run).
const QStringList KNOWN_COLLECTIONS = {
    u"assignments"_s,      u"audit_logs"_s,      u"bank_accounts"_s,  u"cash_entries"_s,
    u"cash_openings"_s,    u"centers"_s,         u"classes"_s,        u"counters"_s,
    u"enrollments"_s,      u"files"_s,           u"honors"_s,         u"leads"_s,
    u"learning_reviews"_s, u"lessons"_s,         u"login_attempts"_s, u"login_checks"_s,
    u"message_settings"_s, u"messages"_s,        u"outbox"_s,         u"pay_rates"_s,
    u"payslips"_s,         u"placement_tests"_s, u"receipts"_s,       u"settings"_s,
    u"staff_payslips"_s,   u"staff_records"_s,   u"students"_s,       u"submissions"_s,
    u"tuition_bills"_s,    u"users"_s,
};

} // namespace

QStringList BackupRepository::collection_names() const
{
    // The fixed list is used only when the server gives no list; an empty list from the server
    // stays empty. A new collection must be added to KNOWN_COLLECTIONS, or a backup from a server
    // that cannot list would miss it.
    QStringList names = get_database().collection_names().value_or(KNOWN_COLLECTIONS);
    // Runs after the fallback, so both lists are filtered alike.
    names.removeIf([](const QString &name) {
        return name.startsWith(u"system."_s) || name == INDEX_MARKS_COLLECTION;
    });
    return names;
}

store::Collection BackupRepository::collection(const QString &name) const
{
    return get_database().collection(name);
}

store::Document BackupRepository::scope_filter(const QString &collection, const QString &center_id)
{
    // An empty filter matches every document, so a caller that means one center must make sure its
    // id is not empty.
    if (center_id.isEmpty())
        return {};
    const store::Value id = store::ObjectId::from_hex(center_id);
    // A center's document carries the id as its own _id, while other documents point to it through
    // center_id. Filtering "centers" by center_id would lose the center itself.
    return {{collection == u"centers" ? u"_id"_s : u"center_id"_s, id}};
}

std::int64_t BackupRepository::count(const QString &collection, const QString &center_id) const
{
    // Agrees with what read gives only as long as nothing is written in between.
    return get_database().collection(collection).count(scope_filter(collection, center_id));
}

std::unique_ptr<store::JsonLineCursor> BackupRepository::read(const QString &collection,
                                                              const QString &center_id) const
{
    // The caller owns the cursor.
    return std::make_unique<store::JsonLineCursor>(get_database().collection(collection),
                                                   scope_filter(collection, center_id));
}

} // namespace vantora
