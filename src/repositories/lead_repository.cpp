/*
 * Builds the queries and guarded updates for leads, and the figures of a period. The list, the
 * contact-due list and its count share list_query, so they agree on which leads match. Updates put
 * their precondition in the filter and read the matched count, which lets the server decide
 * between installations in a single step. Enrolling goes through claim_for_student first, then
 * mark_enrolled, or release_claim to back out. The notes written along with status changes are
 * read again by figures, so their wording matters there.
 */
#include "repositories/lead_repository.h"

#include "models/base.h"
#include "models/lead.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/literal_pattern.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

using store::Array;
using store::Document;

// The figures find status changes by this arrow followed by a state's label, so the notes have to
// be written with exactly the same spacing and character.
const QString STATUS_NOTE_ARROW = u" → "_s;

// `$nin` also matches a lead with no status at all, so such a lead counts as open.
Document open_states()
{
    return {{u"$nin"_s, Array{models::LEAD_ENROLLED, models::LEAD_LOST}}};
}

// Half-open, from local midnight to local midnight: 1 March to 1 April takes in the whole of 31
// March and nothing of 1 April. Adjacent ranges therefore neither overlap nor leave a gap.
Document instant_range(const QDate &first, const QDate &after_last)
{
    return {{u"$gte"_s, store::DateTime::from_qdatetime(first.startOfDay())},
            {u"$lt"_s, store::DateTime::from_qdatetime(after_last.startOfDay())}};
}

Array count_of(const Document &match)
{
    return {Document{{u"$match"_s, match}}, Document{{u"$count"_s, u"n"_s}}};
}

// `$count` yields no document when nothing matched, so an empty array means zero.
std::int64_t facet_count(const Document &facets, const QString &key)
{
    const Array counted = facets.get(key).as_array();
    return counted.empty() ? 0 : counted.at(0).as_document().get(u"n"_s).as_int64();
}

// `key` is the stored field's name without the dollar sign. Without a match, the stage is left out
// and the whole input is grouped.
Array group_count(const QString &key, const Document &match = {})
{
    Array stages;
    if (!match.empty())
        stages.push_back(Document{{u"$match"_s, match}});
    stages.push_back(Document{
        {u"$group"_s, Document{{u"_id"_s, u"$"_s + key}, {u"n"_s, Document{{u"$sum"_s, 1}}}}}});
    return stages;
}

// Leads lacking the field are grouped under null and are skipped here, so the counts may add up to
// less than the number of leads.
std::map<QString, std::int64_t> group_counts(const Document &facets, const QString &key)
{
    std::map<QString, std::int64_t> counts;
    for (const store::Value &group : facets.get(key).as_array()) {
        const Document &entry = group.as_document();
        // Only texts count: a value another tool stored as something else has no name here.
        const store::Value value = entry.get(u"_id"_s);
        if (value.is_text())
            counts[value.as_text()] += entry.get(u"n"_s).as_int64();
    }
    return counts;
}

} // namespace

Document LeadRepository::list_query(const LeadListFilter &filter)
{
    Document query{{u"center_id"_s, models::to_object_id(filter.center_id)}};
    if (!filter.status.isEmpty())
        query.set(u"status"_s, filter.status);
    if (!filter.source.isEmpty())
        query.set(u"source"_s, filter.source);
    if (!filter.consultant_id.isEmpty())
        query.set(u"consultant_id"_s, models::to_object_id(filter.consultant_id));
    // An explicit status wins over the open states, so the two filters can be combined. Comparing
    // with a date does not match null, which keeps leads with no next contact day out.
    if (filter.contact_due_by) {
        if (filter.status.isEmpty())
            query.set(u"status"_s, open_states());
        query.set(u"next_contact_on"_s, Document{{u"$lte"_s, store::Date(*filter.contact_due_by)}});
    }
    // One matching clause is enough. When the search yields a digits pattern, the phone is
    // compared by that, otherwise by the same text pattern as the names.
    if (const QString search = clean_text(filter.search); !search.isEmpty()) {
        const Document text{{u"$regex"_s, case_insensitive_pattern(search)}};
        const auto digits = phone_digits_pattern(search);
        Array clauses{Document{{u"full_name"_s, text}}, Document{{u"parent_name"_s, text}}};
        clauses.push_back(
            Document{{u"parent_phone"_s, digits ? Document{{u"$regex"_s, *digits}} : text}});
        query.set(u"$or"_s, clauses);
    }
    return query;
}

