/*
 * Reads and updates staff records and monthly payslips in the database. Ids arrive as text and are
 * parsed first: a record, staff, user or center id that cannot be parsed ends in an empty result
 * or false before anything is sent. The two writes are single conditional updates, and whether a
 * document matched is the answer the caller gets. Paying a payslip needs the revision the caller
 * read earlier, so a read comes before mark_paid. Both writes also raise the revision.
 */
#include "repositories/staff_record_repository.h"

#include "models/base.h"
#include "models/pay.h"
#include "models/staff_record.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora {

using store::Document;

std::vector<Document> StaffRecordRepository::find_by_center(const QString &center_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // "left" sorts after "working" backwards; the center has tens of people, not thousands.
    return collection().find({{u"center_id"_s, *center}},
                             {.sort = {{u"status"_s, -1}, {u"full_name"_s, 1}, {u"_id"_s, 1}},
                              .skip = 0,
                              .limit = 0,
                              .projection = {}});
}

std::optional<Document> StaffRecordRepository::find_by_user(const QString &user_id) const
{
    const auto user = models::to_object_id(user_id);
    if (!user)
        return std::nullopt;
    return find_one({{u"user_id"_s, *user}});
}

// The filter holds only the id, so a record that has already left matches again: its end_on is
// overwritten, its revision rises once more and the answer is still true.
bool StaffRecordRepository::mark_left(const QString &record_id, const QDate &end_on) const
{
    const auto id = models::to_object_id(record_id);
    if (!id)
        return false;
    return collection()
               .update_many({{u"_id"_s, *id}},
                            {{u"$set"_s, Document{{u"status"_s, models::STAFF_LEFT},
                                                  {u"end_on"_s, store::Date(end_on)},
                                                  {u"updated_at"_s, store::DateTime::from_qdatetime(
                                                                        clock::now_utc())}}},
                             {u"$inc"_s, Document{{REVISION, 1}}}})
               .matched > 0;
}

// Drafts count as well as paid payslips, because the filter names only the staff member.
bool StaffPayslipRepository::any_for_staff(const QString &staff_id) const
{
    const auto staff = models::to_object_id(staff_id);
    return staff && find_one({{u"staff_id"_s, *staff}}).has_value();
}

// No sort is requested, so callers must not rely on the order. The month is compared as exact text
// and has to be written as it is stored.
std::vector<Document> StaffPayslipRepository::find_month(const QString &center_id,
                                                         const QString &month) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    return collection().find({{u"center_id"_s, *center}, {u"month"_s, month}}, {});
}

std::optional<Document> StaffPayslipRepository::find_of(const QString &staff_id,
                                                        const QString &month) const
{
    const auto staff = models::to_object_id(staff_id);
    if (!staff)
        return std::nullopt;
    return find_one({{u"staff_id"_s, *staff}, {u"month"_s, month}});
}

bool StaffPayslipRepository::mark_paid(const QString &payslip_id, std::int64_t seen,
                                       const QString &method, const store::DateTime &at,
                                       const QString &by) const
{
    const auto id = models::to_object_id(payslip_id);
    const auto payer = models::to_object_id(by);
    // Only the payslip id is required. A payer id that cannot be parsed does not stop the payment;
    // paid_by is then stored as null.
    if (!id)
        return false;
    // Check and change are one update. If two installations both saw the draft at revision 4, the
    // first makes it paid at revision 5 and the second matches nothing and gets false.
    return collection()
               .update_many(
                   {{u"_id"_s, *id}, {u"status"_s, models::PAYSLIP_DRAFT}, {REVISION, seen}},
                   {{u"$set"_s,
                     Document{
                         {u"status"_s, models::PAYSLIP_PAID},
                         {u"method"_s, method},
                         {u"paid_at"_s, at},
                         {u"paid_by"_s, payer ? store::Value(*payer) : store::Value(store::Null{})},
                         {REVISION, seen + 1},
                         {u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc())}}}})
               .matched > 0;
}

} // namespace vantora
