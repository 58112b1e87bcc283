/*
 * Gathers a center's money with one aggregation per call, which starts from cash_entries and
 * brings in the receipts and both payslip collections through $unionWith. Each document is tagged
 * with its source on the way, and the tag later decides which of its fields are read. The cash
 * book turns the documents into lines and sorts them here; totals and balances are summed on the
 * server in a $facet, whose groups are then added up here. A center id that does not convert gives
 * an empty or zero result without a query.
 */
#include "repositories/finance_figures.h"

#include "config/database.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "models/pay.h"
#include "models/receipt.h"
#include "models/stored_money.h"
#include "store/database.h"
#include "store/date.h"
#include "utils/clock.h"
#include "utils/id_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

using store::Array;
using store::Document;

// The field added to each document for its source. It exists only in the pipeline's output, and
// the four values below are what the facets match and group by.
const QString SOURCE = u"_source"_s;
const QString ENTRY = u"entry"_s;
const QString RECEIPT = u"receipt"_s;
const QString PAYSLIP = u"payslip"_s;
const QString STAFF_PAYSLIP = u"staff_payslip"_s;

// Once the collections are joined, nothing else in a document says which one it came from, so each
// branch must be tagged before the union.
Document tagged(const QString &source)
{
    return {{u"$addFields"_s, Document{{SOURCE, source}}}};
}

// The zone is applied before the date is taken: in a zone seven hours ahead of UTC, 18:30 UTC on 4
// May is 01:30 on 5 May and belongs to the 5th.
QDate center_day(const store::DateTime &at)
{
    return at.to_qdatetime().toTimeZone(clock::center_zone()).date();
}

// Brings the four kinds of document to one shape. Expects the source tag to be set and the money
// already checked by the caller, since the amount is taken as it is.
CashBookLine line_of(const Document &doc)
{
    CashBookLine line;
    line.id = id_text(doc.get(u"_id"_s));
    const QString source = doc.text(SOURCE);
    if (source == RECEIPT) {
        line.source = CashBookLine::Source::receipt;
        line.kind = models::CASH_INCOME;
        line.category = models::TUITION_CATEGORY;
        line.amount = doc.get(u"total"_s).as_int64();
        line.at = doc.get(u"paid_at"_s).as_datetime().value_or(store::DateTime());
        // A receipt stores only the instant it was paid, so its day is derived; a manual entry
        // stores its day itself.
        line.date = center_day(line.at);
        line.method = doc.text(u"method"_s);
        line.reference = doc.text(u"number"_s);
        line.person_id = id_text(doc.get(u"student_id"_s));
        line.description = doc.text(u"note"_s);
    } else if (source == PAYSLIP || source == STAFF_PAYSLIP) {
        // Both kinds of payslip share their layout except for the id of the person paid, so one
        // branch serves them and this flag picks the source, category and id field.
        const bool staff = source == STAFF_PAYSLIP;
        line.source = staff ? CashBookLine::Source::staff_payslip : CashBookLine::Source::payslip;
        line.kind = models::CASH_EXPENSE;
        line.category = staff ? models::STAFF_PAY_CATEGORY : models::TEACHER_PAY_CATEGORY;
        line.amount = doc.get(u"total"_s).as_int64();
        line.at = doc.get(u"paid_at"_s).as_datetime().value_or(store::DateTime());
        line.date = center_day(line.at);
        line.method = doc.text(u"method"_s);
        line.reference = doc.text(u"month"_s);
        line.person_id = id_text(doc.get(staff ? u"staff_id"_s : u"teacher_id"_s));
        line.description = doc.text(u"note"_s);
    } else {
        // What is left is a manual entry: the line keeps its default source, and kind and category
        // come from the document instead of being fixed by the collection.
        line.kind = doc.text(u"kind"_s);
        line.category = doc.text(u"category"_s);
        line.amount = doc.get(u"amount"_s).as_int64();
        if (const auto day = doc.get(u"date"_s).as_date())
            line.date = day->to_qdate();
        // The creation time only orders entries within their day; it may well fall on a later day
        // than the date above.
        line.at = doc.get(u"created_at"_s).as_datetime().value_or(store::DateTime());
        line.method = doc.text(u"method"_s);
        line.description = doc.text(u"description"_s);
    }
    return line;
}

} // namespace