BaseRepository::Page LeadRepository::find_list_page(const LeadListFilter &filter, std::int64_t skip,
                                                    std::int64_t limit) const
{
    // The `_id` tie-break gives leads with equal days or times a fixed order; without it a lead
    // could show up on two pages or on none.
    const Document sort = filter.contact_due_by ? Document{{u"next_contact_on"_s, 1}, {u"_id"_s, 1}}
                                                : Document{{u"created_at"_s, -1}, {u"_id"_s, -1}};
    return find_page(list_query(filter), skip, limit, sort);
}

std::vector<Document> LeadRepository::find_by_phone(const QString &center_id, const QString &phone,
                                                    const QString &exclude_id) const
{
    // A phone that yields no pattern gives no leads, rather than a query that matches too many.
    const auto pattern = whole_phone_pattern(clean_text(phone));
    if (!pattern)
        return {};
    Document query{{u"center_id"_s, models::to_object_id(center_id)},
                   {u"parent_phone"_s, Document{{u"$regex"_s, *pattern}}}};
    // An empty or unusable exclude_id simply excludes nobody. At most the five oldest matches are
    // returned.
    if (const auto excluded = models::to_object_id(exclude_id))
        query.set(u"_id"_s, Document{{u"$ne"_s, *excluded}});
    return collection().find(
        query, {.sort = {{u"created_at"_s, 1}}, .skip = 0, .limit = 5, .projection = {}});
}

// Optimistic locking: the filter asks for the revision the caller saw and the update raises it by
// one. If two screens both read revision 3, the first write matches and stores 4, and the second
// finds no lead at 3 and gets false. False also covers an unusable id or a lead that is gone.
bool LeadRepository::write_at_revision(const QString &lead_id, std::int64_t seen, Document fields,
                                       const std::optional<Document> &note) const
{
    const auto id = models::to_object_id(lead_id);
    if (!id)
        return false;
    // These two overwrite whatever the caller put under the same names.
    fields.set(u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc()));
    fields.set(u"revision"_s, seen + 1);
    // A lead another tool stored without the counter is at revision 0.
    const store::Value at_seen =
        seen == 0 ? store::Value(Document{{u"$in"_s, Array{std::int64_t{0}, store::Null{}}}})
                  : store::Value(seen);
    // `fields` must not hold `notes` when a note is given: the server refuses an update that
    // touches one path with two operators.
    Document update{{u"$set"_s, fields}};
    // $addToSet appends like $push, which not every compatible server has; a note carries its
    // time, so two are never equal.
    if (note)
        update.set(u"$addToSet"_s, Document{{u"notes"_s, *note}});
    return collection().update_many({{u"_id"_s, *id}, {u"revision"_s, at_seen}}, update).matched >
           0;
}

// The check and the change are one update, so of two installations moving the lead out of `from`,
// one gets true. Raising the revision makes a pending write_at_revision with the older number fail
// instead of overwriting the new status.
bool LeadRepository::move_status(const QString &lead_id, const QString &from, const QString &to,
                                 const Document &note) const
{
    const auto id = models::to_object_id(lead_id);
    if (!id)
        return false;
    return collection()
               .update_many({{u"_id"_s, *id}, {u"status"_s, from}},
                            {{u"$set"_s, Document{{u"status"_s, to},
                                                  {u"updated_at"_s, store::DateTime::from_qdatetime(
                                                                        clock::now_utc())}}},
                             {u"$inc"_s, Document{{u"revision"_s, 1}}},
                             {u"$addToSet"_s, Document{{u"notes"_s, note}}}})
               .matched > 0;
}

// The revision stays as it is, so a form opened before the note can still be saved with the
// revision it saw.
bool LeadRepository::add_note(const QString &lead_id, const Document &note) const
{
    const auto id = models::to_object_id(lead_id);
    if (!id)
        return false;
    return collection()
               .update_many({{u"_id"_s, *id}},
                            {{u"$addToSet"_s, Document{{u"notes"_s, note}}},
                             {u"$set"_s, Document{{u"updated_at"_s, store::DateTime::from_qdatetime(
                                                                        clock::now_utc())}}}})
               .matched > 0;
}

