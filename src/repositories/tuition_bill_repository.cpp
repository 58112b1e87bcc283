/*
 * Reads and writes the tuition_bills collection, and joins other collections to it with $unionWith
 * so that what a page needs comes in one aggregation. The sums are built from two shared parts:
 * capped_bills gives the bills' amounts and discounts, valid_payments adds the receipts' lines,
 * and both call the bill's id "bill" so that a $group can bring them together. A writer reads a
 * bill's revision first and hands it to update_at or move_revisions, which change only a bill
 * still at that value.
 */
#include "repositories/tuition_bill_repository.h"

#include "models/base.h"
#include "models/receipt.h"
#include "models/stored_money.h"
#include "models/tuition_bill.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

using store::Array;
using store::Document;

// A document of one pair, the form that pipeline stages and single operators take below.
Document doc1(const QString &key, store::Value value)
{
    return Document{{key, std::move(value)}};
}

// The start of a filter on one center; the callers narrow it further with set().
Document center_filter(const QString &center_id)
{
    return {{u"center_id"_s, models::to_object_id(center_id)}};
}

// The center's valid receipt lines as {bill, paid}, appended to a pipeline over its bills.
Document valid_payments(const store::ObjectId &center)
{
    // Status is checked on the receipt, before $unwind, and the amount after it, because each line
    // is judged by itself. A receipt with lines of 300000 and 200000 gives two rows; if one line's
    // amount is no valid money, only that row is lost.
    return doc1(u"$unionWith"_s,
                Document{{u"coll"_s, u"receipts"_s},
                         {u"pipeline"_s,
                          Array{doc1(u"$match"_s, Document{{u"center_id"_s, center},
                                                           {u"status"_s, models::RECEIPT_VALID}}),
                                doc1(u"$unwind"_s, u"$lines"_s),
                                doc1(u"$match"_s,
                                     doc1(u"$and"_s, models::valid_money({u"lines.amount"_s}))),
                                doc1(u"$project"_s, Document{{u"_id"_s, 0},
                                                             {u"bill"_s, u"$lines.bill_id"_s},
                                                             {u"paid"_s, u"$lines.amount"_s}})}}});
}

// The bills matching `match` as `fields` and their discount, one above its amount counted as the
// amount (as models::bill_money has it). Not every server computes in a projection: the two
// kinds are read apart and joined.
Array capped_bills(const Document &match, const Document &fields)
{
    // Compares two fields of the same bill, which takes $expr: a plain filter compares a field
    // with a constant.
    const auto compared = [](const QString &op) {
        return doc1(op, Array{u"$discount"_s, u"$amount"_s});
    };
    // The two conditions exclude each other and together cover each bill matched, so no bill is
    // counted twice or missed. With an amount of 500000, a discount of 100000 falls in `within`
    // and stays; a discount of 600000 falls in `above` and is given out as 500000, so that the
    // bill owes 0 and not -100000.
    Document within = match;
    within.set(u"$expr"_s, compared(u"$lte"_s));
    Document above = match;
    above.set(u"$expr"_s, compared(u"$gt"_s));
    Document kept = fields;
    kept.set(u"discount"_s, 1);
    Document capped = fields;
    // A field path and not a computation, so the row's discount simply takes the value stored as
    // amount.
    capped.set(u"discount"_s, u"$amount"_s);
    // These are the opening stages of a pipeline and have to run on tuition_bills, since the first
    // $match reads the collection the pipeline is started on. Callers append their own stages
    // behind them.
    return {doc1(u"$match"_s, within), doc1(u"$project"_s, kept),
            doc1(u"$unionWith"_s, Document{{u"coll"_s, u"tuition_bills"_s},
                                           {u"pipeline"_s, Array{doc1(u"$match"_s, above),
                                                                 doc1(u"$project"_s, capped)}}})};
}

} // namespace

std::vector<Document> TuitionBillRepository::find_month(const QString &center_id,
                                                        const QString &month,
                                                        const QString &class_id) const
{
    Document filter = center_filter(center_id);
    filter.set(u"month"_s, month);
    if (!class_id.isEmpty())
        filter.set(u"class_id"_s, models::to_object_id(class_id));
    return collection().find(filter);
}

