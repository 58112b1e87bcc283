/*
 * Hands out, edits, closes, deletes and marks the assignments of a class, and builds the listing
 * and the marking sheet shown for them. Work on one item goes through _item_for, which checks the
 * center and then, by way of _class_for, the actor's access to the class; get_marking makes these
 * checks itself so that its reads can be gathered. A refusal comes back as a failure carrying its
 * message. The revision a caller saw travels with its edit or its marks, so update_assignment and
 * save_marks can refuse to overwrite a change made since. Changes that go through end in an audit
 * entry.
 */
#include "services/assignment_service.h"

#include "services/class_access.h"
#include "services/server_time.h"

#include "models/base.h"
#include "models/enrollment.h"
#include "models/submission.h"
#include "store/database_error.h"
#include "store/read_batch.h"
#include "utils/clean_text.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/marks.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Both the permission asked of the actor and the module written in the audit entries, so changing
// the text affects access as well as the log.
const QString MODULE = u"assignments"_s;
const QString CLASS_NOT_FOUND = u"Không tìm thấy lớp học."_s;
const QString ITEM_NOT_FOUND = u"Không tìm thấy bài."_s;
const QString DAY_FORMAT = u"dd/MM/yyyy"_s;
// Given in two situations by save_marks: before anything is written, when a row no longer matches
// what the caller saw, and after the writes, when a row changed in between. In the second, the
// other rows may already be stored.
const QString STALE_SHEET = u"Bài này vừa được chấm ở máy khác. Vui lòng tải lại."_s;
const QString CLOSED = u"Bài đã đóng, không thể chấm."_s;
// A day far ahead: every enrollment a class ever had began before it.
const QDate FAR_AHEAD(9999, 12, 31);

// A field that holds no date gives an invalid QDate, so callers that can meet one must test
// isValid().
QDate day_of(const store::Document &doc, const QString &key)
{
    const auto day = doc.get(key).as_date();
    return day ? day->to_qdate() : QDate();
}

// A number of at most two decimals from 0 to max.
bool is_mark(double score, double max)
{
    // Decimals are judged in hundredths with a small tolerance, since binary fractions are
    // inexact: 0.29 * 100 gives 28.999999999999996 and passes, while 7.255 gives about 725.5, half
    // a unit from a whole number, and is refused.
    const double hundredths = score * 100.0;
    // The upper limit is compared in whole hundredths too, so a score equal to max is accepted
    // whatever its rounding. NaN and infinity fail the earlier tests and never reach llround.
    return score >= 0 && std::abs(hundredths - std::round(hundredths)) < 1e-6 &&
           std::llround(hundredths) <= std::llround(max * 100.0);
}

// The message of the first rule broken, or an empty string when the data is acceptable. Creating
// and updating share it, so a rule added here holds for both.
QString data_refusal(const models::AssignmentData &data)
{
    if (clean_text(data.title).isEmpty())
        return u"Vui lòng nhập tên bài."_s;
    if (clean_text(data.class_id).isEmpty())
        return u"Chưa chọn lớp học."_s;
    if (!is_option(ASSIGNMENT_KINDS, data.kind))
        return u"Loại bài không hợp lệ."_s;
    if (!data.assigned_on.isValid())
        return u"Ngày giao không hợp lệ."_s;
    // The due date is optional, and may fall on the assigned day itself. The assigned date is
    // already known to be valid here, so the comparison means something.
    if (data.due_on.isValid() && data.due_on < data.assigned_on)
        return u"Hạn nộp không được trước ngày giao."_s;
    // No maximum means an item that is not scored. One that is given must lie above 0 and at most
    // 1000, with two decimals at most: 0.01 passes, 0.005 does not.
    if (data.max_score && !(*data.max_score > 0 && is_mark(*data.max_score, 1000)))
        return u"Điểm tối đa phải lớn hơn 0."_s;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(data.weight >= 0 && data.weight <= AssignmentService::MAX_WEIGHT))
        return u"Hệ số phải từ 0 đến 10."_s;
    return {};
}

} // namespace

