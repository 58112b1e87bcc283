/*
 * Finds receipts, sums the money they brought in and moves them between states. A receipt starts
 * to count when it is confirmed; until then it is stored as void without a void time, and voiding
 * it fills that time in. The sums take valid receipts only, while the lookups by bill also return
 * unconfirmed ones. Each change of state filters on the state it starts from, so a repeated or
 * late call matches nothing and returns false.
 */
#include "repositories/receipt_repository.h"

#include "models/base.h"
#include "models/receipt.h"
#include "models/stored_money.h"
#include "utils/id_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

using store::Array;
using store::Document;

Document doc1(const QString &key, store::Value value)
{
    return Document{{key, std::move(value)}};
}

// Bills with no counted payment are absent from the map rather than present with 0, so callers
// must allow for a missing key.
std::map<QString, std::int64_t> paid_groups(const std::vector<Document> &groups)
{
    std::map<QString, std::int64_t> paid;
    for (const Document &group : groups)
        paid[id_text(group.get(u"_id"_s))] = group.get(u"paid"_s).as_int64();
    return paid;
}

// Works only after the lines are unwound, when each document holds a single line; the amounts are
// then summed per bill, not per receipt.
Document paid_group()
{
    return doc1(u"$group"_s, Document{{u"_id"_s, u"$lines.bill_id"_s},
                                      {u"paid"_s, doc1(u"$sum"_s, u"$lines.amount"_s)}});
}

// Void without a void time: written, not yet confirmed.
Document unconfirmed()
{
    // Comparing with null also matches a receipt that has no voided_at field at all.
    return {{u"status"_s, models::RECEIPT_VOID}, {u"voided_at"_s, store::Null{}}};
}

// Setting voided_at is what takes a receipt out of the unconfirmed state for good, so the status
// alone would not be enough.
Document void_update(const QString &reason, const QString &voided_by, const store::DateTime &at)
{
    return doc1(u"$set"_s, Document{{u"updated_at"_s, at},
                                    {u"status"_s, models::RECEIPT_VOID},
                                    {u"void_reason"_s, reason},
                                    {u"voided_by"_s, models::to_object_id(voided_by)},
                                    {u"voided_at"_s, at}});
}

} // namespace

// Sorting by text alone would put PT999999 above PT1000000, since 9 is greater than 1. The length
// is compared first: nine characters beat eight, so PT1000000 is found. Numbers of another pattern
// are skipped, and a center without any gives 0.
int ReceiptRepository::max_number(const QString &center_id) const
{
    // Among number texts without leading zeros beyond six digits, the longest and then the
    // greatest text is the greatest number.
    const std::vector<Document> found = collection().aggregate({
        doc1(u"$match"_s,
             Document{{u"center_id"_s, models::to_object_id(center_id)},
                      {u"number"_s, doc1(u"$regex"_s, models::receipt_number_pattern())}}),
        doc1(u"$project"_s,
             Document{{u"number"_s, 1}, {u"digits"_s, doc1(u"$strLenCP"_s, u"$number"_s)}}),
        doc1(u"$sort"_s, Document{{u"digits"_s, -1}, {u"number"_s, -1}}),
        doc1(u"$limit"_s, 1),
    });
    if (found.empty())
        return 0;
    return models::receipt_number_value(found.front().text(u"number"_s)).value_or(0);
}

std::map<QString, std::int64_t> ReceiptRepository::paid_by_bills(const QString &center_id,
                                                                 const QStringList &bill_ids) const
{
    const auto center = models::to_object_id(center_id);
    if (bill_ids.isEmpty() || !center)
        return {};
    // Used twice: first to pick receipts that touch the bills, then to drop their lines for other
    // bills. For a receipt with 300 for bill A and 200 for bill B, asking for A gives only A with
    // 300; without the second match B would be returned as well.
    const Document in = in_ids(bill_ids);
    return paid_groups(collection().aggregate({
        doc1(u"$match"_s, Document{{u"center_id"_s, *center},
                                   {u"lines.bill_id"_s, in},
                                   {u"status"_s, models::RECEIPT_VALID}}),
        doc1(u"$unwind"_s, u"$lines"_s),
        doc1(u"$match"_s, Document{{u"lines.bill_id"_s, in},
                                   {u"$and"_s, models::valid_money({u"lines.amount"_s})}}),
        paid_group(),
    }));
}

std::map<QString, std::int64_t>
ReceiptRepository::paid_by_center_bills(const QString &center_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // No bills are named here, so a single match after unwinding is enough, and it only leaves out
    // lines whose amount does not pass as valid money.
    return paid_groups(collection().aggregate({
        doc1(u"$match"_s,
             Document{{u"center_id"_s, *center}, {u"status"_s, models::RECEIPT_VALID}}),
        doc1(u"$unwind"_s, u"$lines"_s),
        doc1(u"$match"_s, doc1(u"$and"_s, models::valid_money({u"lines.amount"_s}))),
        paid_group(),
    }));
}