std::vector<Document> TuitionBillRepository::find_open_by_student(const QString &student_id) const
{
    const auto id = models::to_object_id(student_id);
    if (!id)
        return {};
    // Bills of the same month follow each other by created_at, which gives them a settled order.
    return collection().find(
        {{u"student_id"_s, *id}, {u"status"_s, models::BILL_OPEN}},
        {.sort = {{u"month"_s, 1}, {u"created_at"_s, 1}}, .skip = 0, .limit = 0, .projection = {}});
}

std::vector<Document> TuitionBillRepository::find_open_up_to(const QString &center_id,
                                                             const QString &month,
                                                             const QString &class_id) const
{
    Document filter = center_filter(center_id);
    // Compares text. This works because months written as YYYY-MM sort in order of time: "2024-12"
    // comes before "2025-01".
    filter.set(u"month"_s, doc1(u"$lte"_s, month));
    filter.set(u"status"_s, models::BILL_OPEN);
    if (!class_id.isEmpty())
        filter.set(u"class_id"_s, models::to_object_id(class_id));
    return collection().find(filter);
}

std::vector<Document> TuitionBillRepository::find_month_sources(const QString &center_id,
                                                                const QString &month,
                                                                const QString &class_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    Document classes{{u"center_id"_s, *center}};
    Document enrollments{{u"center_id"_s, *center}};
    Document bills{{u"center_id"_s, *center}, {u"month"_s, month}};
    if (!class_id.isEmpty()) {
        // In classes the class is the document itself, so it is matched by _id there and by
        // class_id in the other two collections.
        const auto klass = models::to_object_id(class_id);
        classes.set(u"_id"_s, klass);
        enrollments.set(u"class_id"_s, klass);
        bills.set(u"class_id"_s, klass);
    }
    // The three kinds are told apart by their keys: tuition_fee, joined_at, month.
    const auto from = [](const QString &collection, const Document &match,
                         const Document &projection) {
        // Each branch filters and projects inside its own collection, before its rows join the
        // others.
        return doc1(u"$unionWith"_s,
                    Document{{u"coll"_s, collection},
                             {u"pipeline"_s,
                              Array{doc1(u"$match"_s, match), doc1(u"$project"_s, projection)}}});
    };
    // Started on tuition_bills, so the bills are the pipeline's own rows and the other two kinds
    // are appended. A projection that lost the key its kind is told by would make its rows
    // unrecognizable to the reader. None of them excludes _id, which therefore comes along by
    // default.
    return collection().aggregate({
        doc1(u"$match"_s, bills),
        doc1(u"$project"_s, Document{{u"class_id"_s, 1}, {u"student_id"_s, 1}, {u"month"_s, 1}}),
        from(u"classes"_s, classes, {{u"code"_s, 1}, {u"tuition_fee"_s, 1}, {u"status"_s, 1}}),
        from(u"enrollments"_s, enrollments,
             {{u"class_id"_s, 1},
              {u"student_id"_s, 1},
              {u"joined_at"_s, 1},
              {u"left_at"_s, 1},
              {u"status"_s, 1},
              {u"past_periods"_s, 1}}),
    });
}

void TuitionBillRepository::insert_all(const std::vector<Document> &bills) const
{
    if (!bills.empty())
        collection().insert_many(bills);
}

std::int64_t TuitionBillRepository::count_ids(const QStringList &bill_ids) const
{
    // Counts documents, not list entries: an id given twice counts once, which matters to a caller
    // comparing the result with the length of its list.
    return bill_ids.isEmpty() ? 0 : count({{u"_id"_s, in_ids(bill_ids)}});
}