// A teacher gets the classes they teach, other roles holding the permission get the center's.
// Without the permission or a center the list is empty and no query is made.
std::vector<store::Document> AssignmentService::classes_for(const Actor &actor) const
{
    if (!actor.has_permission(MODULE) || actor.center_id.isEmpty())
        return {};
    if (actor.role == UserRole::TEACHER)
        return classes_.find_by_teacher(actor.center_id, actor.id, false);
    return classes_.find_by_center(actor.center_id, false);
}

// Builds the listing from one batch of reads and does the counting in memory, so the number of
// queries does not grow with the number of assignments.
AssignmentPage AssignmentService::load_page(const Actor &actor, const QString &class_id) const
{
    AssignmentPage page;
    page.classes = classes_for(actor);
    if (page.classes.empty())
        return page;
    auto chosen =
        std::find_if(page.classes.begin(), page.classes.end(), [&](const store::Document &klass) {
            return id_text(klass.get(u"_id"_s)) == class_id;
        });
    // A class_id that is empty or not among the actor's classes falls back to the first one. The
    // page therefore shows only a class that classes_for returned.
    page.class_doc = chosen == page.classes.end() ? page.classes.front() : *chosen;
    const QString id = id_text(page.class_doc->get(u"_id"_s));

    struct Read
    {
        std::vector<store::Document> items, marks, enrollments;
    };
    // None of the three reads needs another's result, only the class id, which is why they can be
    // gathered together.
    const Read read = store::ReadBatch::gathered([&] {
        // Each item has its own assigned day, so the enrollments are read once for the class and
        // enrolled_on picks those that count for each item below.
        return Read{assignments_.find_by_class(id), submissions_.find_statuses_by_class(id),
                    enrollments_.find_by_class_during(id, FAR_AHEAD, FAR_AHEAD)};
    });
    // The lists point into read.marks, which must stay alive and unchanged until the loop over the
    // items ends.
    QHash<QString, QList<const store::Document *>> marks_of;
    for (const store::Document &mark : read.marks)
        marks_of[id_text(mark.get(u"assignment_id"_s))].append(&mark);
    for (const store::Document &item : read.items) {
        AssignmentRow row{item};
        const QDate given = day_of(item, u"assigned_on"_s);
        const auto max = models::max_score_of(item);
        // A set, because a student can be both enrolled on the day and marked. With A and B
        // enrolled and marks for B and C, the row counts 3 students: C keeps a place although not
        // enrolled that day.
        QSet<QString> students;
        for (const store::Document &enrollment : read.enrollments)
            if (models::enrolled_on(enrollment, given))
                students.insert(id_text(enrollment.get(u"student_id"_s)));
        double sum = 0;
        int scored = 0;
        for (const store::Document *mark : marks_of.value(id_text(item.get(u"_id"_s)))) {
            students.insert(id_text(mark->get(u"student_id"_s)));
            const QString status = mark->text(u"status"_s);
            // Late work counts as handed in, with or without a score; the mean below has its own
            // count of scored marks.
            if (status == SUBMISSION_DONE || status == SUBMISSION_LATE)
                ++row.done;
            // A score outside the item's scale (another tool's) is left out of the mean.
            if (const auto score = models::score_of(*mark);
                score && max && *score >= 0 && *score <= *max && status != SUBMISSION_MISSING &&
                status != SUBMISSION_EXCUSED) {
                sum += *score;
                ++scored;
            }
        }
        row.students = static_cast<int>(students.size());
        // Rounded to two decimals: scores 7, 8 and 8 give 23 / 3, then 767 hundredths, then 7.67.
        // Without a usable score the average is left untouched, which also avoids dividing by
        // zero.
        if (scored > 0)
            row.average = std::round(sum / scored * 100.0) / 100.0;
        page.rows.push_back(std::move(row));
    }
    return page;
}