std::vector<Document> ReceiptRepository::find_counting_by_bills(const QStringList &bill_ids) const
{
    if (bill_ids.isEmpty())
        return {};
    // Unconfirmed receipts are included because they may still become valid. Whole receipts are
    // returned, so their lines can name bills that were not asked for.
    return collection().find(
        {{u"lines.bill_id"_s, in_ids(bill_ids)},
         {u"$or"_s, Array{doc1(u"status"_s, models::RECEIPT_VALID), unconfirmed()}}},
        {.sort = {{u"number"_s, 1}}, .skip = 0, .limit = 0, .projection = {}});
}

std::vector<Document> ReceiptRepository::find_for_collection(const QStringList &bill_ids,
                                                             const QString &receipt_id) const
{
    if (bill_ids.isEmpty())
        return {};
    Array kinds{doc1(u"status"_s, models::RECEIPT_VALID), unconfirmed()};
    // The given receipt is returned in whatever state it is, even voided, so that the caller can
    // see what became of it. It must still have a line for one of the bills. An id that cannot be
    // read adds nothing.
    if (const auto own = models::to_object_id(receipt_id))
        kinds.push_back(doc1(u"_id"_s, *own));
    return collection().find({{u"lines.bill_id"_s, in_ids(bill_ids)}, {u"$or"_s, kinds}},
                             {.sort = {{u"number"_s, 1}}, .skip = 0, .limit = 0, .projection = {}});
}

bool ReceiptRepository::confirm(const QString &receipt_id, const store::DateTime &at) const
{
    const auto id = models::to_object_id(receipt_id);
    if (!id)
        return false;
    // Confirming and voiding an unconfirmed receipt start from this same filter, and either one
    // ends that state. When both are tried at once, one matches and the other returns false.
    Document filter = unconfirmed();
    filter.set(u"_id"_s, *id);
    return collection()
               .update_many(filter, doc1(u"$set"_s, Document{{u"updated_at"_s, at},
                                                             {u"status"_s, models::RECEIPT_VALID}}))
               .matched > 0;
}

bool ReceiptRepository::void_unconfirmed(const QString &receipt_id, const QString &reason,
                                         const QString &voided_by, const store::DateTime &at) const
{
    const auto id = models::to_object_id(receipt_id);
    if (!id)
        return false;
    Document filter = unconfirmed();
    filter.set(u"_id"_s, *id);
    return collection().update_many(filter, void_update(reason, voided_by, at)).matched > 0;
}

std::vector<Document> ReceiptRepository::find_between(const QString &center_id,
                                                      const store::DateTime &from,
                                                      const store::DateTime &to) const
{
    // There is no condition on the status, so void and unconfirmed receipts of the span are
    // returned too.
    std::vector<Document> found =
        collection().find({{u"center_id"_s, models::to_object_id(center_id)},
                           {u"paid_at"_s, Document{{u"$gte"_s, from}, {u"$lt"_s, to}}}});
    // By number as a number: PT1000000 comes after PT999999.
    std::stable_sort(found.begin(), found.end(), [](const Document &a, const Document &b) {
        return models::receipt_number_before(a.text(u"number"_s), b.text(u"number"_s));
    });
    return found;
}

std::int64_t ReceiptRepository::valid_total_between(const QString &center_id,
                                                    const store::DateTime &from,
                                                    const store::DateTime &to) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return 0;
    // Grouping by null puts all matching receipts into one sum. With no receipts there is no group
    // at all, hence the check for an empty reply, which gives 0.
    const std::vector<Document> found = collection().aggregate({
        doc1(u"$match"_s, Document{{u"center_id"_s, *center},
                                   {u"paid_at"_s, Document{{u"$gte"_s, from}, {u"$lt"_s, to}}},
                                   {u"status"_s, models::RECEIPT_VALID},
                                   {u"$and"_s, models::valid_money({u"total"_s})}}),
        doc1(u"$group"_s,
             Document{{u"_id"_s, store::Null{}}, {u"total"_s, doc1(u"$sum"_s, u"$total"_s)}}),
    });
    return found.empty() ? 0 : found.front().get(u"total"_s).as_int64();
}

bool ReceiptRepository::void_valid(const QString &receipt_id, const QString &reason,
                                   const QString &voided_by, const store::DateTime &at,
                                   const store::ObjectId &audit_id) const
{
    const auto id = models::to_object_id(receipt_id);
    if (!id)
        return false;
    // The shared void fields are taken out, extended with the audit id and put back, so that the
    // void and its audit id are written in one update.
    Document update = void_update(reason, voided_by, at);
    Document fields = update.get(u"$set"_s).as_document();
    fields.set(u"void_audit_id"_s, audit_id);
    update.set(u"$set"_s, fields);
    // A receipt that is already void does not match, so its first reason, time and audit id are
    // kept. An unconfirmed one does not match either.
    return collection()
               .update_many({{u"_id"_s, *id}, {u"status"_s, models::RECEIPT_VALID}}, update)
               .matched > 0;
}

} // namespace vantora