std::vector<Document> TuitionBillRepository::find_names(const QStringList &student_ids,
                                                        const QString &center_id,
                                                        const QStringList &user_ids) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    const auto from = [](const QString &collection, const Document &match,
                         const Document &projection) {
        return doc1(u"$unionWith"_s,
                    Document{{u"coll"_s, collection},
                             {u"pipeline"_s,
                              Array{doc1(u"$match"_s, match), doc1(u"$project"_s, projection)}}});
    };
    // A stored document has an _id, so the first stage passes no bill and the rows come from the
    // three branches alone. Students and accounts are fetched by the ids given, classes as the
    // center's whole list.
    return collection().aggregate({
        // Nothing of the bills themselves: the pipeline only gathers the three lists.
        doc1(u"$match"_s, doc1(u"_id"_s, doc1(u"$exists"_s, false))),
        from(u"students"_s, {{u"_id"_s, in_ids(student_ids)}, {u"center_id"_s, *center}},
             {{u"full_name"_s, 1},
              {u"code"_s, 1},
              {u"phone"_s, 1},
              {u"parent_name"_s, 1},
              {u"parent_phone"_s, 1}}),
        from(u"classes"_s, {{u"center_id"_s, *center}},
             {{u"code"_s, 1}, {u"name"_s, 1}, {u"tuition_fee"_s, 1}, {u"status"_s, 1}}),
        from(u"users"_s, {{u"_id"_s, in_ids(user_ids)}},
             {{u"full_name"_s, 1}, {u"username"_s, 1}, {u"role"_s, 1}}),
    });
}

bool TuitionBillRepository::any_for_student(const QString &student_id) const
{
    const auto id = models::to_object_id(student_id);
    // One bill is enough for the answer, so the rest are not read; a text that is no object id
    // answers false.
    return id && find_one({{u"student_id"_s, *id}}).has_value();
}

bool TuitionBillRepository::any_for_class(const QString &class_id) const
{
    const auto id = models::to_object_id(class_id);
    return id && find_one({{u"class_id"_s, *id}}).has_value();
}

const QString TuitionBillRepository::REVISION = u"revision"_s;

bool TuitionBillRepository::update_at(const QString &bill_id, std::int64_t seen,
                                      const Document &fields) const
{
    return update_at_revision(bill_id, REVISION, seen, fields);
}

// Handles all the bills in one update by joining a condition for each with $or. A result below the
// size of the map tells the caller that some bill was no longer at its revision: with 3 bills
// given and 1 changed since, the other 2 are moved on and 2 is returned. Those 2 are not moved
// back here.
std::int64_t
TuitionBillRepository::move_revisions(const std::map<QString, std::int64_t> &seen) const
{
    Array still_at;
    for (const auto &[bill_id, revision] : seen) {
        const auto id = models::to_object_id(bill_id);
        // Such an id is passed over and so is missing from the number returned.
        if (!id)
            continue;
        // As in update_at_revision: a bill without the counter is at revision 0.
        still_at.push_back(
            Document{{u"_id"_s, *id},
                     {REVISION, revision == 0 ? store::Value(doc1(u"$exists"_s, false))
                                              : store::Value(revision)}});
    }
    // The server refuses an $or over an empty array, so the call has to end here.
    if (still_at.empty())
        return 0;
    // $inc creates a missing field with the increment as its value: a bill without the counter
    // goes to revision 1 and is matched by number from then on.
    return collection()
        .update_many(doc1(u"$or"_s, still_at), doc1(u"$inc"_s, doc1(REVISION, std::int64_t(1))))
        .matched;
}

