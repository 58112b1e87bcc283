/*
 * Writes the audit trail and serves it back, page by page or exported to a workbook. Both ways of
 * recording end in _insert, which turns a failure into a log line so that the caller's action goes
 * on. Both filtered reads go through _query first, which decides whether the actor may read at all
 * and confines the result to the actor's center, so get_page and export_xlsx select by the same
 * conditions for the same filter.
 */
#include "services/audit_service.h"

#include "models/audit_log.h"
#include "models/base.h"
#include "store/date_time.h"
#include "utils/clean_text.h"
#include "utils/duplicate_key.h"
#include "utils/literal_pattern.h"
#include "utils/xlsx_writer.h"

#include <QFileInfo>

#include <QLoggingCategory>

#include <exception>

using namespace Qt::StringLiterals;

namespace vantora {

Q_LOGGING_CATEGORY(lcAuditService, "services.audit_service")

void AuditService::log(const QString &user_id, const QString &user_name, const QString &action,
                       const QString &module, const store::Document &data,
                       const QString &center_id) noexcept
{
    _insert(std::nullopt, user_id, user_name, action, module, data, center_id);
}

void AuditService::log_once(const store::ObjectId &record_id, const QString &user_id,
                            const QString &user_name, const QString &action, const QString &module,
                            const store::Document &data, const QString &center_id) noexcept
{
    _insert(record_id, user_id, user_name, action, module, data, center_id);
}

// An exception leaving a noexcept function ends the program, so the document is built inside the
// try as well, and the last handler takes whatever is not a std::exception.
void AuditService::_insert(const std::optional<store::ObjectId> &record_id, const QString &user_id,
                           const QString &user_name, const QString &action, const QString &module,
                           const store::Document &data, const QString &center_id) noexcept
{
    try {
        const store::Document record =
            models::build_audit_doc(user_id, user_name, action, module, data, center_id);
        repository_.insert(record_id ? models::with_id(*record_id, record) : record);
    } catch (const store::DatabaseError &error) {
        // Recorded already, by the first try of the same action.
        if (!is_duplicate_id(error))
            qCCritical(lcAuditService, "Failed to write audit log: %s", error.what());
    } catch (const std::exception &error) {
        qCCritical(lcAuditService, "Failed to write audit log: %s", error.what());
    } catch (...) {
        qCCritical(lcAuditService, "Failed to write audit log: %s", "unknown error");
    }
}

std::vector<store::Document> AuditService::get_logs(const QString &center_id,
                                                    std::int64_t limit) const
{
    return repository_.find_by_center(center_id, 0, limit);
}

QList<AuditModule> AuditService::modules()
{
    // AuthService records its entries under this same auth key; changing one without the other
    // would leave this choice finding none of the new entries.
    QList<AuditModule> found{{u"auth"_s, u"Đăng nhập"_s}};
    for (const MenuItem &item : MENU_ITEMS)
        if (item.key != u"dashboard")
            found << AuditModule{item.key, item.label};
    found << AuditModule{u"backup"_s, u"Sao lưu"_s};
    return found;
}

// Gives no value when the actor may not read the log. Callers must tell that apart from an empty
// document, which has no conditions and matches every record, as for a SUPER_ADMIN with no filter
// set.
std::optional<store::Document> AuditService::_query(const Actor &actor,
                                                    const AuditFilter &filter) const
{
    if (!actor.has_permission(u"audit"_s))
        return std::nullopt;
    store::Document query;
    if (actor.role != UserRole::SUPER_ADMIN) {
        // There is no center to confine the query to, so the actor is refused instead of getting a
        // query without that condition.
        if (actor.center_id.isEmpty())
            return std::nullopt;
        query.set(u"center_id"_s, models::to_object_id(actor.center_id));
    }
    if (filter.period)
        query.set(u"created_at"_s, filter.period->instant_filter());
    // Typed texts are matched literally, never read as patterns.
    const auto contains = [](const QString &typed) {
        return store::Document{{u"$regex"_s, case_insensitive_pattern(clean_text(typed))}};
    };
    // Tested after cleaning, just as the pattern is made, so a text that cleans to nothing adds no
    // condition.
    if (!clean_text(filter.user).isEmpty())
        query.set(u"user_name"_s, contains(filter.user));
    // Compared whole, unlike the two typed texts, because the value is a key and not a part of
    // one.
    if (!filter.module.isEmpty())
        query.set(u"module"_s, filter.module);
    if (!clean_text(filter.text).isEmpty())
        query.set(u"action"_s, contains(filter.text));
    return query;
}

ResultWith<AuditLogRepository::Page>
AuditService::get_page(const Actor &actor, const AuditFilter &filter, int page) const
{
    using R = ResultWith<AuditLogRepository::Page>;
    const std::optional<store::Document> query = _query(actor, filter);
    if (!query)
        return R::failure(u"Bạn không có quyền xem nhật ký hoạt động."_s);
    // Page 3 skips 200 records and reads up to 100; page 0 or a negative one is taken as page 1
    // and skips none.
    return R::success(
        {}, repository_.find_newest_page(*query, (std::max(page, 1) - 1) * PAGE_SIZE, PAGE_SIZE));
}

// The four cells follow the order of the headings in export_xlsx and must change together with
// them. A record without a usable created_at keeps its row, with an empty first cell.
QStringList AuditService::row(const store::Document &record)
{
    const auto at = record.get(u"created_at"_s).as_datetime();
    return {at ? at->to_qdatetime().toLocalTime().toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString(),
            record.text(u"user_name"_s), record.text(u"action"_s), record.text(u"module"_s)};
}

ResultWith<std::int64_t> AuditService::export_xlsx(const Actor &actor, const AuditFilter &filter,
                                                   const QString &path) const
{
    using R = ResultWith<std::int64_t>;
    const std::optional<store::Document> query = _query(actor, filter);
    if (!query)
        return R::failure(u"Bạn không có quyền xem nhật ký hoạt động."_s);
    const QString file_name = QFileInfo(path).fileName();
    XlsxWriter writer(path, u"Nhật ký hoạt động"_s);
    writer.write_header({u"Thời gian"_s, u"Người thực hiện"_s, u"Hoạt động"_s, u"Chức năng"_s},
                        {20, 28, 70, 14});
    constexpr std::int64_t BATCH = 1000;
    std::int64_t count = 0;
    for (;;) {
        // The running count is also the offset of the next read. With 2500 matches the reads bring
        // 1000, 1000 and 500, and the short one ends the loop; with exactly 2000 a third, empty
        // read ends it.
        const std::vector<store::Document> records = repository_.find_newest(*query, count, BATCH);
        for (const store::Document &record : records)
            writer.write_row(row(record));
        count += std::int64_t(records.size());
        if (std::int64_t(records.size()) < BATCH)
            break;
    }
    // The row writes are not checked one by one; the result of close() decides whether the count
    // is reported as a success.
    if (!writer.close())
        return R::failure(u"Không ghi được file %1."_s.arg(file_name));
    return R::success(u"Đã xuất %1 dòng nhật ký ra file %2."_s.arg(count).arg(file_name), count);
}

} // namespace vantora