// Checks the data and the access before uploading, so a refusal leaves no files behind, and
// uploads before inserting, so the stored item refers only to files whose upload succeeded. The
// value returned is the new item's id.
ResultWith<QString> AssignmentService::create_assignment(const Actor &actor,
                                                         const models::AssignmentData &data,
                                                         const QStringList &attachment_paths)
{
    using R = ResultWith<QString>;
    if (const QString refusal = data_refusal(data); !refusal.isEmpty())
        return R::failure(refusal);
    QString refusal;
    const auto klass = _class_for(actor, clean_text(data.class_id), &refusal);
    if (!klass)
        return R::failure(refusal);

    // The id is chosen first, so that the attachments' records name the item they belong to.
    const QString item_id = models::new_id().to_hex();
    // The class id comes from the class that was found, and the attachment list is rebuilt from
    // the uploads below; whatever attachments the caller put in data are ignored.
    models::AssignmentData stored = data;
    stored.class_id = id_text(klass->get(u"_id"_s));
    stored.attachments.clear();
    for (const QString &path : attachment_paths) {
        const auto uploaded = files_.upload_file(path, actor.center_id, u"assignment"_s, actor.id,
                                                 actor.name, item_id);
        // One failed upload gives up the whole assignment. If the third of three files fails, the
        // first two are deleted again and no item is inserted.
        if (!uploaded.ok) {
            for (const QString &file_id : std::as_const(stored.attachments))
                files_.delete_file(file_id, actor.id, actor.name, actor.center_id);
            return R::failure(uploaded.message);
        }
        stored.attachments << uploaded.value->_id;
    }
    // The document must carry the id chosen above, because the uploads were already recorded under
    // it. The dereference relies on item_id being the hex form of a fresh object id.
    store::Document doc{{u"_id"_s, *models::to_object_id(item_id)}};
    const store::Document built = models::build_assignment_doc(actor.center_id, stored, actor.id);
    for (std::size_t i = 0; i < built.size(); ++i)
        doc.set(built.key_at(i), built.value_at(i));
    assignments_.insert(doc);

    const QString title = clean_text(data.title);
    const QString code = klass->text(u"code"_s);
    audit_.log(actor.id, actor.name, u"Giao bài %1 lớp %2"_s.arg(title, code), MODULE,
               {{u"assignment_id"_s, item_id}, {u"class_id"_s, stored.class_id}}, actor.center_id);
    return R::success(u"Đã giao bài %1 cho lớp %2."_s.arg(title, code), item_id);
}

// `shown` is the item as the caller loaded it. It supplies the id and the revision, while the
// access checks and the class come from a fresh read.
Result AssignmentService::update_assignment(const Actor &actor, const store::Document &shown,
                                            const models::AssignmentData &data)
{
    store::Document klass;
    QString refusal;
    const auto item = _item_for(actor, id_text(shown.get(u"_id"_s)), &klass, &refusal);
    if (!item)
        return Result::failure(refusal);
    models::AssignmentData changed = data;
    // An item cannot move to another class: the stored class replaces the one in data. This comes
    // before data_refusal, so a caller may leave the class empty.
    changed.class_id = id_text(item->get(u"class_id"_s));
    if (const QString wrong = data_refusal(changed); !wrong.isEmpty())
        return Result::failure(wrong);
    const QString id = id_text(item->get(u"_id"_s));
    // A new maximum must still fit the scores already given. With a highest score of 8.5, a
    // maximum of 8.5 is accepted, 8 is refused, and so is removing the maximum. Marks without a
    // score do not matter here.
    for (const store::Document &mark : submissions_.find_by_assignment(id)) {
        const auto score = models::score_of(mark);
        if (!score)
            continue;
        if (!changed.max_score)
            return Result::failure(u"Bài đã có điểm, không thể bỏ điểm tối đa."_s);
        if (*score > *changed.max_score)
            return Result::failure(
                u"Đã có điểm cao hơn điểm tối đa mới (%1)."_s.arg(marks::format(*score)));
    }
    // The revision must be that of `shown`, not of the item just read: the fresh one would let
    // this edit silently replace a change made while the caller was still editing.
    if (!assignments_.update_at_revision(
            id, AssignmentRepository::REVISION,
            BaseRepository::revision(shown, AssignmentRepository::REVISION),
            models::assignment_fields(changed)))
        return Result::failure(u"Bài này vừa được sửa ở máy khác. Vui lòng tải lại."_s);
    const QString title = clean_text(changed.title);
    audit_.log(actor.id, actor.name, u"Cập nhật bài %1 lớp %2"_s.arg(title, klass.text(u"code"_s)),
               MODULE, {{u"assignment_id"_s, id}}, actor.center_id);
    return Result::success(u"Đã cập nhật bài %1."_s.arg(title));
}

