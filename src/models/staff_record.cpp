/*
 * Converts staff records and staff payslips to and from their stored documents.
 * staff_record_fields and staff_record_data are a pair over the same keys, and
 * build_staff_record_doc adds the state and revision that an edit must not reset. A payslip is
 * made in two steps: staff_pay_fields works out the figures, then build_staff_payslip_doc wraps
 * them in a draft. shown_staff_status derives what a list shows without changing the record.
 */
#include "models/staff_record.h"

#include "models/base.h"
#include "models/stored_money.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

// Filled during static initialisation, so read these lists from functions and not from another
// source file's global initialiser, which may run earlier.
const QList<StatusOption> STAFF_CONTRACTS = {
    {u"full_time"_s, u"Toàn thời gian"_s},
    {u"part_time"_s, u"Bán thời gian"_s},
    {CONTRACT_HOURLY, u"Theo giờ"_s},
    {u"collaborator"_s, u"Cộng tác viên"_s},
};

const QList<StatusOption> STAFF_STATUSES = {
    {STAFF_WORKING, u"Đang làm"_s},
    {STAFF_LEFT, u"Đã nghỉ"_s},
};

namespace {

store::Value optional_day(const std::optional<QDate> &day)
{
    // The validity test matters for start_on, a plain QDate: passed here it becomes an optional
    // that holds a value even when the date was never set. Such a date is stored as null.
    return day && day->isValid() ? store::Value(store::Date(*day)) : store::Value(store::Null{});
}

std::optional<QDate> stored_day(const store::Value &value)
{
    if (const auto day = value.as_date())
        return day->to_qdate();
    return std::nullopt;
}

} // namespace

store::Document staff_record_fields(const StaffRecordData &data)
{
    const auto account = to_object_id(data.user_id);
    // Status and revision are not among these keys, so saving an edited record with them keeps
    // both as they were.
    return {
        {u"user_id"_s, account ? store::Value(*account) : store::Value(store::Null{})},
        {u"full_name"_s, clean_text(data.full_name)},
        {u"position"_s, clean_text(data.position)},
        {u"phone"_s, clean_text(data.phone)},
        {u"email"_s, clean_text(data.email)},
        {u"id_number"_s, clean_text(data.id_number)},
        {u"date_of_birth"_s, optional_day(data.date_of_birth)},
        {u"address"_s, clean_text(data.address)},
        {u"start_on"_s, optional_day(data.start_on)},
        {u"end_on"_s, optional_day(data.end_on)},
        {u"contract"_s, clean_text(data.contract)},
        {u"base_salary"_s, data.base_salary},
        {u"bank_bin"_s, clean_text(data.bank_bin)},
        {u"bank_account"_s, clean_text(data.bank_account)},
        {u"note"_s, clean_text(data.note)},
    };
}

store::Document build_staff_record_doc(const QString &center_id, const StaffRecordData &data,
                                       const QDateTime &at)
{
    store::Document doc = base_fields(center_id, at);
    const store::Document fields = staff_record_fields(data);
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    // Set after the typed fields are copied, since StaffRecordData has no member for either.
    doc.set(u"status"_s, STAFF_WORKING);
    doc.set(u"revision"_s, std::int64_t{1});
    return doc;
}

StaffRecordData staff_record_data(const store::Document &record)
{
    StaffRecordData data;
    data.user_id = id_text(record.get(u"user_id"_s));
    data.full_name = record.text(u"full_name"_s);
    data.position = record.text(u"position"_s);
    data.phone = record.text(u"phone"_s);
    data.email = record.text(u"email"_s);
    data.id_number = record.text(u"id_number"_s);
    data.date_of_birth = stored_day(record.get(u"date_of_birth"_s));
    data.address = record.text(u"address"_s);
    // The struct has no optional here, so a null start day comes back as an invalid QDate, which
    // optional_day turns into null again on the next save.
    data.start_on = stored_day(record.get(u"start_on"_s)).value_or(QDate());
    data.end_on = stored_day(record.get(u"end_on"_s));
    data.contract = record.text(u"contract"_s);
    // Another tool's salary that is no money reads as none.
    data.base_salary = stored_money(record.get(u"base_salary"_s)).value_or(0);
    data.bank_bin = record.text(u"bank_bin"_s);
    data.bank_account = record.text(u"bank_account"_s);
    data.note = record.text(u"note"_s);
    return data;
}

store::Document staff_pay_fields(std::int64_t base, std::int64_t hour_hundredths,
                                 std::int64_t allowance, std::int64_t bonus, std::int64_t deduction,
                                 const QString &note)
{
    // Hours are recorded but not multiplied into the total, so for hourly work the base must
    // already be the pay for those hours. With base 5000000, allowance 500000, bonus 200000 and
    // deduction 300000 the total is 5400000; 1250 hundredths are stored as 12.5 hours.
    return {
        {u"base"_s, base},
        {u"hours"_s, static_cast<double>(hour_hundredths) / 100.0},
        {u"allowance"_s, allowance},
        {u"bonus"_s, bonus},
        {u"deduction"_s, deduction},
        {u"total"_s, base + allowance + bonus - deduction},
        {u"note"_s, clean_text(note)},
    };
}

store::Document build_staff_payslip_doc(const QString &center_id, const QString &staff_id,
                                        const QString &month, const store::Document &pay_fields,
                                        const QDateTime &at)
{
    store::Document doc = base_fields(center_id, at);
    const auto staff = to_object_id(staff_id);
    doc.set(u"staff_id"_s, staff ? store::Value(*staff) : store::Value(store::Null{}));
    doc.set(u"month"_s, month);
    // Copies the figures as they are, total included; nothing is worked out again here, so
    // pay_fields should come from staff_pay_fields.
    for (std::size_t i = 0; i < pay_fields.size(); ++i)
        doc.set(pay_fields.key_at(i), pay_fields.value_at(i));
    doc.set(u"status"_s, u"draft"_s);
    doc.set(u"method"_s, QString());
    doc.set(u"paid_at"_s, store::Null{});
    doc.set(u"paid_by"_s, store::Null{});
    doc.set(u"revision"_s, std::int64_t{1});
    return doc;
}

QString shown_staff_status(const store::Document &record, const QDate &today)
{
    const auto end = record.get(u"end_on"_s).as_date();
    // The end day itself still counts as working: with end_on 2027-01-31 a person shows as working
    // on that day and as left from 2027-02-01. Without an end day the stored status alone decides,
    // and a status other than "left" shows as working.
    return record.text(u"status"_s) == STAFF_LEFT || (end && end->to_qdate() < today)
               ? STAFF_LEFT
               : STAFF_WORKING;
}

} // namespace vantora::models