// Must be run on cash_entries, because its first stage filters that collection; the other three
// are filtered inside their own union branches. The period is applied in two forms, calendar days
// for entries and instants for what has a paid_at, so both must come from the same Period.
Array FinanceFigures::sources_pipeline(const store::ObjectId &center, const Period &period,
                                       Money money)
{
    // Adds the money test to a filter. For invalid money the whole test is negated with $nor, so a
    // record that fails any one of its conditions is found; for any money the filter stays as it
    // is.
    const auto match = [money](Document filter, const QString &field) {
        if (money == Money::valid)
            filter.set(u"$and"_s, models::valid_money({field}));
        else if (money == Money::invalid)
            filter.set(u"$nor"_s, Array{Document{{u"$and"_s, models::valid_money({field})}}});
        return Document{{u"$match"_s, filter}};
    };
    // A receipt not yet confirmed by its collection is stored void: only valid ones are money.
    const Array receipts{
        match({{u"center_id"_s, center},
               {u"status"_s, models::RECEIPT_VALID},
               {u"paid_at"_s, period.instant_filter()}},
              u"total"_s),
        Document{{u"$project"_s, Document{{u"lines"_s, 0}}}},
        tagged(RECEIPT),
    };
    // Teacher and staff payslips alike: paid, with a total that is money.
    const auto paid_payslips = [&](const QString &source) {
        // The lines of a payslip are dropped before the union, as with receipts: no sum or cash
        // book line reads them.
        return Array{
            match({{u"center_id"_s, center},
                   {u"status"_s, models::PAYSLIP_PAID},
                   {u"paid_at"_s, period.instant_filter()}},
                  u"total"_s),
            Document{{u"$project"_s, Document{{u"lines"_s, 0}}}},
            tagged(source),
        };
    };
    return {
        match({{u"center_id"_s, center},
               {u"status"_s, models::ENTRY_VALID},
               {u"date"_s, period.day_filter()}},
              u"amount"_s),
        tagged(ENTRY),
        Document{
            {u"$unionWith"_s, Document{{u"coll"_s, u"receipts"_s}, {u"pipeline"_s, receipts}}}},
        Document{{u"$unionWith"_s,
                  Document{{u"coll"_s, u"payslips"_s}, {u"pipeline"_s, paid_payslips(PAYSLIP)}}}},
        Document{{u"$unionWith"_s, Document{{u"coll"_s, u"staff_payslips"_s},
                                            {u"pipeline"_s, paid_payslips(STAFF_PAYSLIP)}}}},
    };
}

// Sorted by day first and by instant second. An entry dated 3 May but typed in on 5 May stands
// under 3 May, after that day's receipts, because its instant is later than theirs.
std::vector<CashBookLine> FinanceFigures::cash_book(const QString &center_id, const Period &period,
                                                    QStringList *skipped) const
{
    const auto center = models::to_object_id(center_id);
    if (!center || !period.is_valid())
        return {};
    // The lines are read whole anyway: the money is judged here, so the page can say what it
    // left out.
    const std::vector<Document> found =
        get_database()
            .collection(u"cash_entries"_s)
            .aggregate(sources_pipeline(*center, period, Money::any));
    std::vector<CashBookLine> lines;
    lines.reserve(found.size());
    for (const Document &doc : found) {
        // Entries keep their money in amount, the other three sources in total; testing the wrong
        // field would drop good records.
        const QString money = doc.text(SOURCE) == ENTRY ? u"amount"_s : u"total"_s;
        if (!models::stored_money(doc.get(money))) {
            if (skipped)
                *skipped << id_text(doc.get(u"_id"_s));
            continue;
        }
        lines.push_back(line_of(doc));
    }
    // Stable, so lines with the same day and instant stay in the order the server sent them.
    std::stable_sort(lines.begin(), lines.end(), [](const CashBookLine &a, const CashBookLine &b) {
        return a.date != b.date ? a.date < b.date : a.at < b.at;
    });
    return lines;
}