// Closing makes get_marking return a read-only sheet and save_marks refuse; reopening lifts both.
// No revision or current status is checked, so closing a closed item succeeds again and leaves
// another audit entry.
Result AssignmentService::set_closed(const Actor &actor, const QString &assignment_id, bool closed)
{
    store::Document klass;
    QString refusal;
    const auto item = _item_for(actor, assignment_id, &klass, &refusal);
    if (!item)
        return Result::failure(refusal);
    store::Document fields{{u"status"_s, closed ? ASSIGNMENT_CLOSED : ASSIGNMENT_OPEN}};
    assignments_.update(id_text(item->get(u"_id"_s)), fields);
    const QString title = item->text(u"title"_s);
    const QString code = klass.text(u"code"_s);
    audit_.log(actor.id, actor.name,
               (closed ? u"Đóng bài %1 lớp %2"_s : u"Mở lại bài %1 lớp %2"_s).arg(title, code),
               MODULE, {{u"assignment_id"_s, id_text(item->get(u"_id"_s))}}, actor.center_id);
    return Result::success(closed ? u"Đã đóng bài %1."_s.arg(title)
                                  : u"Đã mở lại bài %1."_s.arg(title));
}

Result AssignmentService::delete_assignment(const Actor &actor, const QString &assignment_id)
{
    store::Document klass;
    QString refusal;
    const auto item = _item_for(actor, assignment_id, &klass, &refusal);
    if (!item)
        return Result::failure(refusal);
    // Access to the class is not enough for a teacher, who may delete only items they created
    // themselves. Other roles that pass _item_for are not held to this.
    if (actor.role == UserRole::TEACHER && id_text(item->get(u"created_by"_s)) != actor.id)
        return Result::failure(u"Bạn chỉ được xóa bài do mình giao."_s);
    const QString id = id_text(item->get(u"_id"_s));
    const QString MARKED = u"Bài đã có điểm, không thể xóa."_s;
    if (submissions_.any_for_assignment(id))
        return Result::failure(MARKED);
    assignments_.remove(id);
    // Marked by another installation between the look and the delete: the item comes back.
    if (submissions_.any_for_assignment(id)) {
        // Puts back the copy read before the delete, the only one left at this point.
        assignments_.restore(*item);
        return Result::failure(MARKED);
    }
    // The files go last, once the second look has found no marks; deleted any earlier, a restored
    // item would point to attachments that no longer exist.
    for (const store::Value &file_id : item->get(u"attachments"_s).as_array())
        files_.delete_file(id_text(file_id), actor.id, actor.name, actor.center_id);
    const QString title = item->text(u"title"_s);
    const QString code = klass.text(u"code"_s);
    audit_.log(actor.id, actor.name, u"Xóa bài %1 lớp %2"_s.arg(title, code), MODULE,
               {{u"assignment_id"_s, id}}, actor.center_id);
    return Result::success(u"Đã xóa bài %1."_s.arg(title));
}