// Goes from rows of bills and payments to one group for each bill, and from there to one group
// over everything. A bill of 500000 with a discount of 50000 and payments of 200000 and 100000
// becomes a group of 500000, 50000 and 300000, for which left() gives 150000.
TuitionBillRepository::Outstanding
TuitionBillRepository::outstanding_up_to(const QString &center_id, const QString &month,
                                         const std::optional<models::MonthSpan> &collected_in) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // Bills and payments meet in one grouping by bill; a payment whose bill is not among the
    // open bills up to the month has no amount and is dropped before the sums (a bill of 0
    // đồng owes nothing either way).
    Array pipeline = capped_bills({{u"center_id"_s, *center},
                                   {u"month"_s, doc1(u"$lte"_s, month)},
                                   {u"status"_s, models::BILL_OPEN},
                                   {u"$and"_s, models::valid_money({u"amount"_s, u"discount"_s})}},
                                  {{u"_id"_s, 0}, {u"bill"_s, u"$_id"_s}, {u"amount"_s, 1}});
    // $sum passes over a missing field, so a group takes amount and discount from its bill's
    // single row and `paid` from the payment rows. Payments without a bill add up to `bills` 0,
    // which the $match removes.
    for (const store::Value &stage :
         Array{valid_payments(*center),
               doc1(u"$group"_s, Document{{u"_id"_s, u"$bill"_s},
                                          {u"bills"_s, doc1(u"$sum"_s, u"$amount"_s)},
                                          {u"discount"_s, doc1(u"$sum"_s, u"$discount"_s)},
                                          {u"paid"_s, doc1(u"$sum"_s, u"$paid"_s)}}),
               doc1(u"$match"_s, doc1(u"bills"_s, doc1(u"$gt"_s, 0)))})
        pipeline.push_back(stage);
    // What was collected in the span counts by the lines paying a bill of this center: the
    // center's bills (any month, any state) meet the span's lines by bill, and a line whose bill
    // is missing or another center's has no bill to meet.
    if (collected_in) {
        // The span is half open: a receipt paid exactly at `to` is outside it, so adjoining spans
        // don't count it twice.
        const Array lines{
            doc1(u"$match"_s, Document{{u"center_id"_s, *center},
                                       {u"paid_at"_s, Document{{u"$gte"_s, collected_in->from},
                                                               {u"$lt"_s, collected_in->to}}},
                                       {u"status"_s, models::RECEIPT_VALID},
                                       {u"$and"_s, models::valid_money({u"total"_s})}}),
            doc1(u"$unwind"_s, u"$lines"_s),
            doc1(u"$match"_s, doc1(u"$and"_s, models::valid_money({u"lines.amount"_s}))),
            doc1(u"$project"_s, Document{{u"_id"_s, 0},
                                         {u"bill"_s, u"$lines.bill_id"_s},
                                         {u"collected"_s, u"$lines.amount"_s}})};
        // Each bill of the center brings `known` 1 and receipt lines bring none, so a group with
        // `known` 0 has lines only and is removed. A line of 200000 paying a bill that is no
        // longer open still counts. The field is set by $addFields because a 1 in $project means
        // keeping a field, not the number.
        const Array known_bills{
            doc1(u"$match"_s, doc1(u"center_id"_s, *center)),
            doc1(u"$project"_s, Document{{u"_id"_s, 0}, {u"bill"_s, u"$_id"_s}}),
            doc1(u"$addFields"_s, doc1(u"known"_s, std::int64_t{1})),
            doc1(u"$unionWith"_s, Document{{u"coll"_s, u"receipts"_s}, {u"pipeline"_s, lines}}),
            doc1(u"$group"_s, Document{{u"_id"_s, u"$bill"_s},
                                       {u"known"_s, doc1(u"$sum"_s, u"$known"_s)},
                                       {u"collected"_s, doc1(u"$sum"_s, u"$collected"_s)}}),
            doc1(u"$match"_s, doc1(u"known"_s, doc1(u"$gt"_s, 0))),
            doc1(u"$project"_s, Document{{u"_id"_s, 0}, {u"collected"_s, 1}})};
        // Has to come after the $match on `bills`, which would drop these rows: they carry only
        // `collected` and add nothing to the other sums.
        pipeline.push_back(doc1(u"$unionWith"_s, Document{{u"coll"_s, u"tuition_bills"_s},
                                                          {u"pipeline"_s, known_bills}}));
    }
    // A null _id puts all rows in one group. Without a span no row has `collected`, and its sum is
    // 0.
    pipeline.push_back(
        doc1(u"$group"_s, Document{{u"_id"_s, store::Null{}},
                                   {u"amount"_s, doc1(u"$sum"_s, u"$bills"_s)},
                                   {u"discount"_s, doc1(u"$sum"_s, u"$discount"_s)},
                                   {u"paid"_s, doc1(u"$sum"_s, u"$paid"_s)},
                                   {u"collected"_s, doc1(u"$sum"_s, u"$collected"_s)}}));
    const std::vector<Document> found = collection().aggregate(pipeline);
    // Grouping no rows gives no group at all rather than one of zeros; the default Outstanding
    // supplies the zeros.
    if (found.empty())
        return {};
    const Document &sums = found.front();
    return {sums.get(u"amount"_s).as_int64(), sums.get(u"discount"_s).as_int64(),
            sums.get(u"paid"_s).as_int64(), sums.get(u"collected"_s).as_int64()};
}