// The result has one element per period even when nothing is queried, so callers may index it by
// the position of their period.
std::vector<PeriodTotals> FinanceFigures::totals_in_each(const QString &center_id,
                                                         const std::vector<Period> &periods) const
{
    std::vector<PeriodTotals> each(periods.size());
    const auto center = models::to_object_id(center_id);
    if (!center || periods.empty())
        return each;
    // One span around all the periods limits what the server reads. For January and March it takes
    // in February too, whose records then match no facet and are not counted.
    Period span = periods.front();
    for (const Period &period : periods) {
        span.first = std::min(span.first, period.first);
        span.last = std::max(span.last, period.last);
    }
    // The test server, like older servers, has no date operators and groups by one stored field
    // only: per period, the entries by category (which tells income from expense) and the
    // receipts and both kinds of payslips by their source tag.
    Document facets;
    // Each period gets three facets numbered by its position: the second one has i1 for income
    // entries, x1 for expense entries and d1 for receipts and payslips. Facets read the same input
    // independently, so overlapping periods each count a shared record.
    for (std::size_t i = 0; i < periods.size(); ++i) {
        // A category may be on both sides ("Chênh lệch kiểm quỹ"): each kind is grouped apart.
        for (const auto &[key, kind] :
             {std::pair{u"i%1"_s, models::CASH_INCOME}, std::pair{u"x%1"_s, models::CASH_EXPENSE}})
            facets.set(
                key.arg(i),
                Array{Document{{u"$match"_s, Document{{SOURCE, ENTRY},
                                                      {u"kind"_s, kind},
                                                      {u"date"_s, periods[i].day_filter()}}}},
                      Document{{u"$group"_s,
                                Document{{u"_id"_s, u"$category"_s},
                                         {u"sum"_s, Document{{u"$sum"_s, u"$amount"_s}}}}}}});
        // Entries are selected by date and the rest by paid_at, which is why they cannot share a
        // facet.
        facets.set(
            u"d%1"_s.arg(i),
            Array{
                Document{{u"$match"_s, Document{{u"paid_at"_s, periods[i].instant_filter()}}}},
                Document{{u"$group"_s, Document{{u"_id"_s, u"$"_s + SOURCE},
                                                {u"sum"_s, Document{{u"$sum"_s, u"$total"_s}}}}}}});
    }
    // The default money filter applies here, so records with invalid money are gone before any
    // $sum.
    Array pipeline = sources_pipeline(*center, span);
    pipeline.push_back(Document{{u"$facet"_s, facets}});
    const std::vector<Document> reply =
        get_database().collection(u"cash_entries"_s).aggregate(pipeline);
    if (reply.empty())
        return each;
    // The keys read here must be the ones built above. $facet replies with a single document that
    // holds one array of groups per key.
    for (std::size_t i = 0; i < periods.size(); ++i) {
        PeriodTotals &totals = each[i];
        for (const store::Value &item : reply.front().get(u"i%1"_s.arg(i)).as_array()) {
            const Document &group = item.as_document();
            const std::int64_t amount = group.get(u"sum"_s).as_int64();
            totals.income += amount;
            totals.income_by_category[group.text(u"_id"_s)] += amount;
        }
        for (const store::Value &item : reply.front().get(u"x%1"_s.arg(i)).as_array()) {
            const Document &group = item.as_document();
            const std::int64_t amount = group.get(u"sum"_s).as_int64();
            totals.expense += amount;
            totals.expense_by_category[group.text(u"_id"_s)] += amount;
        }
        for (const store::Value &item : reply.front().get(u"d%1"_s.arg(i)).as_array()) {
            const Document &group = item.as_document();
            const std::int64_t amount = group.get(u"sum"_s).as_int64();
            if (group.text(u"_id"_s) == RECEIPT) {
                totals.income += amount;
                // Added to, not assigned: manual entries may use the same category. With 200 of
                // those and 300 in receipts, the category shows 500.
                totals.income_by_category[models::TUITION_CATEGORY] += amount;
            } else if (group.text(u"_id"_s) == PAYSLIP) {
                totals.expense += amount;
                totals.expense_by_category[models::TEACHER_PAY_CATEGORY] += amount;
            } else if (group.text(u"_id"_s) == STAFF_PAYSLIP) {
                totals.expense += amount;
                totals.expense_by_category[models::STAFF_PAY_CATEGORY] += amount;
            }
        }
    }
    return each;
}