ResultWith<std::vector<store::Document>>
AssignmentService::attachments_of(const Actor &actor, const QString &assignment_id) const
{
    using R = ResultWith<std::vector<store::Document>>;
    store::Document klass;
    QString refusal;
    const auto item = _item_for(actor, assignment_id, &klass, &refusal);
    if (!item)
        return R::failure(refusal);
    // Kept in stored order because the sort below ranks each record by its position here, whatever
    // order find_by_ids returns.
    QStringList ids;
    for (const store::Value &id : item->get(u"attachments"_s).as_array())
        ids << id_text(id);
    std::vector<store::Document> records = file_records_.find_by_ids(ids);
    // In the order they were attached.
    std::sort(
        records.begin(), records.end(), [&](const store::Document &a, const store::Document &b) {
            return ids.indexOf(id_text(a.get(u"_id"_s))) < ids.indexOf(id_text(b.get(u"_id"_s)));
        });
    return R::success({}, std::move(records));
}

Result AssignmentService::open_attachment(const Actor &actor, const QString &assignment_id,
                                          const QString &file_id)
{
    store::Document klass;
    QString refusal;
    const auto item = _item_for(actor, assignment_id, &klass, &refusal);
    if (!item)
        return Result::failure(refusal);
    const store::Array attachments = item->get(u"attachments"_s).as_array();
    // Access was checked for the item, not for the file, so the file must be one of that item's
    // attachments. Without this test, access to one item would open any file id passed in.
    if (std::none_of(attachments.begin(), attachments.end(),
                     [&](const store::Value &id) { return id_text(id) == file_id; }))
        return Result::failure(u"Không tìm thấy tệp đính kèm."_s);
    return files_.open_file(file_id);
}

