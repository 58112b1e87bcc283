/*
 * Converts a lead between its form values and its stored document, and builds the notes kept with
 * it. lead_fields covers only what the form edits; the state, trial, student link, notes and
 * revision are started by build_lead_doc, so writing lead_fields later leaves them alone.
 */
#include "models/lead.h"

#include "models/base.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/text_order.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

// The key on the left is what a document stores; the text on the right is for display.
const QList<StatusOption> LEAD_STATUSES = {
    {LEAD_NEW, u"Mới"_s},       {LEAD_CONTACTED, u"Đã liên hệ"_s}, {LEAD_TESTED, u"Đã test"_s},
    {LEAD_TRIAL, u"Học thử"_s}, {LEAD_ENROLLED, u"Đã nhập học"_s}, {LEAD_LOST, u"Không theo học"_s},
};

const QList<StatusOption> LEAD_SOURCES = {
    {u"walk_in"_s, u"Đến trực tiếp"_s},
    {u"phone"_s, u"Điện thoại"_s},
    {u"facebook"_s, u"Facebook"_s},
    {u"zalo"_s, u"Zalo"_s},
    {u"referral"_s, u"Giới thiệu"_s},
    {u"website"_s, u"Website"_s},
    {u"other"_s, u"Khác"_s},
};

namespace {

store::Value optional_day(const std::optional<QDate> &day)
{
    // An absent day and an invalid QDate both end up as null, so an empty date field never reaches
    // store::Date.
    return day && day->isValid() ? store::Value(store::Date(*day)) : store::Value(store::Null{});
}

} // namespace

store::Document lead_fields(const LeadData &data)
{
    const auto consultant = to_object_id(data.consultant_id);
    // The sort key is derived from the same name in the same step, so the two change together. An
    // empty or unreadable consultant id is stored as null.
    return {
        {u"full_name"_s, clean_text(data.full_name)},
        {u"sort_name"_s, person_sort_key(data.full_name)},
        {u"date_of_birth"_s, optional_day(data.date_of_birth)},
        {u"gender"_s, clean_text(data.gender)},
        {u"grade"_s, clean_text(data.grade)},
        {u"school"_s, clean_text(data.school)},
        {u"parent_name"_s, clean_text(data.parent_name)},
        {u"parent_phone"_s, clean_text(data.parent_phone)},
        {u"email"_s, clean_text(data.email)},
        {u"address"_s, clean_text(data.address)},
        {u"source"_s, clean_text(data.source)},
        {u"interest"_s, clean_text(data.interest)},
        {u"consultant_id"_s, consultant ? store::Value(*consultant) : store::Value(store::Null{})},
        {u"next_contact_on"_s, optional_day(data.next_contact_on)},
    };
}

store::Document build_lead_doc(const QString &center_id, const LeadData &data, const QDateTime &at)
{
    store::Document doc = base_fields(center_id, at);
    const store::Document fields = lead_fields(data);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The state and the lost reason sit between the consultant and the next contact.
        if (fields.key_at(i) == u"next_contact_on"_s) {
            // These two are written only when the loop meets next_contact_on. If lead_fields
            // stopped listing that key, a new lead would have neither a status nor a lost reason.
            doc.set(u"status"_s, LEAD_NEW);
            doc.set(u"lost_reason"_s, QString());
        }
        doc.set(fields.key_at(i), fields.value_at(i));
    }
    // The links start as null and the notes as an empty list, so the keys exist from the first
    // write.
    doc.set(u"trial_class_id"_s, store::Null{});
    doc.set(u"trial_on"_s, store::Null{});
    doc.set(u"student_id"_s, store::Null{});
    doc.set(u"notes"_s, store::Array{});
    // The braces make this a 64-bit zero, the same integer type the other models use for stored
    // amounts.
    doc.set(u"revision"_s, std::int64_t{0});
    return doc;
}

LeadData lead_data(const store::Document &lead)
{
    // Carries only the form's own values, so status, notes and revision must be read from the
    // document itself.
    LeadData data;
    data.full_name = lead.text(u"full_name"_s);
    // A null or missing date leaves the optional empty, and lead_fields turns that back into null.
    if (const auto day = lead.get(u"date_of_birth"_s).as_date())
        data.date_of_birth = day->to_qdate();
    data.gender = lead.text(u"gender"_s);
    data.grade = lead.text(u"grade"_s);
    data.school = lead.text(u"school"_s);
    data.parent_name = lead.text(u"parent_name"_s);
    data.parent_phone = lead.text(u"parent_phone"_s);
    data.email = lead.text(u"email"_s);
    data.address = lead.text(u"address"_s);
    data.source = lead.text(u"source"_s);
    data.interest = lead.text(u"interest"_s);
    data.consultant_id = id_text(lead.get(u"consultant_id"_s));
    if (const auto day = lead.get(u"next_contact_on"_s).as_date())
        data.next_contact_on = day->to_qdate();
    return data;
}

store::Document lead_note(const QDateTime &at, const QString &by, const QString &text)
{
    // A note whose author id cannot be parsed is still built, with a null author, so its text and
    // time are kept.
    const auto author = to_object_id(by);
    return {{u"at"_s, store::DateTime::from_qdatetime(at)},
            {u"by"_s, author ? store::Value(*author) : store::Value(store::Null{})},
            {u"text"_s, clean_text(text)}};
}

} // namespace vantora::models
