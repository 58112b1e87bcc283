/*
 * Keeps the category lists of the cash book and builds its entries. A drawer count entry is an
 * ordinary entry from build_cash_entry_doc with its own id and count key added, so both kinds
 * share the same fields and status.
 */
#include "models/cash_entry.h"

#include "models/base.h"
#include "store/date.h"
#include "store/object_id.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

const QStringList &manual_categories(const QString &kind)
{
    static const QStringList income{u"Bán giáo trình"_s, u"Thu khác"_s};
    static const QStringList expense{u"Thuê mặt bằng"_s, u"Điện nước"_s, u"Marketing"_s,
                                     u"Tài liệu, giáo trình"_s, u"Chi khác"_s};
    // The lists are returned by reference, so even the empty one for an unknown kind is static and
    // outlives the call.
    static const QStringList none;
    if (kind == CASH_INCOME)
        return income;
    if (kind == CASH_EXPENSE)
        return expense;
    return none;
}

const QStringList &all_categories(const QString &kind)
{
    // Built once, on the first call, from manual_categories: a category added there also appears
    // here, between the automatic ones and the drawer count.
    static const QStringList income = QStringList{TUITION_CATEGORY} +
                                      manual_categories(CASH_INCOME) +
                                      QStringList{DRAWER_COUNT_CATEGORY};
    static const QStringList expense = QStringList{TEACHER_PAY_CATEGORY, STAFF_PAY_CATEGORY} +
                                       manual_categories(CASH_EXPENSE) +
                                       QStringList{DRAWER_COUNT_CATEGORY};
    static const QStringList none;
    if (kind == CASH_INCOME)
        return income;
    if (kind == CASH_EXPENSE)
        return expense;
    return none;
}

store::Document build_cash_entry_doc(const QString &center_id, const CashEntryData &data,
                                     const QString &created_by, const QDateTime &at)
{
    store::Document doc = base_fields(center_id, at);
    doc.set(u"kind"_s, data.kind);
    doc.set(u"category"_s, data.category);
    doc.set(u"amount"_s, data.amount);
    doc.set(u"date"_s, store::Date(data.date));
    // Only the ends are trimmed; spaces inside the description stay as typed.
    doc.set(u"description"_s, data.description.trimmed());
    doc.set(u"method"_s, data.method);
    doc.set(u"created_by"_s, to_object_id(created_by));
    doc.set(u"status"_s, ENTRY_VALID);
    // The reason is present but empty while the entry is valid.
    doc.set(u"void_reason"_s, QString());
    return doc;
}

store::Document build_count_entry_doc(const QString &center_id, const CashEntryData &data,
                                      const QString &count_key, const QString &created_by,
                                      const QDateTime &at)
{
    store::Document doc = build_cash_entry_doc(center_id, data, created_by, at);
    // The id is fixed before the write, so writing this same document again carries the same _id.
    // A second call makes a different id, and then only count_key shows that both stand for one
    // count.
    doc.set(u"_id"_s, store::ObjectId::generate());
    doc.set(u"count_key"_s, count_key);
    return doc;
}

} // namespace vantora::models