// Reads in two batches and a student lookup, checking rights between them instead of calling
// _item_for. Its access rules must be kept in step with those of the other methods.
ResultWith<MarkingSheet> AssignmentService::get_marking(const Actor &actor,
                                                        const QString &assignment_id) const
{
    using R = ResultWith<MarkingSheet>;
    struct First
    {
        std::optional<store::Document> item;
        std::vector<store::Document> marks;
    };
    const First first = store::ReadBatch::gathered([&] {
        return First{assignments_.find_by_id(assignment_id),
                     submissions_.find_by_assignment(assignment_id)};
    });
    // An item of another center gets the same answer as one that does not exist, so the reply does
    // not reveal it. The marks read alongside it are dropped.
    if (!first.item || id_text(first.item->get(u"center_id"_s)) != actor.center_id ||
        actor.center_id.isEmpty())
        return R::failure(ITEM_NOT_FOUND);
    const QString class_id = id_text(first.item->get(u"class_id"_s));
    const QDate given = day_of(*first.item, u"assigned_on"_s);
    struct Second
    {
        std::optional<store::Document> klass;
        std::vector<store::Document> enrollments;
    };
    // A second batch is needed because the class id and the assigned day are known only from the
    // item.
    const Second second = store::ReadBatch::gathered([&] {
        return Second{classes_.find_by_id(class_id),
                      enrollments_.find_by_class_during(class_id, given, given)};
    });
    if (!second.klass)
        return R::failure(CLASS_NOT_FOUND);
    if (!actor.has_permission(MODULE))
        return R::failure(u"Bạn không có quyền chấm bài."_s);
    if (actor.role == UserRole::TEACHER && id_text(second.klass->get(u"teacher_id"_s)) != actor.id)
        return R::failure(u"Bạn không phụ trách lớp này."_s);

    MarkingSheet sheet{*first.item, *second.klass, {}, {}};
    if (first.item->text(u"status"_s) == ASSIGNMENT_CLOSED)
        sheet.read_only_reason = CLOSED;
    QStringList ids;
    QSet<QString> enrolled;
    for (const store::Document &enrollment : second.enrollments)
        if (models::enrolled_on(enrollment, given)) {
            const QString id = id_text(enrollment.get(u"student_id"_s));
            enrolled.insert(id);
            ids << id;
        }
    QHash<QString, const store::Document *> mark_of;
    for (const store::Document &mark : first.marks) {
        const QString id = id_text(mark.get(u"student_id"_s));
        mark_of.insert(id, &mark);
        // Marked students join the enrolled ones, so a mark stays visible after its student leaves
        // the list. Enrolled A, B and marked B, C give A, B, B, C, and A, B, C once duplicates are
        // removed; C's row has enrolled false.
        ids << id;
    }
    ids.removeDuplicates();
    QHash<QString, store::Document> student_of;
    for (store::Document &student : students_.find_by_ids(ids))
        student_of.insert(id_text(student.get(u"_id"_s)), std::move(student));
    for (const QString &id : std::as_const(ids)) {
        // A student whose record was not found still gets a row under their id, built from an
        // empty document, so an existing mark does not vanish from the sheet.
        const store::Document student = student_of.value(id);
        MarkingRow row{id, student.text(u"code"_s), student.text(u"full_name"_s)};
        row.enrolled = enrolled.contains(id);
        if (const store::Document *mark = mark_of.value(id)) {
            row.status = mark->text(u"status"_s);
            row.score = models::score_of(*mark);
            row.comment = mark->text(u"comment"_s);
            // A stored mark is at least at revision 1, which keeps it apart from the 0 that
            // save_marks takes for "no mark yet". Both places must use the same rule, or untouched
            // marks would look stale.
            row.revision = std::max<std::int64_t>(
                1, SubmissionRepository::revision(*mark, SubmissionRepository::REVISION));
        }
        sheet.rows.append(row);
    }
    // The code settles equal name keys, so namesakes keep the same order each time the sheet is
    // loaded.
    std::sort(sheet.rows.begin(), sheet.rows.end(), [](const MarkingRow &a, const MarkingRow &b) {
        const QString a_key = person_sort_key(a.full_name);
        const QString b_key = person_sort_key(b.full_name);
        return a_key != b_key ? a_key < b_key : a.code < b.code;
    });
    return R::success({}, sheet);
}