// Null in the filter matches a lead whose student_id is null or absent. Once one claim has set it,
// a second finds nothing to match, even for the same student.
bool LeadRepository::claim_for_student(const QString &lead_id, const QString &student_id) const
{
    const auto id = models::to_object_id(lead_id);
    const auto student = models::to_object_id(student_id);
    if (!id || !student)
        return false;
    return collection()
               .update_many({{u"_id"_s, *id}, {u"student_id"_s, store::Null{}}},
                            {{u"$set"_s, Document{{u"student_id"_s, *student}}}})
               .matched > 0;
}

// Matching on the student as well keeps this from clearing a claim that belongs to another
// student.
void LeadRepository::release_claim(const QString &lead_id, const QString &student_id) const
{
    const auto id = models::to_object_id(lead_id);
    const auto student = models::to_object_id(student_id);
    if (!id || !student)
        return;
    collection().update_many({{u"_id"_s, *id}, {u"student_id"_s, *student}},
                             {{u"$set"_s, Document{{u"student_id"_s, store::Null{}}}}});
}

// Needs claim_for_student to have succeeded for the same student, as the filter looks for that
// claim. A repeated call matches nothing because the lead is already enrolled, so it adds no
// second note and leaves the revision alone. The next contact day is cleared, which takes the lead
// off the contact-due list.
void LeadRepository::mark_enrolled(const QString &lead_id, const QString &student_id,
                                   const Document &note) const
{
    const auto id = models::to_object_id(lead_id);
    const auto student = models::to_object_id(student_id);
    if (!id || !student)
        return;
    collection().update_many(
        {{u"_id"_s, *id},
         {u"student_id"_s, *student},
         {u"status"_s, Document{{u"$ne"_s, models::LEAD_ENROLLED}}}},
        {{u"$set"_s,
          Document{{u"status"_s, models::LEAD_ENROLLED},
                   {u"lost_reason"_s, QString()},
                   {u"next_contact_on"_s, store::Null{}},
                   {u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc())}}},
         {u"$inc"_s, Document{{u"revision"_s, 1}}},
         {u"$addToSet"_s, Document{{u"notes"_s, note}}}});
}

// The order is the one find_list_page uses for contact-due leads, so a short list here shows the
// same first leads as the full list.
std::vector<Document> LeadRepository::find_contact_due(const QString &center_id, const QDate &day,
                                                       std::int64_t limit) const
{
    LeadListFilter filter;
    filter.center_id = center_id;
    filter.contact_due_by = day;
    return collection().find(list_query(filter),
                             {.sort = {{u"next_contact_on"_s, 1}, {u"_id"_s, 1}},
                              .skip = 0,
                              .limit = limit,
                              .projection = {}});
}

std::int64_t LeadRepository::count_contact_due(const QString &center_id, const QDate &day) const
{
    LeadListFilter filter;
    filter.center_id = center_id;
    filter.contact_due_by = day;
    return count(list_query(filter));
}

// The filter equals the first stage of figures(), so the same bounds give the same number as its
// new_leads.
std::int64_t LeadRepository::count_created(const QString &center_id, const QDate &first,
                                           const QDate &after_last) const
{
    return count({{u"center_id"_s, models::to_object_id(center_id)},
                  {u"created_at"_s, instant_range(first, after_last)}});
}

