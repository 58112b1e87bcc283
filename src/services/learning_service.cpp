/*
 * Builds a class's grade book for a period from enrollments, items, marks, lessons and monthly
 * comments, and turns it into a page, a workbook or report cards. Requests naming one class pass
 * _class_for first, while load_page picks from what classes_for offers; both then go to _book,
 * which does the reading and arithmetic. The book carries each comment's revision out to the
 * caller, and save_comments takes it back as `seen` to refuse a comment changed in between. A
 * row's cells run parallel to the book's items, and the export and the report cards rely on that
 * order.
 */
#include "services/learning_service.h"

#include "services/class_access.h"

#include "models/assignment.h"
#include "models/base.h"
#include "models/enrollment.h"
#include "models/learning_review.h"
#include "models/submission.h"
#include "models/tuition_bill.h"
#include "store/database_error.h"
#include "store/read_batch.h"
#include "utils/clean_text.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"
#include "utils/xlsx_writer.h"

#include <QFileInfo>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString MODULE = u"learning"_s;
const QString STALE_COMMENTS = u"Nhận xét vừa được sửa ở máy khác. Vui lòng tải lại."_s;

// Gives an invalid QDate when the field holds no date, so a caller for whom the date is optional
// has to test isValid(), as the homework rate does for due_on.
QDate day_of(const store::Document &doc, const QString &key)
{
    const auto day = doc.get(key).as_date();
    return day ? day->to_qdate() : QDate();
}

// Raises the revision to at least 1, because 0 means "no comment stored" in GradeRow and
// CommentInput. Without the floor, a stored review at revision 0 would look the same as no review.
std::int64_t stored_revision(const store::Document &doc)
{
    return std::max<std::int64_t>(1, BaseRepository::revision(doc, u"revision"_s));
}

} // namespace

QString attendance_percent(const models::AttendanceCounts &counts)
{
    // Guards the division below. 7 attended of 9 give 77.8, shown as "78%".
    if (counts.total() == 0)
        return u"—"_s;
    return u"%1%"_s.arg(qRound(100.0 * counts.attended() / counts.total()));
}

// The order of the tests matters: not the student's item, then not marked, then a score, then the
// status. A score stored beside a missing or excused status is passed over in favour of the status
// label.
QString grade_cell_text(const GradeCell &cell)
{
    if (!cell.counts)
        return {};
    if (cell.status.isEmpty())
        return u"·"_s;
    if (cell.score && cell.status != SUBMISSION_MISSING && cell.status != SUBMISSION_EXCUSED)
        return marks::format(*cell.score);
    return option_label(SUBMISSION_STATUSES, cell.status);
}

Result LearningService::export_grade_book(const Actor &actor, const QString &class_id,
                                          const Period &period, const QString &path) const
{
    const auto book = grade_book(actor, class_id, period);
    if (!book.ok)
        return Result::failure(book.message);
    // The messages name the file without its folder; the full path goes to the writer alone.
    const QString file_name = QFileInfo(path).fileName();
    XlsxWriter writer(path, u"Bảng điểm"_s);
    // Headers, widths and the cells of each row must keep the same columns: two for the student,
    // one per item, four at the end. Three items make nine columns, and a column added to one list
    // has to be added to the others.
    QStringList headers{u"Mã HS"_s, u"Họ và tên"_s};
    QList<double> widths{10, 26};
    for (const store::Document &item : book.value->items) {
        const auto max = models::max_score_of(item);
        // An item titled T, given on 5 March and marked out of 10, is headed "T (05/03, /10)";
        // without a maximum the part after the date is left out. The three texts go in through one
        // arg() call, so a title that itself contains "%2" is not filled in again.
        headers << u"%1 (%2%3)"_s.arg(item.text(u"title"_s),
                                      day_of(item, u"assigned_on"_s).toString(u"dd/MM"_s),
                                      max ? u", /"_s + marks::format(*max) : QString());
        widths << 14;
    }
    headers << u"Điểm TB"_s << u"Chuyên cần"_s << u"Bài tập"_s << u"Nhận xét"_s;
    widths << 10 << 12 << 10 << 40;
    writer.write_header(headers, widths);
    using Cell = XlsxWriter::Cell;
    // Marks and averages as numbers, so that the sheet can sum and sort them.
    const auto number_or_text = [](const std::optional<double> &number, const QString &text) {
        return number ? Cell(XlsxWriter::Decimal{*number}) : Cell(text);
    };
    for (const GradeRow &row : book.value->rows) {
        QList<Cell> cells{row.code, row.full_name};
        for (const GradeCell &cell : row.cells) {
            // A score beside a missing or excused status is exported as the status label, which
            // keeps it out of sums made in the sheet.
            const bool scored = cell.counts && cell.score && cell.status != SUBMISSION_MISSING &&
                                cell.status != SUBMISSION_EXCUSED;
            cells << number_or_text(scored ? cell.score : std::nullopt, grade_cell_text(cell));
        }
        cells << number_or_text(row.average, marks::format_average(row.average))
              << attendance_percent(row.attendance) << marks::format_rate(row.homework)
              << row.comment;
        writer.write_cells(cells);
    }
    // The result of close() decides whether the export succeeded, so success is reported after it
    // and not after the last row.
    if (!writer.close())
        return Result::failure(u"Không ghi được file %1."_s.arg(file_name));
    return Result::success(u"Đã xuất bảng điểm lớp %1 %2 ra file %3."_s.arg(
        book.value->class_doc.text(u"code"_s), period.label(), file_name));
}