// Works in three passes: the input on its own, then against the stored marks, then the writes row
// by row. The first two refuse the whole save with nothing written; in the third a row that has
// become stale is skipped and the rest go on.
ResultWith<int> AssignmentService::save_marks(const Actor &actor, const QString &assignment_id,
                                              const QList<MarkInput> &marks)
{
    using R = ResultWith<int>;
    store::Document klass;
    QString refusal;
    const auto item = _item_for(actor, assignment_id, &klass, &refusal);
    if (!item)
        return R::failure(refusal);
    if (item->text(u"status"_s) == ASSIGNMENT_CLOSED)
        return R::failure(CLOSED);
    const std::optional<double> max = models::max_score_of(*item);
    const QString item_id = id_text(item->get(u"_id"_s));
    const QString class_id = id_text(item->get(u"class_id"_s));
    const QDate given = day_of(*item, u"assigned_on"_s);

    QSet<QString> seen_students;
    for (const MarkInput &mark : marks) {
        // The stored marks are read once, so a second row for the same student would be judged
        // against a state the first had already changed.
        if (seen_students.contains(mark.student_id))
            return R::failure(u"Một học sinh chỉ có một kết quả cho mỗi bài."_s);
        seen_students.insert(mark.student_id);
        // An empty status is allowed: it asks for the student's mark to be removed.
        if (!mark.status.isEmpty() && !is_option(SUBMISSION_STATUSES, mark.status))
            return R::failure(u"Trạng thái nộp bài không hợp lệ."_s);
        // Without a maximum the item takes no scores, so any score is refused. The test applies
        // whatever the status, even one for which the score would later be dropped.
        if (mark.score && (!max || !is_mark(*mark.score, *max)))
            return R::failure(max ? marks::invalid_message(*max) : u"Bài này không chấm điểm."_s);
        if (clean_text(mark.comment).size() > MAX_COMMENT)
            return R::failure(u"Nhận xét không được quá 1.000 ký tự."_s);
    }

    // stored_of points into this vector, so it has to outlive the writes below.
    const std::vector<store::Document> stored = submissions_.find_by_assignment(item_id);
    QHash<QString, const store::Document *> stored_of;
    for (const store::Document &mark : stored)
        stored_of.insert(id_text(mark.get(u"student_id"_s)), &mark);
    const QSet<QString> enrolled = [&] {
        const QStringList ids = _enrolled_on(class_id, given);
        return QSet<QString>(ids.begin(), ids.end());
    }();
    // The revision a row should have been seen at, 0 when no mark exists. If the sheet showed none
    // (seen 0) and another installation has since added one, this gives 1 and the save is stale.
    const auto revision_of = [&](const QString &student_id) -> std::int64_t {
        const store::Document *mark = stored_of.value(student_id);
        return mark ? std::max<std::int64_t>(
                          1, SubmissionRepository::revision(*mark, SubmissionRepository::REVISION))
                    : 0;
    };
    // A row already stored as it is given (a save tried again after its reply was lost, or
    // the same mark from another installation) is neither stale nor written again.
    const auto stored_as_given = [&](const MarkInput &mark) {
        const store::Document *current = stored_of.value(mark.student_id);
        // Nothing stored and nothing given already agree, so untouched empty rows are passed over.
        if (!current)
            return mark.status.isEmpty();
        // A score counts only for work that was handed in, as in the write below. Comparing the
        // typed score for other statuses would make such a row look different from what was stored
        // for it.
        const bool handed_in = mark.status == SUBMISSION_DONE || mark.status == SUBMISSION_LATE;
        return current->text(u"status"_s) == mark.status &&
               models::score_of(*current) == (handed_in ? mark.score : std::nullopt) &&
               current->text(u"comment"_s) == clean_text(mark.comment);
    };
    // Everything is checked against what is stored before anything is written.
    for (const MarkInput &mark : marks) {
        // Someone no longer on the day's list can still have an existing mark changed or removed,
        // but cannot be given a first one.
        if (!enrolled.contains(mark.student_id) && !stored_of.contains(mark.student_id))
            return R::failure(u"Có học sinh không thuộc danh sách lớp ngày %1."_s.arg(
                given.toString(DAY_FORMAT)));
        if (!stored_as_given(mark) && revision_of(mark.student_id) != mark.seen)
            return R::failure(STALE_SHEET);
    }

    const QDate today = server_today();
    // Also counts unchanged rows last marked by this user, so it can be higher than the number of
    // rows written in this call.
    int written = 0;
    bool stale = false;
    for (const MarkInput &mark : marks) {
        if (stored_as_given(mark)) {
            // This user's own write whose reply was lost: the save is done now, and audited.
            if (const store::Document *current = stored_of.value(mark.student_id);
                current && id_text(current->get(u"marked_by"_s)) == actor.id)
                ++written;
            continue;
        }
        const store::Document *current = stored_of.value(mark.student_id);
        if (mark.status.isEmpty()) {
            if (!current)
                continue;
            // Deletes only at the revision the caller saw. A mark changed since then stays, and
            // the save is reported as stale at the end.
            if (!submissions_.delete_at_revision(id_text(current->get(u"_id"_s)), mark.seen)) {
                stale = true;
                continue;
            }
            ++written;
            continue;
        }
        models::SubmissionData data{item_id, class_id, mark.student_id, mark.status};
        const bool handed_in = mark.status == SUBMISSION_DONE || mark.status == SUBMISSION_LATE;
        if (handed_in) {
            // Correcting a mark keeps the day the work was first recorded: handed in on 3 May and
            // rescored on 10 May, it stays at 3 May. Only a mark without a valid day gets the
            // server's today.
            const QDate before = current ? day_of(*current, u"submitted_on"_s) : QDate();
            data.submitted_on = before.isValid() ? before : today;
            data.score = mark.score;
        }
        data.comment = mark.comment;
        if (!current) {
            try {
                // Two installations can both find no mark and insert one. The later insert fails
                // on the pair of assignment and student and is treated as stale; any other
                // database error is passed on.
                submissions_.insert(models::build_submission_doc(actor.center_id, data, actor.id));
            } catch (const store::DatabaseError &error) {
                // Marked by another installation since the table was read.
                if (!is_duplicate_key_on(error, QStringList{u"assignment_id"_s, u"student_id"_s}))
                    throw;
                stale = true;
                continue;
            }
        } else if (!submissions_.update_at_revision(
                       id_text(current->get(u"_id"_s)), SubmissionRepository::REVISION,
                       // Marks stored without a counter are at 1 as the table saw them.
                       SubmissionRepository::revision(*current, SubmissionRepository::REVISION),
                       models::submission_fields(data, actor.id))) {
            // The mark passed the earlier check but changed before this write, so the other
            // installation's version is kept.
            stale = true;
            continue;
        }
        ++written;
    }

    // Comes before the stale result is returned, so rows that were saved are audited even when the
    // call as a whole reports failure.
    if (written > 0) {
        const QString title = item->text(u"title"_s);
        audit_.log(
            actor.id, actor.name,
            u"Chấm bài %1 lớp %2: %3 học sinh"_s.arg(title, klass.text(u"code"_s)).arg(written),
            MODULE, {{u"assignment_id"_s, item_id}, {u"class_id"_s, class_id}}, actor.center_id);
    }
    // After reloading, the rows that did get through count as stored as given, so saving again
    // does not write them twice.
    if (stale)
        return R::failure(STALE_SHEET);
    // The message counts the rows given, the value those counted in `written`: 20 rows of which 15
    // were already stored by someone else give 20 in the text and 5 as the value.
    return R::success(u"Đã lưu kết quả %1 học sinh."_s.arg(marks.size()), written);
}

