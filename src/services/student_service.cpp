/*
 * Carries out the students page's work for a center: listing, viewing, creating, changing,
 * deleting, importing from CSV and exporting to a workbook. Operations on stored students check
 * the actor's role first and then the student's center, so a student of another center gives the
 * same answer as a missing one. Writes go on to validate the values, store them through the
 * repositories and log to the audit service afterwards. New codes come from one counter per
 * center, and both the single insert and the import retry with later numbers when a code is
 * already stored. Lists and exports share a Listing that fixes which students are visible, and
 * _attach_classes must fill `_classes` before their rows are turned into cells.
 */
#include "services/student_service.h"

#include "models/base.h"
#include "services/server_time.h"
#include "services/student_import.h"
#include "utils/clean_text.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"
#include "utils/validators.h"
#include "utils/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStudentService, "services.student_service")

namespace vantora {

namespace {

// Serves both as the permission asked of the actor and as the module name of the audit entries.
const QString STUDENTS_MODULE = u"students"_s;
const QString NO_RIGHT = u"Bạn không có quyền quản lý học sinh."_s;
// The fields of the index whose duplicate error means a code is taken. A duplicate on another
// index is not retried with a new code.
const QStringList CODE_INDEX = {u"center_id"_s, u"code"_s};
// The sequence hands every installation its own numbers, so a code is refused only when it was
// stored some other way (by hand, or by an older version); each refusal moves the sequence past
// all stored codes.
constexpr int CODE_ATTEMPTS = 10;
// Shown when create_student still gets a duplicate key error from the insert after its retries.
const QString CODE_TAKEN = u"Mã học sinh vừa được cấp ở máy khác. Vui lòng thử lại."_s;

// Each center has its own counter, so two centers can both hand out the same number.
QString code_sequence(const QString &center_id)
{
    return u"student_code:"_s + center_id;
}

// A value that is no date gives an empty text, so a student without a birth date shows a blank
// cell.
QString date_text(const store::Value &value)
{
    const auto day = value.as_date();
    return day ? day->to_qdate().toString(u"dd/MM/yyyy"_s) : QString();
}

// Rounds up, with at least one page so that an empty list still has a page 1: 0 students give 1,
// 100 give (100 + 99) / 100 = 1, and 101 give 200 / 100 = 2.
int page_count_for(std::int64_t total)
{
    const std::int64_t size = StudentService::PAGE_SIZE;
    return static_cast<int>(std::max<std::int64_t>(1, (total + size - 1) / size));
}

// Joins the codes of the given classes in text order. An id with no entry in `codes` is left out,
// so a class that could not be found adds no empty item between the commas.
QString class_codes(const QStringList &class_ids, const QHash<QString, QString> &codes)
{
    QStringList found;
    for (const QString &id : class_ids)
        if (const auto code = codes.constFind(id); code != codes.constEnd())
            found << *code;
    // Sorted by code because the ids come in the order of the enrollments; the cell would
    // otherwise vary with that order.
    std::sort(found.begin(), found.end(), text_less);
    return found.join(u", "_s);
}

} // namespace

// The same text answers a missing student, one of another center and one a teacher may not see, so
// the answer doesn't tell them apart.
const QString StudentService::NOT_FOUND = u"Không tìm thấy học sinh."_s;

namespace {

// The import's columns, so that an exported sheet saved as CSV imports again; the code, classes
// and status around them (the import ignores those).
QStringList export_columns()
{
    // The order here must match export_row cell by cell: the code first, then the CSV headers in
    // their order, then classes and status. A header added to STUDENT_CSV_HEADERS needs its cell
    // at the same place there.
    return QStringList{u"Mã HS"_s} + STUDENT_CSV_HEADERS +
           QStringList{u"Lớp đang học"_s, u"Trạng thái"_s};
}

// One workbook row from a stored student. `_classes` is no stored field: it is there only after
// _attach_classes has run on the document.
QList<XlsxWriter::Cell> export_row(const store::Document &student)
{
    // Dates are handed over as QDate rather than as text, unlike in list_row; a missing date
    // becomes a null QDate.
    const auto day = [&](const QString &key) -> XlsxWriter::Cell {
        const auto date = student.get(key).as_date();
        return date ? date->to_qdate() : QDate();
    };
    return {student.text(u"code"_s),
            student.text(u"full_name"_s),
            day(u"date_of_birth"_s),
            option_label(GENDERS, student.text(u"gender"_s)),
            student.text(u"phone"_s),
            student.text(u"email"_s),
            student.text(u"school"_s),
            student.text(u"grade"_s),
            student.text(u"address"_s),
            student.text(u"parent_name"_s),
            student.text(u"parent_phone"_s),
            student.text(u"parent_email"_s),
            student.text(u"note"_s),
            day(u"enrolled_at"_s),
            student.text(u"_classes"_s),
            option_label(STUDENT_STATUSES, student.text(u"status"_s))};
}

} // namespace

const QStringList StudentService::LIST_COLUMNS = {
    u"Mã HS"_s,         u"Họ tên"_s,       u"Ngày sinh"_s,  u"Phụ huynh"_s,
    u"SĐT phụ huynh"_s, u"Lớp đang học"_s, u"Trạng thái"_s,
};

// The cells in the order of LIST_COLUMNS; the two must be changed together. Like export_row, it
// relies on `_classes` having been attached.
QStringList StudentService::list_row(const store::Document &student)
{
    return {student.text(u"code"_s),
            student.text(u"full_name"_s),
            date_text(student.get(u"date_of_birth"_s)),
            student.text(u"parent_name"_s),
            student.text(u"parent_phone"_s),
            student.text(u"_classes"_s),
            option_label(STUDENT_STATUSES, student.text(u"status"_s))};
}

// Checks run in a fixed order and stop at the first refusal, so one message is given even when
// several fields are wrong. Dates, gender, phones and emails pass through their checks only as far
// as they were given or their validator demands; the name and the status have to be right.
std::optional<QString> StudentService::validate(const models::StudentData &data)
{
    if (clean_text(data.full_name).isEmpty())
        return u"Họ tên học sinh không được để trống."_s;
    // Today is accepted and tomorrow refused, by the server's date rather than this computer's
    // clock.
    if (data.date_of_birth &&
        (!data.date_of_birth->isValid() || *data.date_of_birth > server_today()))
        return u"Ngày sinh không hợp lệ."_s;
    if (!data.gender.isEmpty() && !is_option(GENDERS, data.gender))
        return u"Giới tính không hợp lệ."_s;
    if (const auto message = validate_phone(data.phone))
        return message;
    // The validator's own message is replaced, since it would not tell the user that the parent's
    // number is meant rather than the student's.
    if (validate_phone(data.parent_phone))
        return u"Số điện thoại phụ huynh không hợp lệ."_s;
    if (const auto message = validate_email(data.email))
        return message;
    if (validate_email(data.parent_email))
        return u"Email phụ huynh không hợp lệ."_s;
    if (!is_option(STUDENT_STATUSES, data.status))
        return u"Trạng thái học sinh không hợp lệ."_s;
    // An unset enrollment date passes; _save then leaves the stored one as it is.
    if (data.enrolled_at && (!data.enrolled_at->isValid() || *data.enrolled_at > server_today()))
        return u"Ngày nhập học không hợp lệ."_s;
    return std::nullopt;
}

// Three things are needed together: the role, a center and the permission. An administrator
// without a center manages nobody.
bool StudentService::can_manage(const Actor &actor)
{
    return (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::STAFF) &&
           !actor.center_id.isEmpty() && actor.has_permission(STUDENTS_MODULE);
}

// Adds teachers to those who manage. Callers that get true here still have to narrow a teacher to
// the classes they teach, as _listing and _find_visible do.
bool StudentService::can_view(const Actor &actor)
{
    return can_manage(actor) || (actor.role == UserRole::TEACHER && !actor.center_id.isEmpty() &&
                                 actor.has_permission(STUDENTS_MODULE));
}

// Which students a list may show, and the codes of the classes that go into its column.
struct StudentService::Listing
{
    StudentListFilter filter;
    // For a teacher: the classes taught and the student -> class ids of their enrollments.
    bool own_classes_only = false;
    QHash<QString, QString> class_codes;
    QHash<QString, QStringList> classes_of;
};

// Nothing is returned for an actor who may not view. For managers the filter covers the whole
// center and the class maps stay empty, to be looked up later for the shown students only; for
// teachers both maps are filled here.
std::optional<StudentService::Listing> StudentService::_listing(const StudentFilter &filter,
                                                                const Actor &actor) const
{
    if (!can_view(actor))
        return std::nullopt;
    Listing listing;
    // The last member, the list of student ids, starts unset, which means no limit by id. Only the
    // teacher's path sets it.
    listing.filter = {actor.center_id, filter.search, filter.status, std::nullopt};
    if (can_manage(actor))
        return listing;

    // A teacher sees the students of the classes they teach, with those classes only.
    listing.own_classes_only = true;
    QStringList class_ids;
    for (const store::Document &taught : classes_.find_by_teacher(actor.center_id, actor.id)) {
        const QString id = id_text(taught.get(u"_id"_s));
        class_ids << id;
        listing.class_codes.insert(id, taught.text(u"code"_s));
    }
    QStringList student_ids;
    for (const store::Document &enrollment : enrollments_.find_active_by_classes(class_ids)) {
        const QString student_id = id_text(enrollment.get(u"student_id"_s));
        // A student in two of the teacher's classes has two enrollments but must be in the id list
        // once. The check has to come before the next statement, which adds the student to the
        // map.
        if (!listing.classes_of.contains(student_id))
            student_ids << student_id;
        listing.classes_of[student_id] << id_text(enrollment.get(u"class_id"_s));
    }
    // Set even when the list is empty: a teacher without students must keep an id limit, as
    // leaving it unset would mean the manager's view of the whole center.
    listing.filter.student_ids = student_ids;
    return listing;
}

// Writes the `_classes` text into every given document, in memory only. A student without active
// classes gets an empty text.
void StudentService::_attach_classes(std::vector<store::Document> &students,
                                     const Listing &listing) const
{
    QHash<QString, QStringList> classes_of = listing.classes_of;
    QHash<QString, QString> codes = listing.class_codes;
    // For managers the classes are read for all the given students at once: one query for the
    // enrollments and one for the classes, instead of two per student. A teacher's maps are
    // already complete, and reading more here would show classes they don't teach.
    if (!listing.own_classes_only && !students.empty()) {
        QStringList student_ids;
        for (const store::Document &student : students)
            student_ids << id_text(student.get(u"_id"_s));
        // A set, because many students share a class and each class needs reading once.
        QSet<QString> class_ids;
        for (const store::Document &enrollment :
             enrollments_.find_active_by_students(student_ids)) {
            const QString class_id = id_text(enrollment.get(u"class_id"_s));
            classes_of[id_text(enrollment.get(u"student_id"_s))] << class_id;
            class_ids.insert(class_id);
        }
        if (!class_ids.isEmpty())
            for (const store::Document &found : classes_.find_by_ids(class_ids.values()))
                codes.insert(id_text(found.get(u"_id"_s)), found.text(u"code"_s));
    }
    for (store::Document &student : students)
        student.set(u"_classes"_s,
                    class_codes(classes_of.value(id_text(student.get(u"_id"_s))), codes));
}

// An actor without the right to view gets the default page: no rows, total 0, page 1 of 1.
StudentPage StudentService::list_students(const StudentFilter &filter, int page,
                                          const Actor &actor) const
{
    StudentPage result;
    const std::optional<Listing> listing = _listing(filter, actor);
    if (!listing)
        return result;
    // Page 0 or a negative page becomes 1, so the offset below is never negative.
    result.page = std::max(page, 1);
    // The offset is reckoned in 64 bits, so a very large page number cannot overflow int. Page 3
    // starts at 2 * 100 = 200.
    BaseRepository::Page found = students_.find_list_page(
        listing->filter, std::int64_t{result.page - 1} * PAGE_SIZE, PAGE_SIZE);
    result.page_count = page_count_for(found.total);
    // The list shrank under a later page (deletions, another installation): show its last page.
    if (found.rows.empty() && result.page > result.page_count) {
        // With 150 students left and page 3 asked for, the first read starts at 200 and finds no
        // rows; the page count is 2, so the second read starts at 100.
        result.page = result.page_count;
        found = students_.find_list_page(listing->filter, std::int64_t{result.page - 1} * PAGE_SIZE,
                                         PAGE_SIZE);
    }
    result.total = found.total;
    result.rows = std::move(found.rows);
    _attach_classes(result.rows, *listing);
    return result;
}

// The center check shared by reading and writing by id. It looks at no role or permission: callers
// check those themselves beforehand.
std::optional<store::Document> StudentService::_find_own_center(const QString &student_id,
                                                                const Actor &actor) const
{
    // An actor without a center owns no students, so nothing is read or compared.
    if (actor.center_id.isEmpty())
        return std::nullopt;
    auto student = students_.find_by_id(student_id);
    if (!student || id_text(student->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    return student;
}

// Managers see any student of their center. A teacher sees one only through an active enrollment
// in a class they teach, so the student vanishes for them once that enrollment ends.
std::optional<store::Document> StudentService::_find_visible(const QString &student_id,
                                                             const Actor &actor) const
{
    if (!can_view(actor))
        return std::nullopt;
    auto student = _find_own_center(student_id, actor);
    if (!student || can_manage(actor))
        return student;
    QStringList taught;
    for (const store::Document &found : classes_.find_by_teacher(actor.center_id, actor.id))
        taught << id_text(found.get(u"_id"_s));
    for (const store::Document &enrollment : enrollments_.find_active_by_students({student_id}))
        if (taught.contains(id_text(enrollment.get(u"class_id"_s))))
            return student;
    return std::nullopt;
}

// Collects the stored student, its active classes sorted by code and its attendance totals.
// Visibility is settled first, so nothing more is read for a refused actor.
ResultWith<StudentDetails> StudentService::get_student(const QString &student_id,
                                                       const Actor &actor) const
{
    using R = ResultWith<StudentDetails>;
    auto student = _find_visible(student_id, actor);
    if (!student)
        return R::failure(NOT_FOUND);
    StudentDetails details;
    QStringList class_ids;
    for (const store::Document &enrollment : enrollments_.find_active_by_students({student_id}))
        class_ids << id_text(enrollment.get(u"class_id"_s));
    details.classes = classes_.find_by_ids(class_ids);
    std::sort(details.classes.begin(), details.classes.end(),
              [](const store::Document &a, const store::Document &b) {
                  return text_less(a.text(u"code"_s), b.text(u"code"_s));
              });
    // Every status counts as marked, but only present and late as attended: 8 present, 1 late and
    // 1 of another status give 9 attended of 10 marked.
    for (const auto &[status, count] : lessons_.attendance_counts(student_id)) {
        details.marked += count;
        if (status == ATTENDANCE_PRESENT || status == ATTENDANCE_LATE)
            details.attended += count;
    }
    // Moved out last, as the optional holds an emptied document afterwards.
    details.student = std::move(*student);
    return R::success({}, std::move(details));
}

// Reserves a block and returns its first number: a result of 8 for a count of 3 means the caller
// owns 8, 9 and 10. Numbers are not given back when the later insert fails, so codes can have
// gaps.
int StudentService::_take_codes(const QString &center_id, int count)
{
    const QString sequence = code_sequence(center_id);
    std::optional<std::int64_t> first = counters_.take(sequence, count);
    if (!first) {
        // The center's first code from the sequence: it starts after the highest stored one.
        counters_.create(sequence, students_.max_code_number(center_id));
        // Taken again instead of being worked out from the stored maximum, so that the number
        // still comes from the shared counter and the next take continues after it.
        first = counters_.take(sequence, count);
    }
    return static_cast<int>(first.value_or(1));
}

// Needed between attempts: without it the next take would give the number right after the refused
// one, and a run of stored codes longer than CODE_ATTEMPTS would use up all tries.
void StudentService::_catch_up_codes(const QString &center_id)
{
    counters_.raise_to(code_sequence(center_id), students_.max_code_number(center_id));
}

// Every attempt takes a new number and builds the document again around it. The loop ends by
// returning or by throwing, so nothing follows it.
std::pair<QString, QString>
StudentService::_insert_with_next_code(const QString &center_id, const models::StudentData &data,
                                       const std::optional<store::ObjectId> &id)
{
    for (int attempt = 1;; ++attempt) {
        const QString code = models::student_code(_take_codes(center_id, 1));
        store::Document document;
        if (id)
            document.set(u"_id"_s, *id);
        const store::Document built =
            models::build_student_doc(center_id, code, data, server_today());
        // Copied field by field into a document that may already hold `_id`, which keeps the
        // chosen id as its first field.
        for (std::size_t k = 0; k < built.size(); ++k)
            document.set(built.key_at(k), built.value_at(k));
        try {
            return {students_.insert(document), code};
        } catch (const store::DatabaseError &error) {
            // Only a refused code is worth another try. Other database errors, and the refusal on
            // the tenth attempt, go to the caller.
            if (attempt == CODE_ATTEMPTS || !is_duplicate_key_on(error, CODE_INDEX))
                throw;
        }
        _catch_up_codes(center_id);
    }
}

ResultWith<QString> StudentService::create_student(const models::StudentData &data,
                                                   const Actor &actor, const QString &student_id)
{
    using R = ResultWith<QString>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    // Checked before a code is taken, so refused values use up no number.
    if (const auto refusal = validate(data))
        return R::failure(*refusal);

    QString new_id;
    QString code;
    try {
        std::tie(new_id, code) = _insert_with_next_code(
            actor.center_id, data,
            student_id.isEmpty() ? std::nullopt : models::to_object_id(student_id));
    } catch (const store::DatabaseError &error) {
        // Other database errors are passed on to the caller as exceptions; only a duplicate key
        // becomes a failure result.
        if (error.kind() != store::DatabaseError::Kind::duplicate_key)
            throw;
        return R::failure(CODE_TAKEN);
    }
    audit_.log(actor.id, actor.name,
               u"Thêm học sinh %1 (%2)"_s.arg(clean_text(data.full_name), code), STUDENTS_MODULE,
               {{u"student_id"_s, new_id}}, actor.center_id);
    return R::success(u"Thêm học sinh thành công."_s, new_id);
}

// The common end of update_student and change_status. `student` is the document as read before the
// change; its old status decides what happens to the leaving date and the enrollments.
Result StudentService::_save(const store::Document &student, const models::StudentData &data,
                             const Actor &actor)
{
    const QString student_id = id_text(student.get(u"_id"_s));
    const QString old_status = student.text(u"status"_s);
    const QString new_status = clean_text(data.status);
    store::Document fields = models::student_fields(data);
    // Without a given date the field is not part of the update, so the stored enrollment date
    // stays.
    if (data.enrolled_at)
        fields.set(u"enrolled_at"_s, store::Date(*data.enrolled_at));
    const QDate today = server_today();
    // Only a change of status touches left_at here: leaving sets today, coming back clears it, and
    // saving a student who has already left does not move the date to today.
    if (new_status == STUDENT_LEFT && old_status != STUDENT_LEFT)
        fields.set(u"left_at"_s, store::Date(today));
    else if (new_status != STUDENT_LEFT && old_status == STUDENT_LEFT)
        fields.set(u"left_at"_s, store::Null{});
    if (!students_.update(student_id, fields))
        return Result::failure(NOT_FOUND);
    // Comes after the update, so that a student who was deleted meanwhile returns "not found"
    // before any enrollment is ended. Coming back does not reopen the enrollments ended here.
    if (new_status == STUDENT_LEFT && old_status != STUDENT_LEFT)
        enrollments_.end_active_for_student(student_id, today);

    audit_.log(
        actor.id, actor.name,
        u"Cập nhật học sinh %1 (%2)"_s.arg(clean_text(data.full_name), student.text(u"code"_s)),
        STUDENTS_MODULE, {{u"student_id"_s, student_id}, {u"status"_s, new_status}},
        actor.center_id);
    return Result::success(u"Cập nhật học sinh thành công."_s);
}

Result StudentService::update_student(const QString &student_id, const models::StudentData &data,
                                      const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto student = _find_own_center(student_id, actor);
    if (!student)
        return Result::failure(NOT_FOUND);
    if (const auto refusal = validate(data))
        return Result::failure(*refusal);
    return _save(*student, data, actor);
}

// Builds full values from the stored student with just the status replaced, then takes the same
// path as an update.
Result StudentService::change_status(const QString &student_id, const QString &status,
                                     const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto student = _find_own_center(student_id, actor);
    if (!student)
        return Result::failure(NOT_FOUND);
    models::StudentData data = models::student_data(*student);
    data.status = status;
    // The whole record is checked, not just the status, so a refusal can also concern another
    // stored field.
    if (const auto refusal = validate(data))
        return Result::failure(*refusal);
    return _save(*student, data, actor);
}

// Deletes only a student without attendance or tuition data; otherwise the message advises the
// status for having left, which keeps the records.
Result StudentService::delete_student(const QString &student_id, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto student = _find_own_center(student_id, actor);
    if (!student)
        return Result::failure(NOT_FOUND);
    if (lessons_.any_for_student(student_id))
        return Result::failure(u"Học sinh đã có dữ liệu điểm danh, không thể xóa. Hãy chuyển "
                               u"sang trạng thái Đã nghỉ."_s);
    if (bills_.any_for_student(student_id))
        return Result::failure(u"Học sinh đã có dữ liệu học phí, không thể xóa. Hãy chuyển "
                               u"sang trạng thái Đã nghỉ."_s);
    // Enrollments go first: a failure between the two writes then leaves a student without
    // classes, not enrollments that point to a missing student.
    enrollments_.delete_by_student(student_id);
    if (!students_.remove(student_id))
        return Result::failure(NOT_FOUND);

    audit_.log(
        actor.id, actor.name,
        u"Xóa học sinh %1 (%2)"_s.arg(student->text(u"full_name"_s), student->text(u"code"_s)),
        STUDENTS_MODULE, {{u"student_id"_s, student_id}}, actor.center_id);
    return Result::success(u"Đã xóa học sinh."_s);
}

namespace {

// A write cut short whose own undo failed too: what may be left, by code.
struct ImportLeftBehind
{
    // An upper limit rather than an exact number: it includes the batch that was being written
    // when the error came.
    int count;
    QString first_code;
    QString last_code;
};

} // namespace

// Writes all students in batches or throws. The documents are built once without a code; each
// attempt takes a new block of codes, fills them in and starts again from the first batch. The ids
// stay the same across attempts and are returned in the order of the input.
QStringList StudentService::_insert_all(const QString &center_id,
                                        const std::vector<models::StudentData> &students,
                                        const std::function<void(int written)> &written)
{
    const QDate today = server_today();
    std::vector<store::Document> documents;
    store::Array ids;
    documents.reserve(students.size());
    QStringList id_texts;
    for (std::size_t i = 0; i < students.size(); ++i) {
        // Ids given here, so that a refused write can be undone whatever reached the server.
        const store::ObjectId id = models::new_id();
        ids.push_back(id);
        id_texts << id.to_hex();
        store::Document document{{u"_id"_s, id}};
        const store::Document built =
            models::build_student_doc(center_id, QString(), students[i], today);
        for (std::size_t k = 0; k < built.size(); ++k)
            document.set(built.key_at(k), built.value_at(k));
        documents.push_back(std::move(document));
    }
    const std::size_t total = documents.size();
    for (int attempt = 1;; ++attempt) {
        const int first = _take_codes(center_id, static_cast<int>(total));
        // Codes follow the order of the file: with a first number of 120, three students get the
        // codes for 120, 121 and 122.
        for (std::size_t i = 0; i < total; ++i)
            documents[i].set(u"code"_s, models::student_code(first + static_cast<int>(i)));
        std::size_t sent = 0;
        try {
            // Reported at the start of every attempt, so the progress falls back when a write is
            // retried.
            written(0);
            for (std::size_t start = 0; start < total; start += IMPORT_BATCH) {
                const auto end =
                    documents.begin() + std::ptrdiff_t(std::min(start + IMPORT_BATCH, total));
                // Set before the insert, because a failed insert may have stored part of its
                // batch. With 1200 students and a failure in the second batch it is 1000, although
                // perhaps only 500 were stored.
                sent = std::size_t(end - documents.begin());
                students_.collection().insert_many(
                    {documents.begin() + std::ptrdiff_t(start), end});
                written(int(sent));
            }
            return id_texts;
        } catch (const store::DatabaseError &error) {
            // An ordered write stops at the refused document: take back what went before it.
            try {
                // Deletes by all the ids, including those not sent yet, which match nothing. This
                // has to succeed before a retry, as the same ids are inserted again and would
                // collide with any left over.
                students_.collection().delete_many({{u"_id"_s, store::Document{{u"$in"_s, ids}}}});
            } catch (const store::DatabaseError &undo_error) {
                qCWarning(lcStudentService) << "Import undo failed:" << undo_error.what();
                // Not a DatabaseError, so import_csv can tell it from a failure that was undone.
                // The code range runs from the first number to the last one sent: first 120 and
                // 1000 sent give 120 to 1119.
                throw ImportLeftBehind{int(sent), models::student_code(first),
                                       models::student_code(first + int(sent) - 1)};
            }
            // Reached only after the undo succeeded, so an error passed on from here means that
            // none of the students remain. It rethrows the insert's error.
            if (attempt == CODE_ATTEMPTS || !is_duplicate_key_on(error, CODE_INDEX))
                throw;
        }
        _catch_up_codes(center_id);
    }
}

// Steps run from cheap to costly: the right, reading the file, checking the rows, then the write.
// One bad row stops the whole import before anything is written.
ResultWith<int> StudentService::import_csv(const QString &path, const Actor &actor,
                                           const Progress &progress)
{
    using R = ResultWith<int>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    const QString file_name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return R::failure(u"Không đọc được file %1."_s.arg(file_name));
    const QByteArray bytes = file.readAll();
    // readAll has no error result of its own and may return only part of the file, so the error
    // state is asked for separately; a cut file would otherwise be imported as if complete.
    if (file.error() != QFileDevice::NoError)
        return R::failure(u"Không đọc được file %1."_s.arg(file_name));

    const auto report = [&](const ImportProgress &step) {
        if (progress)
            progress(step);
    };
    // Reading and checking take the first part of the bar, writing the rest.
    constexpr int CHECK_SHARE = 30;
    // Scales the reader's 0 to 100 into the first 30: a reader at 50 is reported as 15.
    const StudentImportRows rows = read_student_csv(bytes, IMPORT_MAX_ROWS, [&](int percent) {
        report({percent * CHECK_SHARE / 100, 0, 0});
    });
    if (!rows.refusal.isEmpty())
        return R::failure(rows.refusal);
    if (!rows.errors.isEmpty()) {
        QString message =
            u"File có %1 dòng lỗi, chưa nhập học sinh nào:\n"_s.arg(rows.errors.size());
        // Only the first 20 messages are shown, to keep the text short: 35 bad rows give 20 lines
        // and a last one naming 15 more.
        message += rows.errors.mid(0, IMPORT_ERRORS_SHOWN).join(u'\n');
        if (rows.errors.size() > IMPORT_ERRORS_SHOWN)
            message += u"\n… và %1 dòng lỗi khác."_s.arg(rows.errors.size() - IMPORT_ERRORS_SHOWN);
        return R::failure(message);
    }

    const int total = int(rows.students.size());
    QStringList ids;
    try {
        ids = _insert_all(actor.center_id, rows.students, [&](int written) {
            // Writing fills the range from 30 to 100: 500 of 1200 gives 30 + 70 * 500 / 1200 = 59,
            // rounded down.
            report({CHECK_SHARE + (100 - CHECK_SHARE) * written / total, written, total});
        });
    } catch (const ImportLeftBehind &left) {
        return R::failure(u"Nhập học sinh bị gián đoạn do lỗi cơ sở dữ liệu. Có thể còn tới %1 học "
                          u"sinh đã ghi (mã %2–%3) mà chưa xóa lại được: hãy kiểm tra danh sách "
                          u"học sinh khi kết nối lại."_s.arg(left.count)
                              .arg(left.first_code, left.last_code));
    } catch (const store::DatabaseError &error) {
        qCWarning(lcStudentService) << "Import failed:" << error.what();
        // May claim that nothing was imported because _insert_all lets a DatabaseError from its
        // writes through only after removing them.
        return R::failure(u"Không nhập được học sinh do lỗi cơ sở dữ liệu; chưa nhập học sinh "
                          u"nào. Vui lòng thử lại."_s);
    }
    const int count = static_cast<int>(ids.size());
    // One entry for the whole import, with all the new ids, instead of one per student.
    audit_.log(actor.id, actor.name, u"Nhập %1 học sinh từ file %2"_s.arg(count).arg(file_name),
               STUDENTS_MODULE,
               {{u"student_ids"_s, store::Array::from_strings(ids)}, {u"file"_s, file_name}},
               actor.center_id);
    return R::success(u"Đã nhập %1 học sinh từ file %2."_s.arg(count).arg(file_name), count);
}

Result StudentService::save_csv_sample(const QString &path) const
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing file at that path unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(student_csv_sample()) < 0 || !file.commit())
        return Result::failure(u"Không ghi được file %1."_s.arg(QFileInfo(path).fileName()));
    return Result::success(u"Đã lưu file mẫu %1."_s.arg(QDir::toNativeSeparators(path)));
}

ResultWith<int> StudentService::export_xlsx(const StudentFilter &filter, const QString &path,
                                            const Actor &actor) const
{
    using R = ResultWith<int>;
    // A teacher reads parents' phone numbers on screen but takes no list of them home.
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    // Always has a value here: _listing refuses only those who may not view, and whoever can
    // manage can also view.
    const std::optional<Listing> listing = _listing(filter, actor);
    // The same filter as the list, but without pages, so all matching students are held in memory
    // at once.
    std::vector<store::Document> students = students_.find_list(listing->filter);
    _attach_classes(students, *listing);

    const QString file_name = QFileInfo(path).fileName();
    XlsxWriter writer(path, u"Học sinh"_s);
    writer.write_header(export_columns(),
                        {10, 28, 12, 10, 15, 24, 20, 9, 28, 24, 15, 24, 14, 20, 12});
    for (const store::Document &student : students)
        writer.write_cells(export_row(student));
    // The file counts as written only once closing succeeds; the success message and the count are
    // built after that.
    if (!writer.close())
        return R::failure(u"Không ghi được file %1."_s.arg(file_name));
    const int count = static_cast<int>(students.size());
    QString message = u"Đã xuất %1 học sinh ra file %2."_s.arg(count).arg(file_name);
    // Tells the user that long texts were shortened, as the workbook would otherwise differ from
    // the stored data without notice.
    if (writer.cut_cells() > 0)
        message += u" %1 ô dài quá %2 ký tự đã được cắt bớt."_s.arg(writer.cut_cells())
                       .arg(QLocale(QLocale::Vietnamese).toString(XlsxWriter::MAX_CELL_LENGTH));
    return R::success(message, count);
}

} // namespace vantora