std::vector<store::Document> LearningService::classes_for(const Actor &actor) const
{
    // An actor without the permission or without a center gets an empty list, not an error;
    // load_page then returns a page with no book.
    if (!actor.has_permission(MODULE) || actor.center_id.isEmpty())
        return {};
    if (actor.role == UserRole::TEACHER)
        return classes_.find_by_teacher(actor.center_id, actor.id, true);
    return classes_.find_by_center(actor.center_id, true);
}

LearningPage LearningService::load_page(const Actor &actor, const QString &class_id,
                                        const Period &period) const
{
    LearningPage page;
    page.classes = classes_for(actor);
    // With an invalid period the class list is still returned and page.book stays empty.
    if (page.classes.empty() || !period.is_valid())
        return page;
    // The id is looked up among the classes already offered to this actor, so an id from elsewhere
    // falls back to the first class and needs no refusal.
    auto chosen =
        std::find_if(page.classes.begin(), page.classes.end(), [&](const store::Document &klass) {
            return id_text(klass.get(u"_id"_s)) == class_id;
        });
    page.book = _book(chosen == page.classes.end() ? page.classes.front() : *chosen, period);
    return page;
}

ResultWith<GradeBook> LearningService::grade_book(const Actor &actor, const QString &class_id,
                                                  const Period &period) const
{
    // Access is checked before the period, so an actor who is refused the class gets that message
    // even when the period is invalid too.
    QString refusal;
    const auto klass = _class_for(actor, class_id, &refusal);
    if (!klass)
        return ResultWith<GradeBook>::failure(refusal);
    if (!period.is_valid())
        return ResultWith<GradeBook>::failure(u"Khoảng thời gian không hợp lệ."_s);
    return ResultWith<GradeBook>::success({}, _book(*klass, period));
}