std::optional<store::Document>
AssignmentService::_class_for(const Actor &actor, const QString &class_id, QString *refusal) const
{
    return class_for_actor(classes_, actor, class_id, MODULE, u"Bạn không có quyền giao và chấm bài."_s, refusal);
}

// Fills class_doc only on success and refusal only on failure, so callers must look at the
// returned item before using either.
std::optional<store::Document> AssignmentService::_item_for(const Actor &actor,
                                                            const QString &assignment_id,
                                                            store::Document *class_doc,
                                                            QString *refusal) const
{
    const auto item = assignments_.find_by_id(assignment_id);
    // The actor's empty center is refused explicitly; otherwise it would equal the empty text of
    // an item that has no center.
    if (!item || actor.center_id.isEmpty() ||
        id_text(item->get(u"center_id"_s)) != actor.center_id) {
        *refusal = ITEM_NOT_FOUND;
        return std::nullopt;
    }
    const auto klass = _class_for(actor, id_text(item->get(u"class_id"_s)), refusal);
    if (!klass)
        return std::nullopt;
    *class_doc = *klass;
    return item;
}

// The students enrolled on that one day. The query narrows the enrollments and enrolled_on has the
// final say, the same test load_page and get_marking use, so the three agree on who belongs.
QStringList AssignmentService::_enrolled_on(const QString &class_id, const QDate &day) const
{
    QStringList ids;
    for (const store::Document &enrollment : enrollments_.find_by_class_during(class_id, day, day))
        if (models::enrolled_on(enrollment, day))
            ids << id_text(enrollment.get(u"student_id"_s));
    return ids;
}

} // namespace vantora