// Runs the same sources with the money test reversed, so status, center and period are judged
// exactly as for the totals and only the money differs.
QStringList FinanceFigures::invalid_money_in(const QString &center_id, const Period &period) const
{
    const auto center = models::to_object_id(center_id);
    if (!center || !period.is_valid())
        return {};
    Array pipeline = sources_pipeline(*center, period, Money::invalid);
    pipeline.push_back(Document{{u"$project"_s, Document{{u"_id"_s, 1}}}});
    QStringList ids;
    for (const Document &doc : get_database().collection(u"cash_entries"_s).aggregate(pipeline))
        ids << id_text(doc.get(u"_id"_s));
    return ids;
}

// Taking the front is sound because one period always gives one element, all zeros when the center
// id does not convert.
PeriodTotals FinanceFigures::totals(const QString &center_id, const Period &period) const
{
    return totals_in_each(center_id, {period}).front();
}

// Spans may differ in both method and days, so each is matched on its own inside the facets; an
// invalid one gets no facet and keeps its 0.
std::vector<std::int64_t>
FinanceFigures::balance_in_each(const QString &center_id,
                                const std::vector<MethodSpan> &spans) const
{
    std::vector<std::int64_t> each(spans.size(), 0);
    const auto center = models::to_object_id(center_id);
    // Stays empty until a valid span is met. Without one there would be no facet to ask for, and
    // the server refuses an empty $facet.
    std::optional<Period> all;
    for (const MethodSpan &span : spans) {
        if (!span.days.is_valid())
            continue;
        if (!all)
            all = span.days;
        all->first = std::min(all->first, span.days.first);
        all->last = std::max(all->last, span.days.last);
    }
    if (!center || !all)
        return each;
    // $nin also matches documents that have no method field at all, so old payslips without one
    // are counted along with those whose method is empty.
    const store::Value no_method =
        Document{{u"$nin"_s, Array{models::METHOD_CASH, models::METHOD_TRANSFER}}};
    Document facets;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (!spans[i].days.is_valid())
            continue;
        const store::Value method =
            spans[i].method.isEmpty() ? no_method : store::Value(spans[i].method);
        // Grouped by kind, since a balance needs only the sign of an entry and not its category.
        facets.set(u"e%1"_s.arg(i),
                   Array{Document{{u"$match"_s, Document{{SOURCE, ENTRY},
                                                         {u"method"_s, method},
                                                         {u"date"_s, spans[i].days.day_filter()}}}},
                         Document{{u"$group"_s,
                                   Document{{u"_id"_s, u"$kind"_s},
                                            {u"sum"_s, Document{{u"$sum"_s, u"$amount"_s}}}}}}});
        facets.set(
            u"d%1"_s.arg(i),
            Array{
                Document{{u"$match"_s, Document{{u"method"_s, method},
                                                {u"paid_at"_s, spans[i].days.instant_filter()}}}},
                Document{{u"$group"_s, Document{{u"_id"_s, u"$"_s + SOURCE},
                                                {u"sum"_s, Document{{u"$sum"_s, u"$total"_s}}}}}}});
    }
    Array pipeline = sources_pipeline(*center, *all);
    pipeline.push_back(Document{{u"$facet"_s, facets}});
    const std::vector<Document> reply =
        get_database().collection(u"cash_entries"_s).aggregate(pipeline);
    if (reply.empty())
        return each;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // One loop can read both facets because their group ids do not overlap: the first gives
        // kinds, the second source tags. Income 500, receipts 300 and payslips 200 leave 600.
        for (const QString &facet : {u"e%1"_s.arg(i), u"d%1"_s.arg(i)})
            for (const store::Value &item : reply.front().get(facet).as_array()) {
                const Document &group = item.as_document();
                const QString what = group.text(u"_id"_s);
                const std::int64_t amount = group.get(u"sum"_s).as_int64();
                if (what == models::CASH_INCOME || what == RECEIPT)
                    each[i] += amount;
                else if (what == models::CASH_EXPENSE || what == PAYSLIP || what == STAFF_PAYSLIP)
                    each[i] -= amount;
            }
    }
    return each;
}

} // namespace vantora