// Works in two passes: the first checks every comment and returns before anything is written, the
// second writes them one at a time. A conflict that arises between the passes skips that one
// comment and the others are still saved.
ResultWith<int> LearningService::save_comments(const Actor &actor, const QString &class_id,
                                               const QString &month,
                                               const QList<CommentInput> &comments)
{
    using R = ResultWith<int>;
    QString refusal;
    const auto klass = _class_for(actor, class_id, &refusal);
    if (!klass)
        return R::failure(refusal);
    const auto period = Period::from_month_key(month);
    if (!period)
        return R::failure(u"Tháng không hợp lệ."_s);
    // The length is taken after clean_text, the form that is compared and stored in an update. It
    // counts UTF-16 units, so a character outside the basic plane counts as two; 1000 passes and
    // 1001 is refused.
    for (const CommentInput &input : comments)
        if (clean_text(input.comment).size() > MAX_COMMENT)
            return R::failure(u"Nhận xét không được quá 1.000 ký tự."_s);
    const QString id = id_text(klass->get(u"_id"_s));

    // Students enrolled at some time in the month, tested with the same enrolled_during that _book
    // uses to choose its rows.
    QSet<QString> students;
    for (const store::Document &enrollment :
         enrollments_.find_by_class_during(id, period->first, period->last))
        if (models::enrolled_during(enrollment, period->first, period->last))
            students.insert(id_text(enrollment.get(u"student_id"_s)));
    // The reviews as they were before the writes. Both passes compare with this snapshot and it is
    // not refreshed, so a later change by someone else shows up as a failed insert or update.
    QHash<QString, store::Document> stored;
    for (store::Document &review : reviews_.find_month(id, month))
        stored.insert(id_text(review.get(u"student_id"_s)), std::move(review));
    // A comment already stored as it is given (a save tried again after its reply was lost) is
    // neither stale nor written again.
    const auto stored_as_given = [&](const CommentInput &input) {
        // An empty comment for a student with no review counts as stored, so no blank review is
        // created. Emptying an existing comment does differ from what is stored, and updates the
        // review to an empty text.
        const auto current = stored.find(input.student_id);
        return current == stored.end() ? clean_text(input.comment).isEmpty()
                                       : current->text(u"comment"_s) == clean_text(input.comment);
    };
    for (const CommentInput &input : comments) {
        // A student with a review for the month is accepted even without an enrollment in it, so a
        // comment already made can still be edited.
        if (!students.contains(input.student_id) && !stored.contains(input.student_id))
            return R::failure(
                u"Có học sinh không thuộc lớp trong tháng %1."_s.arg(month_label(month)));
        // No review counts as revision 0. A comment shown as absent (seen 0) is stale once another
        // text is stored at revision 1, and one seen at revision 2 is stale if its review is gone.
        const auto current = stored.find(input.student_id);
        if (!stored_as_given(input) &&
            (current == stored.end() ? 0 : stored_revision(*current)) != input.seen)
            return R::failure(STALE_COMMENTS);
    }

    int written = 0;
    bool stale = false;
    for (const CommentInput &input : comments) {
        const auto current = stored.find(input.student_id);
        if (stored_as_given(input)) {
            // This user's own write whose reply was lost: the save is done now, and audited.
            written += current != stored.end() && id_text(current->get(u"by"_s)) == actor.id;
            continue;
        }
        if (current == stored.end()) {
            // Another machine may have inserted this student's review since the snapshot was read.
            // The duplicate key on class, student and month is then the sign of a stale comment;
            // other database errors go on to the caller.
            try {
                reviews_.insert(models::build_learning_review_doc(
                    actor.center_id, id, input.student_id, month, input.comment, actor.id));
            } catch (const store::DatabaseError &error) {
                if (!is_duplicate_key_on(error,
                                         QStringList{u"class_id"_s, u"student_id"_s, u"month"_s}))
                    throw;
                stale = true;
                continue;
            }
        } else if (!reviews_.update_at_revision(
                       id_text(current->get(u"_id"_s)), LearningReviewRepository::REVISION,
                       BaseRepository::revision(*current, LearningReviewRepository::REVISION),
                       {{u"comment"_s, clean_text(input.comment)},
                        {u"by"_s, models::to_object_id(actor.id)}})) {
            // The revision in the database no longer matches the snapshot's, so the other writer's
            // text is kept. The update is given the revision as read, without the floor of 1 used
            // for comparing with `seen`.
            stale = true;
            continue;
        }
        ++written;
    }
    // Logged before the stale check, because comments written beside a stale one remain stored.
    // With five changed comments and one conflict, four are audited and the call still fails.
    if (written > 0)
        audit_.log(actor.id, actor.name,
                   u"Nhận xét tháng %1 lớp %2: %3 học sinh"_s
                       .arg(month_label(month), klass->text(u"code"_s))
                       .arg(written),
                   MODULE, {{u"class_id"_s, id}, {u"month"_s, month}}, actor.center_id);
    if (stale)
        return R::failure(STALE_COMMENTS);
    // The text counts the comments given, whereas the value counts those written now or found
    // stored under this actor's id.
    return R::success(u"Đã lưu nhận xét %1 học sinh."_s.arg(comments.size()), written);
}