std::map<QString, TuitionBillRepository::Outstanding>
TuitionBillRepository::figures_by_class(const QString &center_id, const QString &first_month,
                                        const QString &last_month) const
{
    std::map<QString, Outstanding> figures;
    const auto center = models::to_object_id(center_id);
    if (!center)
        return figures;
    // As above, grouped by bill first so that only the period's bills count their payments,
    // then by the bill's class. Payments carry no class: sorted after the bill that does, the
    // group's first class is the bill's (not every server has $max in a group).
    Array pipeline =
        capped_bills({{u"center_id"_s, *center},
                      {u"month"_s, Document{{u"$gte"_s, first_month}, {u"$lte"_s, last_month}}},
                      {u"status"_s, models::BILL_OPEN},
                      {u"$and"_s, models::valid_money({u"amount"_s, u"discount"_s})}},
                     {{u"_id"_s, 0}, {u"bill"_s, u"$_id"_s}, {u"class_id"_s, 1}, {u"amount"_s, 1}});
    // A missing field sorts as null, below an object id, so the descending order puts the bill's
    // row ahead of its payments. $first reads the first row of its group, so the sort has to stand
    // before the $group; ascending, a paid bill would end up without its class.
    for (const store::Value &stage :
         Array{valid_payments(*center), doc1(u"$sort"_s, doc1(u"class_id"_s, -1)),
               doc1(u"$group"_s, Document{{u"_id"_s, u"$bill"_s},
                                          {u"class_id"_s, doc1(u"$first"_s, u"$class_id"_s)},
                                          {u"bills"_s, doc1(u"$sum"_s, u"$amount"_s)},
                                          {u"discount"_s, doc1(u"$sum"_s, u"$discount"_s)},
                                          {u"paid"_s, doc1(u"$sum"_s, u"$paid"_s)}}),
               doc1(u"$match"_s, doc1(u"bills"_s, doc1(u"$gt"_s, 0))),
               doc1(u"$group"_s, Document{{u"_id"_s, u"$class_id"_s},
                                          {u"amount"_s, doc1(u"$sum"_s, u"$bills"_s)},
                                          {u"discount"_s, doc1(u"$sum"_s, u"$discount"_s)},
                                          {u"paid"_s, doc1(u"$sum"_s, u"$paid"_s)}})})
        pipeline.push_back(stage);
    // A group whose id gives an empty text has no class to be listed under and is left out. A
    // class without such bills in the period has no entry in the map, so callers must expect
    // missing keys.
    for (const Document &sums : collection().aggregate(pipeline))
        if (const QString klass = id_text(sums.get(u"_id"_s)); !klass.isEmpty())
            figures[klass] = {sums.get(u"amount"_s).as_int64(), sums.get(u"discount"_s).as_int64(),
                              sums.get(u"paid"_s).as_int64(), 0};
    return figures;
}

QStringList TuitionBillRepository::invalid_money_ids(const QString &center_id,
                                                     const QString &first_month,
                                                     const QString &last_month) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // With an empty first month only the upper bound remains; with "2025-01" and "2025-03" both
    // apply to the same field.
    Document months = doc1(u"$lte"_s, last_month);
    if (!first_month.isEmpty())
        months.set(u"$gte"_s, first_month);
    QStringList ids;
    // $nor around the condition the sums use turns it into its opposite: a bill with a good amount
    // and a bad discount fails the $and as a whole and is listed. The two have to stay the same,
    // or a bill could be missing from the sums without being reported here.
    for (const Document &bill : collection().find(
             {{u"center_id"_s, *center},
              {u"month"_s, months},
              {u"status"_s, models::BILL_OPEN},
              {u"$nor"_s,
               Array{doc1(u"$and"_s, models::valid_money({u"amount"_s, u"discount"_s}))}}},
             {.sort = {}, .skip = 0, .limit = 0, .projection = {{u"_id"_s, 1}}}))
        ids << id_text(bill.get(u"_id"_s));
    return ids;
}

} // namespace vantora
