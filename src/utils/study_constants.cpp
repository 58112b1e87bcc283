/*
 * Holds the tables that pair stored values with their Vietnamese labels, the lookups over them,
 * and the weekday names. The lookups take the table as an argument, since the same stored value
 * can occur in several: "active" is both a student's and a class's status.
 */
#include "utils/study_constants.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

// The header's constants are initialized before these lists because they are defined above them.
// Static initializers in other source files must not rely on the lists being filled.
const QList<StatusOption> STUDENT_STATUSES = {
    {STUDENT_ACTIVE, u"Đang học"_s},
    {STUDENT_PAUSED, u"Bảo lưu"_s},
    {STUDENT_LEFT, u"Đã nghỉ"_s},
};

const QList<StatusOption> CLASS_STATUSES = {
    {CLASS_UPCOMING, u"Sắp khai giảng"_s},
    {CLASS_ACTIVE, u"Đang học"_s},
    {CLASS_FINISHED, u"Đã kết thúc"_s},
};

const QList<StatusOption> ATTENDANCE_STATUSES = {
    {ATTENDANCE_PRESENT, u"Có mặt"_s},
    {ATTENDANCE_LATE, u"Đi muộn"_s},
    {ATTENDANCE_EXCUSED, u"Vắng có phép"_s},
    {ATTENDANCE_ABSENT, u"Vắng không phép"_s},
};

const QList<StatusOption> GENDERS = {
    {u"male"_s, u"Nam"_s},
    {u"female"_s, u"Nữ"_s},
};

const QList<StatusOption> ASSIGNMENT_KINDS = {
    {ASSIGNMENT_HOMEWORK, u"Bài tập về nhà"_s},
    {ASSIGNMENT_TEST, u"Bài kiểm tra"_s},
};

const QList<StatusOption> SUBMISSION_STATUSES = {
    {SUBMISSION_DONE, u"Đã nộp"_s},
    {SUBMISSION_LATE, u"Nộp muộn"_s},
    {SUBMISSION_MISSING, u"Không nộp"_s},
    {SUBMISSION_EXCUSED, u"Được miễn"_s},
};

QString option_label(const QList<StatusOption> &options, const QString &value)
{
    // A linear search in which the first match wins.
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const StatusOption &o) { return o.value == value; });
    return found == options.end() ? value : found->label;
}

bool is_option(const QList<StatusOption> &options, const QString &value)
{
    return std::any_of(options.begin(), options.end(),
                       [&](const StatusOption &o) { return o.value == value; });
}

QString weekday_name(int weekday)
{
    if (weekday == 7)
        return u"Chủ nhật"_s;
    // Vietnamese weekday numbers run one ahead of these: 1 (Monday) gives "Thứ 2" and 6 gives "Thứ
    // 7". Sunday has a name instead of a number, so it is handled first.
    if (weekday >= 1 && weekday <= 6)
        return u"Thứ %1"_s.arg(weekday + 1);
    return {};
}

QString weekday_short_name(int weekday)
{
    if (weekday == 7)
        return u"CN"_s;
    if (weekday >= 1 && weekday <= 6)
        return u"T%1"_s.arg(weekday + 1);
    // Numbers outside 1 to 7 give an empty string.
    return {};
}

} // namespace vantora
