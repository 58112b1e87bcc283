/*
 * Turns what was typed about a student into stored fields and back, and formats and reads student
 * codes. build_student_doc lays the fields of student_fields over the base fields and adds the
 * code and the two dates that depend on today. student_data is the way back for the editable
 * values.
 */
#include "models/student.h"

#include "models/base.h"
#include "utils/clean_text.h"
#include "utils/text_order.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora::models {

QString student_code(int number)
{
    // Pads with zeros on the left: 7 gives HS00007.
    return u"HS%1"_s.arg(number, 5, 10, QLatin1Char('0'));
}

std::optional<int> student_code_number(const QString &code)
{
    // Built once, on the first call. The pattern is anchored, so the whole text must match:
    // HS00042 gives 42, while HS42 and xHS00042 give nullopt. Five digits always fit an int, so
    // toInt needs no check.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"HS(\\d{5})"_s));
    const auto match = pattern.match(code);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

store::Document student_fields(const StudentData &data)
{
    // The code, enrolled_at and left_at are not among these fields, so a caller that saves only
    // this document has to set those itself. sort_name is made from full_name and must be written
    // together with it, or lists would sort by the old name.
    return {
        {u"full_name"_s, clean_text(data.full_name)},
        {u"sort_name"_s, person_sort_key(data.full_name)},
        {u"date_of_birth"_s,
         data.date_of_birth ? std::optional(store::Date(*data.date_of_birth)) : std::nullopt},
        {u"gender"_s, clean_text(data.gender)},
        {u"phone"_s, clean_text(data.phone)},
        {u"email"_s, clean_text(data.email)},
        {u"school"_s, clean_text(data.school)},
        {u"grade"_s, clean_text(data.grade)},
        {u"address"_s, clean_text(data.address)},
        {u"parent_name"_s, clean_text(data.parent_name)},
        {u"parent_phone"_s, clean_text(data.parent_phone)},
        {u"parent_email"_s, clean_text(data.parent_email)},
        {u"note"_s, clean_text(data.note)},
        {u"status"_s, clean_text(data.status)},
    };
}

store::Document build_student_doc(const QString &center_id, const QString &code,
                                  const StudentData &data, const QDate &today)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"code"_s, code);
    const store::Document fields = student_fields(data);
    // Copied by index, which keeps the order student_fields gives.
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    doc.set(u"enrolled_at"_s, store::Date(data.enrolled_at.value_or(today)));
    // The status is compared after cleaning, the same form that is stored, so left_at and status
    // agree. The key is written for other students too, as null.
    doc.set(u"left_at"_s, clean_text(data.status) == u"left"_s ? store::Value(store::Date(today))
                                                               : store::Value(store::Null{}));
    return doc;
}

// sort_name is not read back because student_fields makes it again from full_name.
StudentData student_data(const store::Document &student)
{
    StudentData data;
    data.full_name = student.text(u"full_name"_s);
    // Without a stored date the field stays nullopt, which student_fields takes as no birthday.
    if (const auto day = student.get(u"date_of_birth"_s).as_date())
        data.date_of_birth = day->to_qdate();
    data.gender = student.text(u"gender"_s);
    data.phone = student.text(u"phone"_s);
    data.email = student.text(u"email"_s);
    data.school = student.text(u"school"_s);
    data.grade = student.text(u"grade"_s);
    data.address = student.text(u"address"_s);
    data.parent_name = student.text(u"parent_name"_s);
    data.parent_phone = student.text(u"parent_phone"_s);
    data.parent_email = student.text(u"parent_email"_s);
    data.note = student.text(u"note"_s);
    // Replaces the "active" that a new StudentData starts with, so the stored status is what an
    // editor gets.
    data.status = student.text(u"status"_s);
    if (const auto day = student.get(u"enrolled_at"_s).as_date())
        data.enrolled_at = day->to_qdate();
    return data;
}

} // namespace vantora::models
