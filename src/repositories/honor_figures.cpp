/*
 * Reads the figures for honors with two aggregations, one tallying attendance per student and one
 * collecting the marks on scored assignments. Both turn the center's text id into an object id
 * first and answer empty, without a query, when that fails. The grouping and joining run on the
 * server, then the loops here turn the replies into plain structs and judge the values. Neither
 * method keeps state, so they can be called in either order.
 */
#include "repositories/honor_figures.h"

#include "config/database.h"
#include "models/assignment.h"
#include "models/base.h"
#include "models/submission.h"
#include "store/date.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

using store::Array;
using store::Document;

// A field that holds no date gives a null QDate, so callers have to check isValid() before
// comparing days.
QDate day_of(const Document &doc, const QString &field)
{
    const auto day = doc.get(field).as_date();
    return day ? day->to_qdate() : QDate();
}

} // namespace

// Unwinding makes one row per attendance mark, so `n` counts marks and can be compared with
// `at_least` after grouping. With at_least = 4, a student marked present, present and late has n =
// 3 and is dropped on the server.
std::vector<AttendanceTally> HonorFigures::attendance(const QString &center_id,
                                                      const Period &period,
                                                      std::int64_t at_least) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // Grouped by the student alone: not every server groups by a pair of fields.
    const Array pipeline{
        Document{
            {u"$match"_s, Document{{u"center_id"_s, *center}, {u"date"_s, period.day_filter()}}}},
        Document{{u"$unwind"_s, u"$attendance"_s}},
        Document{{u"$group"_s,
                  Document{{u"_id"_s, u"$attendance.student_id"_s},
                           {u"n"_s, Document{{u"$sum"_s, 1}}},
                           {u"classes"_s, Document{{u"$addToSet"_s, u"$class_id"_s}}},
                           {u"states"_s, Document{{u"$addToSet"_s, u"$attendance.status"_s}}}}}},
        Document{{u"$match"_s, Document{{u"n"_s, Document{{u"$gte"_s, at_least}}}}}},
    };
    std::vector<AttendanceTally> tallies;
    for (const Document &group : get_database().collection(u"lessons"_s).aggregate(pipeline)) {
        AttendanceTally tally;
        tally.student_id = id_text(group.get(u"_id"_s));
        tally.lessons = group.get(u"n"_s).as_int64();
        // `states` holds each distinct status once, so a single value other than present or late
        // settles it. {present, late} leaves the flag true; {present, excused} clears it.
        for (const store::Value &state : group.get(u"states"_s).as_array()) {
            const QString text = state.as_text();
            if (text != ATTENDANCE_PRESENT && text != ATTENDANCE_LATE)
                tally.always_attended = false;
        }
        for (const store::Value &klass : group.get(u"classes"_s).as_array())
            tally.class_ids << id_text(klass);
        // Marks whose student id gives no text still form a group on the server; it is dropped
        // here because it belongs to nobody.
        if (!tally.student_id.isEmpty())
            tallies.push_back(std::move(tally));
    }
    return tallies;
}

// The join keeps an assignment nobody has submitted to, which comes back with an empty `marks`.
// The `$gt` 0 match leaves out unscored items before the join has to fetch their submissions.
std::vector<MarkedItem> HonorFigures::marked_items(const QString &center_id,
                                                   const Period &period) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    const Array pipeline{
        Document{{u"$match"_s, Document{{u"center_id"_s, *center},
                                        {u"assigned_on"_s, period.day_filter()},
                                        {u"max_score"_s, Document{{u"$gt"_s, 0}}}}}},
        Document{{u"$lookup"_s, Document{{u"from"_s, u"submissions"_s},
                                         {u"localField"_s, u"_id"_s},
                                         {u"foreignField"_s, u"assignment_id"_s},
                                         {u"as"_s, u"marks"_s}}}},
        Document{{u"$project"_s, Document{{u"class_id"_s, 1},
                                          {u"assigned_on"_s, 1},
                                          {u"max_score"_s, 1},
                                          {u"weight"_s, 1},
                                          // Whole marks: not every server projects inside
                                          // an array.
                                          {u"marks"_s, 1}}}},
    };
    std::vector<MarkedItem> items;
    for (const Document &item : get_database().collection(u"assignments"_s).aggregate(pipeline)) {
        const auto max = models::max_score_of(item);
        const store::Value weight = item.get(u"weight"_s);
        // An item another tool stored without a usable scale or weight proposes nobody.
        if (!max || !weight.is_number())
            continue;
        MarkedItem marked{id_text(item.get(u"class_id"_s)), day_of(item, u"assigned_on"_s), {}};
        for (const store::Value &value : item.get(u"marks"_s).as_array()) {
            const Document mark = value.as_document();
            // On a scale of 10, a score of 12 or -1 is cleared, while 0 and 10 stay. The mark
            // itself is still added with its status, so an entry without a score remains visible
            // to the reader of the item.
            auto score = models::score_of(mark);
            // A score outside the item's scale counts as none, as in the grade book.
            if (score && (*score < 0 || *score > *max))
                score.reset();
            marked.marks.push_back({id_text(mark.get(u"student_id"_s)),
                                    {score, max, weight.as_double(), mark.text(u"status"_s)}});
        }
        items.push_back(std::move(marked));
    }
    return items;
}

} // namespace vantora
