/*
 * Converts a class between its form values and its stored document, and tells on which days it
 * runs. class_fields writes the editable keys for new and changed classes alike, and class_data
 * reads them back without sort_code, which is worked out anew from the code at each write.
 */
#include "models/class.h"

#include "models/base.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

namespace {

// An open start or end is stored as an explicit null, so a change that clears a date overwrites
// the earlier one.
store::Value optional_day(const std::optional<QDate> &day)
{
    return day ? store::Value(store::Date(*day)) : store::Value(store::Null{});
}

std::optional<QDate> stored_day(const store::Value &value)
{
    // A null, or a value that is not a date, gives no day.
    if (const auto day = value.as_date())
        return day->to_qdate();
    return std::nullopt;
}

} // namespace

store::Document class_fields(const ClassData &data)
{
    store::Array schedule;
    for (const ClassSlot &slot : data.schedule)
        schedule.push_back(store::Document{
            {u"weekday"_s, slot.weekday},
            {u"start"_s, clean_text(slot.start)},
            {u"end"_s, clean_text(slot.end)},
            {u"room"_s, clean_text(slot.room)},
        });
    // A code typed as "l9d" is stored as "L9D", while its sort key is computed from the text as
    // typed. Both are set together, so the order cannot lag behind a changed code. Capacity, fee
    // and weekdays are written as given, so their ranges must be checked before this call.
    return {
        {u"code"_s, clean_text(data.code).toUpper()},
        {u"sort_code"_s, text_sort_key(data.code)},
        {u"name"_s, clean_text(data.name)},
        {u"subject"_s, clean_text(data.subject)},
        {u"teacher_id"_s, to_object_id(data.teacher_id)},
        {u"room"_s, clean_text(data.room)},
        {u"capacity"_s, data.capacity},
        {u"tuition_fee"_s, data.tuition_fee},
        {u"start_date"_s, optional_day(data.start_date)},
        {u"end_date"_s, optional_day(data.end_date)},
        {u"status"_s, clean_text(data.status)},
        {u"note"_s, clean_text(data.note)},
        {u"schedule"_s, schedule},
    };
}

store::Document build_class_doc(const QString &center_id, const ClassData &data)
{
    store::Document doc = base_fields(center_id);
    const store::Document fields = class_fields(data);
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    return doc;
}

QList<ClassSlot> class_slots(const store::Value &schedule)
{
    QList<ClassSlot> slots;
    // Slots keep their stored order, which matters to a caller comparing two schedules with ==.
    for (const store::Value &item : schedule.as_array()) {
        const store::Document &slot = item.as_document();
        slots.append({int(slot.get(u"weekday"_s).as_int64()), slot.text(u"start"_s),
                      slot.text(u"end"_s), slot.text(u"room"_s)});
    }
    return slots;
}

ClassData class_data(const store::Document &stored_class)
{
    ClassData data;
    data.code = stored_class.text(u"code"_s);
    data.name = stored_class.text(u"name"_s);
    data.subject = stored_class.text(u"subject"_s);
    // Goes back from the stored identifier to the text form that class_fields parses.
    data.teacher_id = id_text(stored_class.get(u"teacher_id"_s));
    data.room = stored_class.text(u"room"_s);
    data.capacity = int(stored_class.get(u"capacity"_s).as_int64());
    data.tuition_fee = stored_class.get(u"tuition_fee"_s).as_int64();
    data.start_date = stored_day(stored_class.get(u"start_date"_s));
    data.end_date = stored_day(stored_class.get(u"end_date"_s));
    data.status = stored_class.text(u"status"_s);
    data.note = stored_class.text(u"note"_s);
    data.schedule = class_slots(stored_class.get(u"schedule"_s));
    return data;
}

bool runs_on(const store::Document &stored_class, const QDate &day)
{
    const auto start = stored_class.get(u"start_date"_s).as_date();
    const auto end = stored_class.get(u"end_date"_s).as_date();
    // Both ends count: a class from 1 to 30 June runs on the 1st and on the 30th, but not on 1
    // July. A missing date leaves its side open, so a class with neither runs on every day.
    return (!start || start->to_qdate() <= day) && (!end || day <= end->to_qdate());
}

QString slot_text(const ClassSlot &slot)
{
    // All three places are filled in one call, so a "%1" inside a time would not be replaced
    // again. Weekday 1 from 18:00 to 19:30 gives "Thứ 2 18:00–19:30".
    return u"%1 %2–%3"_s.arg(weekday_name(slot.weekday), clean_text(slot.start),
                             clean_text(slot.end));
}

} // namespace vantora::models
