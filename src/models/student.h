#pragma once

#include "store/document.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vantora::models {

// What a person types about a student; the service gives the code and the dates.
struct StudentData
{
    QString full_name;
    std::optional<QDate> date_of_birth;
    QString gender; // "male", "female" or ""
    QString phone;
    QString email;
    QString school;
    QString grade;
    QString address;
    QString parent_name;
    QString parent_phone;
    QString parent_email;
    QString note;
    QString status = QStringLiteral("active");
    // The day the student joined the center ("Ngày nhập học"); nullopt: today for a new
    // student, unchanged for a stored one.
    std::optional<QDate> enrolled_at;
};

// "HS" and five digits; the number of a code that is not of that form is nullopt.
QString student_code(int number);
std::optional<int> student_code_number(const QString &code);

// The editable keys from full_name to status, in the stored order, texts cleaned; sort_name
// (after full_name) is the name's key for the Vietnamese order of people.
store::Document student_fields(const StudentData &data);
// today: enrolled_at when the data gives none, and left_at for a student stored as "left".
store::Document build_student_doc(const QString &center_id, const QString &code,
                                  const StudentData &data, const QDate &today);
// The editable values of a stored student.
StudentData student_data(const store::Document &student);

} // namespace vantora::models