ResultWith<std::vector<ReportCardRecord>>
LearningService::report_cards(const Actor &actor, const QString &class_id, const QString &month,
                              const QStringList &student_ids) const
{
    using R = ResultWith<std::vector<ReportCardRecord>>;
    QString refusal;
    const auto klass = _class_for(actor, class_id, &refusal);
    if (!klass)
        return R::failure(refusal);
    const auto period = Period::from_month_key(month);
    if (!period)
        return R::failure(u"Tháng không hợp lệ."_s);
    const GradeBook book = _book(*klass, *period);
    const QString id = id_text(klass->get(u"_id"_s));
    // Decides whether bills are read at all. Without the permission bill_of stays empty and each
    // card's tuition text stays empty.
    const bool tuition = actor.has_permission(u"tuition"_s);

    // What the cards need beyond the grade book; neither read depends on the other, so they can
    // share one batch.
    struct Extra
    {
        std::optional<store::Document> teacher;
        std::vector<store::Document> bills;
    };
    const Extra extra = store::ReadBatch::gathered([&] {
        return Extra{users_.find_by_id(id_text(klass->get(u"teacher_id"_s))),
                     tuition ? bills_.find_month(actor.center_id, month, id)
                             : std::vector<store::Document>()};
    });
    QStringList bill_ids;
    // Points into extra.bills, which is const and outlives the loop over the rows. Should a
    // student have two bills in the list, the later one replaces the earlier.
    QHash<QString, const store::Document *> bill_of;
    for (const store::Document &bill : extra.bills) {
        bill_ids << id_text(bill.get(u"_id"_s));
        bill_of.insert(id_text(bill.get(u"student_id"_s)), &bill);
    }
    const std::map<QString, std::int64_t> paid = receipts_.paid_by_bills(actor.center_id, bill_ids);

    std::vector<ReportCardRecord> cards;
    // The rows are already sorted, so the cards come out in the same order whatever the order of
    // student_ids. An id with no row in the book is passed over.
    for (const GradeRow &row : book.rows) {
        if (!student_ids.isEmpty() && !student_ids.contains(row.student_id))
            continue;
        ReportCardRecord card;
        card.student_name = row.full_name;
        card.student_code = row.code;
        card.class_code = klass->text(u"code"_s);
        card.class_name = klass->text(u"name"_s);
        card.teacher_name = extra.teacher ? extra.teacher->text(u"full_name"_s) : QString();
        card.month = month;
        card.attendance = row.attendance;
        for (std::size_t i = 0; i < book.items.size(); ++i) {
            // Index i fits both lists because _book adds one cell for every item, including items
            // that do not count for the student.
            const GradeCell &cell = row.cells[i];
            if (!cell.counts || cell.status.isEmpty())
                continue;
            const store::Document &item = book.items[i];
            const auto max = models::max_score_of(item);
            QString mark = option_label(SUBMISSION_STATUSES, cell.status);
            // Only a score with a maximum prints as a fraction such as "8,5/10"; otherwise the
            // status label chosen above stands.
            if (cell.score && max && cell.status != SUBMISSION_MISSING &&
                cell.status != SUBMISSION_EXCUSED)
                mark = u"%1/%2"_s.arg(marks::format(*cell.score), marks::format(*max));
            card.items.append({item.text(u"title"_s), day_of(item, u"assigned_on"_s), mark});
        }
        card.average = marks::format_average(row.average);
        card.homework = marks::format_rate(row.homework);
        card.comment = row.comment;
        if (const store::Document *bill = bill_of.value(row.student_id)) {
            // A bill with no entry in `paid` counts as nothing paid. With 500,000 due and 200,000
            // paid, 300,000 is left; exactly paid or overpaid gives zero or less and reads as paid
            // in full.
            const auto found = paid.find(id_text(bill->get(u"_id"_s)));
            const std::int64_t left =
                models::bill_due(*bill) - (found == paid.end() ? 0 : found->second);
            card.tuition = left <= 0 ? u"Học phí tháng %1: đã đóng đủ"_s.arg(month_label(month))
                                     : u"Học phí tháng %1: còn %2"_s.arg(month_label(month),
                                                                         money::format(left));
        }
        cards.push_back(std::move(card));
    }
    // Reached when the book has no rows, and also when none of the given student_ids is in it.
    if (cards.empty())
        return R::failure(u"Lớp không có học sinh nào trong tháng %1."_s.arg(month_label(month)));
    return R::success({}, std::move(cards));
}