// One `$match` picks the leads that came in during the period, then `$facet` runs each count over
// that same set. The facets are named while building and read back under the same names below. An
// invalid or empty period returns zero figures with no month entries.
LeadFigures LeadRepository::figures(const QString &center_id, const QDate &first,
                                    const QDate &after_last) const
{
    LeadFigures figures;
    if (!first.isValid() || !after_last.isValid() || after_last <= first)
        return figures;
    Document facets{
        {u"total"_s, Array{Document{{u"$count"_s, u"n"_s}}}},
        {u"sources"_s, group_count(u"source"_s)},
        {u"lost"_s, group_count(u"lost_reason"_s, {{u"status"_s, models::LEAD_LOST}})},
        {u"enrolled"_s,
         Array{Document{{u"$match"_s, Document{{u"status"_s, models::LEAD_ENROLLED}}}},
               Document{{u"$project"_s, Document{{u"created_at"_s, 1}, {u"notes"_s, 1}}}}}},
    };
    // A lead reached a state when it is in it now or a note of its changes says it went there.
    for (const StatusOption &state : models::LEAD_STATUSES) {
        // Anchored at both ends, so a note reading "Trạng thái: A → B" counts as reaching B but
        // not A.
        const QString arrival =
            u"^Trạng thái: .*"_s + literal_pattern(STATUS_NOTE_ARROW + state.label) + u"$"_s;
        // The match counts leads, not notes: one that went to a state twice, or is in it now and
        // also has the note, adds one.
        facets.set(u"reached_"_s + state.value,
                   count_of({{u"$or"_s, Array{Document{{u"status"_s, state.value}},
                                              Document{{u"notes.text"_s,
                                                        Document{{u"$regex"_s, arrival}}}}}}}));
    }
    // Without date operators on every server: one range per month.
    int months = 0;
    // Months are clipped to the period. From 15 January up to 10 March gives 15 January–1
    // February, 1 February–1 March and 1–10 March, so months ends at 3 with facets m0 to m2 and e0
    // to e2.
    for (QDate month(first.year(), first.month(), 1); month < after_last;
         month = month.addMonths(1), ++months) {
        const QDate from = std::max(month, first);
        const QDate to = std::min(month.addMonths(1), after_last);
        facets.set(u"m%1"_s.arg(months), count_of({{u"created_at"_s, instant_range(from, to)}}));
        facets.set(u"e%1"_s.arg(months), count_of({{u"created_at"_s, instant_range(from, to)},
                                                   {u"status"_s, models::LEAD_ENROLLED}}));
    }
    const std::vector<Document> reply = collection().aggregate({
        Document{{u"$match"_s, Document{{u"center_id"_s, models::to_object_id(center_id)},
                                        {u"created_at"_s, instant_range(first, after_last)}}}},
        Document{{u"$facet"_s, facets}},
    });
    // `$facet` answers with one document holding an array per facet, so the first reply carries
    // everything.
    if (reply.empty())
        return figures;
    const Document &found = reply.front();
    figures.new_leads = facet_count(found, u"total"_s);
    figures.by_source = group_counts(found, u"sources"_s);
    figures.lost_by_reason = group_counts(found, u"lost"_s);
    for (const StatusOption &state : models::LEAD_STATUSES)
        figures.reached[state.value] = facet_count(found, u"reached_"_s + state.value);
    // Replaces the facet's count, which misses leads that have moved on: each lead counts as
    // having been new when it came in.
    figures.reached[models::LEAD_NEW] = figures.new_leads;
    // The index runs from the first month on, and a month without leads still gets its 0, so both
    // lists keep the same length.
    for (int i = 0; i < months; ++i) {
        figures.new_by_month.push_back(facet_count(found, u"m%1"_s.arg(i)));
        figures.enrolled_by_month.push_back(facet_count(found, u"e%1"_s.arg(i)));
    }
    const QString enrolled_label =
        STATUS_NOTE_ARROW + option_label(models::LEAD_STATUSES, models::LEAD_ENROLLED);
    for (const store::Value &value : found.get(u"enrolled"_s).as_array()) {
        const Document &lead = value.as_document();
        ++figures.enrolled;
        const auto created = lead.get(u"created_at"_s).as_datetime();
        std::optional<store::DateTime> enrolled_at;
        for (const store::Value &note : lead.get(u"notes"_s).as_array()) {
            const Document &entry = note.as_document();
            // The last matching note in the array wins. A lead enrolled on day 3, lost, then
            // enrolled again on day 10 is measured to day 10.
            if (entry.text(u"text"_s).endsWith(enrolled_label))
                enrolled_at = entry.get(u"at"_s).as_datetime();
        }
        // Enrolled leads without such a note or a creation time are counted but not timed, so this
        // list can be shorter than `enrolled`. A gap of 129,600,000 ms is 1.5 days.
        if (created && enrolled_at)
            figures.days_to_enrol.push_back(double(enrolled_at->millis() - created->millis()) /
                                            (24.0 * 3600 * 1000));
    }
    return figures;
}

} // namespace vantora
