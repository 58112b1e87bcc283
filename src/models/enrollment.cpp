/*
 * Records when a student belongs to a class and answers whether they did on given days. The
 * current period sits in joined_at and left_at of the document, and earlier ones in the
 * past_periods array. enrollment_periods joins the two into one list, on which both the membership
 * tests and reopened_fields work. Periods are half-open: the joining day counts, the leaving day
 * does not.
 */
#include "models/enrollment.h"

#include "models/base.h"
#include "utils/study_constants.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::models {

namespace {

QDate day_of(const store::Value &value)
{
    const auto day = value.as_date();
    return day ? day->to_qdate() : QDate();
}

// Writes a day, with an invalid QDate becoming null; day_of is the reverse and turns a value
// without a date into an invalid QDate.
store::Value stored_day(const QDate &day)
{
    return day.isValid() ? store::Value(store::Date(day)) : store::Value(store::Null{});
}

// With joined 5 March and left 10 March, 9 March is covered but 10 March is not, as left_at must
// be after first. The last condition drops empty periods: joined and left on 5 March would
// otherwise count for the whole of March.
bool covers(const EnrollmentPeriod &period, const QDate &first, const QDate &last)
{
    return period.joined_at.isValid() && period.joined_at <= last &&
           (!period.left_at.isValid() || period.left_at > first) &&
           (!period.left_at.isValid() || period.left_at > period.joined_at);
}

} // namespace

store::Document build_enrollment_doc(const QString &center_id, const QString &class_id,
                                     const QString &student_id, const QDate &joined_at)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"class_id"_s, to_object_id(class_id));
    doc.set(u"student_id"_s, to_object_id(student_id));
    // There is no null path here as in stored_day, so the caller must pass a valid date.
    doc.set(u"joined_at"_s, store::Date(joined_at));
    doc.set(u"left_at"_s, store::Null{});
    doc.set(u"status"_s, ENROLLMENT_ACTIVE);
    return doc;
}

QList<EnrollmentPeriod> enrollment_periods(const store::Document &enrollment)
{
    QList<EnrollmentPeriod> periods;
    for (const store::Value &item : enrollment.get(u"past_periods"_s).as_array()) {
        const store::Document &past = item.as_document();
        periods.append({day_of(past.get(u"joined_at"_s)), day_of(past.get(u"left_at"_s))});
    }
    // The current period goes last; reopened_fields relies on this when it calls takeLast.
    periods.append({day_of(enrollment.get(u"joined_at"_s)), day_of(enrollment.get(u"left_at"_s))});
    return periods;
}

bool enrolled_on(const store::Document &enrollment, const QDate &day)
{
    return enrolled_during(enrollment, day, day);
}

bool enrolled_during(const store::Document &enrollment, const QDate &first, const QDate &last)
{
    const QList<EnrollmentPeriod> periods = enrollment_periods(enrollment);
    return std::any_of(periods.begin(), periods.end(),
                       [&](const EnrollmentPeriod &period) { return covers(period, first, last); });
}

store::Document reopened_fields(const store::Document &enrollment, const QDate &day)
{
    QList<EnrollmentPeriod> periods = enrollment_periods(enrollment);
    EnrollmentPeriod current = periods.takeLast();
    // For a period of 1 to 10 March, reopening on 15 March archives it and starts a new one on the
    // 15th.
    if (current.left_at.isValid() && day > current.left_at) {
        periods.append(current);
        current = {day, {}};
    } else {
        // Reopening that period on 10 March keeps the joining day of 1 March and clears the end; a
        // day before 1 March moves the start back to it. An enrollment that is still open also
        // comes here.
        current = {std::min(current.joined_at.isValid() ? current.joined_at : day, day), {}};
    }
    store::Array past;
    for (const EnrollmentPeriod &period : std::as_const(periods))
        past.push_back(store::Document{{u"joined_at"_s, stored_day(period.joined_at)},
                                       {u"left_at"_s, stored_day(period.left_at)}});
    return {
        {u"joined_at"_s, stored_day(current.joined_at)},
        {u"left_at"_s, store::Null{}},
        {u"status"_s, ENROLLMENT_ACTIVE},
        {u"past_periods"_s, past},
    };
}

} // namespace vantora::models