// The common gate of grade_book, save_comments and report_cards. An empty result means refused,
// and the callers return `refusal` as their message.
std::optional<store::Document>
LearningService::_class_for(const Actor &actor, const QString &class_id, QString *refusal) const
{
    return class_for_actor(classes_, actor, class_id, MODULE, u"Bạn không có quyền xem kết quả học tập."_s, refusal);
}

// Reads in two batches, since the marks can be asked for only once the item ids are known, then
// joins everything in memory by student id. The caller must have checked access and the period, as
// neither is tested here.
GradeBook LearningService::_book(const store::Document &klass, const Period &period) const
{
    GradeBook book{klass, period, {}, {}};
    const QString class_id = id_text(klass.get(u"_id"_s));
    // Comments belong to a calendar month. For any other period none are read, and the rows keep
    // an empty comment and revision 0.
    const bool month = period.is_whole_month();
    struct First
    {
        std::vector<store::Document> enrollments, items, lessons, reviews;
    };
    const First first = store::ReadBatch::gathered([&] {
        return First{enrollments_.find_by_class_during(class_id, period.first, period.last),
                     assignments_.find_for_period(class_id, period),
                     lessons_.find_marks_in(class_id, period),
                     month ? reviews_.find_month(class_id, period.month_key())
                           : std::vector<store::Document>()};
    });
    // All items read keep their ids here, but only those given within the period become columns.
    // The others stay in first.items, where one due within the period still counts towards the
    // homework rate.
    QStringList item_ids;
    for (const store::Document &item : first.items) {
        item_ids << id_text(item.get(u"_id"_s));
        if (period.contains(day_of(item, u"assigned_on"_s)))
            book.items.push_back(item);
    }
    QSet<QString> shown; // enrolled in the period, or marked on its items
    QStringList known;   // every student the class's enrollments name
    // A student may have left and come back, hence a list of enrollments for each. The pointers go
    // into first.enrollments, which is const and does not move.
    QHash<QString, QList<const store::Document *>> enrollments_of;
    for (const store::Document &enrollment : first.enrollments) {
        const QString id = id_text(enrollment.get(u"student_id"_s));
        known << id;
        if (models::enrolled_during(enrollment, period.first, period.last)) {
            enrollments_of[id].append(&enrollment);
            shown.insert(id);
        }
    }
    // Several enrollments of one student put the same id in the list more than once.
    known.removeDuplicates();
    struct Second
    {
        std::vector<store::Document> marks, students;
    };
    // A student marked on an item was enrolled the day it was given, so the class's
    // enrollments name everyone the marks can: their names come in the same command.
    Second second = store::ReadBatch::gathered([&] {
        return Second{submissions_.find_by_assignments(item_ids), students_.find_by_ids(known)};
    });
    // The pointers go into second.marks. Only second.students grows further down, so they stay
    // valid; adding to second.marks after this point could leave them dangling.
    QHash<QString, QHash<QString, const store::Document *>> mark_of; // student -> item -> mark
    for (const store::Document &mark : second.marks) {
        const QString student = id_text(mark.get(u"student_id"_s));
        mark_of[student].insert(id_text(mark.get(u"assignment_id"_s)), &mark);
        // A mark alone is enough for a row, even without an enrollment in the period.
        shown.insert(student);
    }
    // Only a mark whose enrollment was deleted since needs one more read.
    QSet<QString> named;
    for (const store::Document &student : second.students)
        named.insert(id_text(student.get(u"_id"_s)));
    QStringList others;
    for (const QString &id : std::as_const(shown))
        if (!named.contains(id))
            others << id;
    // Skipped when every name is known, which spares the extra read. An id for which no student
    // document comes back gets no row.
    if (!others.isEmpty())
        for (store::Document &student : students_.find_by_ids(others))
            second.students.push_back(std::move(student));
    QHash<QString, const store::Document *> review_of;
    for (const store::Document &review : first.reviews)
        review_of.insert(id_text(review.get(u"student_id"_s)), &review);

    // Gathers marks across all lessons of the period. A student found only here gets no row,
    // because attendance does not add to `shown`.
    QHash<QString, QList<models::AttendanceMark>> attendance_of;
    for (const store::Document &lesson : first.lessons)
        for (const models::AttendanceMark &mark :
             models::attendance_marks(lesson.get(u"attendance"_s)))
            attendance_of[mark.student_id].append(mark);

    // `known` was read in full to save a round trip, so students whose enrollments lie outside the
    // period and who have no mark are dropped here.
    for (const store::Document &student : second.students) {
        if (!shown.contains(id_text(student.get(u"_id"_s))))
            continue;
        GradeRow row;
        row.student_id = id_text(student.get(u"_id"_s));
        row.code = student.text(u"code"_s);
        row.full_name = student.text(u"full_name"_s);
        const auto marks_here = mark_of.value(row.student_id);
        const auto enrollments = enrollments_of.value(row.student_id);
        // Used for both the columns and the homework rate, so that one item is judged the same way
        // in each.
        const auto cell_for = [&](const store::Document &item) {
            GradeCell cell;
            const store::Document *mark = marks_here.value(id_text(item.get(u"_id"_s)));
            const QDate given = day_of(item, u"assigned_on"_s);
            // An item counts when the student has a mark on it or was enrolled on the day it was
            // given. Someone who joined on 10 March is not charged with an item of 5 March unless
            // it was marked.
            cell.counts = mark || std::any_of(enrollments.begin(), enrollments.end(),
                                              [&](const store::Document *enrollment) {
                                                  return models::enrolled_on(*enrollment, given);
                                              });
            if (mark) {
                cell.status = mark->text(u"status"_s);
                cell.score = models::score_of(*mark);
                // A score another tool stored outside the item's scale counts as none.
                const auto max = models::max_score_of(item);
                // Zero and the maximum itself are kept: out of 10, both 0 and 10 stand while 12 is
                // dropped, as is any score on an item without a maximum. The status is left alone,
                // so the cell then shows its label.
                if (cell.score && (!max || *cell.score < 0 || *cell.score > *max))
                    cell.score.reset();
            }
            return cell;
        };
        std::vector<marks::Mark> counted;
        for (const store::Document &item : book.items) {
            const GradeCell cell = cell_for(item);
            // The cell is added even when it does not count, to keep cells and items parallel;
            // only counting cells enter the average.
            row.cells.push_back(cell);
            if (cell.counts)
                counted.push_back({cell.score, models::max_score_of(item),
                                   item.get(u"weight"_s).as_double(), cell.status});
        }
        row.average = marks::average(counted);
        std::vector<QString> due;
        // Goes by the due date over all items read, not by the columns. Homework given on 28
        // February and due on 5 March belongs to March's rate, and items without a due date are
        // left out.
        for (const store::Document &item : first.items)
            if (const QDate day = day_of(item, u"due_on"_s); day.isValid() && period.contains(day))
                if (const GradeCell cell = cell_for(item); cell.counts)
                    due.push_back(cell.status);
        row.homework = marks::done_rate(due);
        row.attendance = models::count_marks(attendance_of.value(row.student_id));
        if (const store::Document *review = review_of.value(row.student_id)) {
            row.comment = review->text(u"comment"_s);
            // Must come from the same function save_comments compares with, or an untouched
            // comment would look stale.
            row.comment_revision = stored_revision(*review);
        }
        book.rows.push_back(std::move(row));
    }
    // Students with equal name keys are ordered by code, so namesakes with different codes keep
    // the same order from one load to the next.
    std::sort(book.rows.begin(), book.rows.end(), [](const GradeRow &a, const GradeRow &b) {
        const QString a_key = person_sort_key(a.full_name);
        const QString b_key = person_sort_key(b.full_name);
        return a_key != b_key ? a_key < b_key : a.code < b.code;
    });
    return book;
}

} // namespace vantora
