/*
 * Fills the study classes with items and marks, then times reads of them through shown pages,
 * through the services alone and through plain reads made row by row. seed() has to run first,
 * because measure() throws when the first study class does not hold its full set of items. Each
 * per_row_ function has a product_ partner that turns the service's answer into the same text
 * lines, so measure() can compare the two and note a difference in the report.
 */
#include "work_bench.h"

#include "sampler.h"
#include "study_seed/bulk_writer.h"
#include "study_seed/study_seed.h"

#include "config/database.h"
#include "documents/letterhead.h"
#include "documents/report_card_document.h"
#include "models/assignment.h"
#include "models/base.h"
#include "models/enrollment.h"
#include "models/submission.h"
#include "repositories/assignment_repository.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "repositories/submission_repository.h"
#include "services/assignment_service.h"
#include "services/auth_service.h"
#include "services/learning_service.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/marks.h"
#include "utils/study_constants.h"
#include "views/assignments/assignments_view.h"
#include "views/learning/learning_view.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

// Only classes whose code starts with the study prefix are kept, so seed() gives no work to the
// center's other classes. The loop variable is a non-const reference so that a match can be moved
// out instead of copied.
std::vector<store::Document> study_classes(const QString &center_id)
{
    std::vector<store::Document> found;
    for (store::Document &klass : ClassRepository().find_by_center(center_id))
        if (klass.text(u"code"_s).startsWith(tools::STUDY_CLASS_PREFIX))
            found.push_back(std::move(klass));
    return found;
}

// The first study class, as the pages open on it.
QString first_class(const Actor &actor)
{
    for (const store::Document &klass : AssignmentService().classes_for(actor))
        if (klass.text(u"code"_s).startsWith(tools::STUDY_CLASS_PREFIX))
            return id_text(klass.get(u"_id"_s));
    throw std::runtime_error("the study data set has no class to give work to");
}

// The page shown on the class (and month) the services are measured on.
template <class View>
Measurement measure_refresh(AuthService &auth, int runs, const QString &combo,
                            const QString &class_id, const QDate &month = {})
{
    // Building, showing and the first refresh happen outside the timed lambda, so the figure
    // covers later refreshes only, with the class and month already chosen.
    View page(auth);
    page.resize(1400, 900);
    page.show();
    page.refresh();
    auto *classes = page.template findChild<QComboBox *>(combo);
    classes->setCurrentIndex(classes->findData(class_id));
    // A default QDate is invalid and leaves the page's date alone; otherwise the date goes to the
    // page's date edit, looked up by type without a name.
    if (month.isValid())
        page.template findChild<QDateEdit *>()->setDate(month);
    return Sampler::measure(runs, [&] { page.refresh(); });
}

// The items list read the straightforward way: the items, then the marks of each item.
QStringList per_row_items(const QString &class_id)
{
    const SubmissionRepository submissions;
    // The enrollments play no part in the rows; reading them only adds the cost of that query to
    // the baseline's time.
    const auto enrollments =
        EnrollmentRepository().find_by_class_during(class_id, clock::today(), clock::today());
    Q_UNUSED(enrollments);
    QStringList rows;
    for (const store::Document &item : AssignmentRepository().find_by_class(class_id)) {
        int done = 0;
        for (const store::Document &mark :
             submissions.find_by_assignment(id_text(item.get(u"_id"_s)))) {
            const QString status = mark.text(u"status"_s);
            // Late work counts as handed in; missing and excused add 0. The first seeded item of a
            // class of 25 has 17 done and 4 late, so 21.
            done += status == SUBMISSION_DONE || status == SUBMISSION_LATE;
        }
        rows << u"%1 %2"_s.arg(item.text(u"title"_s)).arg(done);
    }
    return rows;
}

// Builds the same text as per_row_items(). Neither side is sorted, so the comparison also fails
// when the two list the items in a different order.
QStringList product_items(const AssignmentPage &page)
{
    QStringList rows;
    for (const AssignmentRow &row : page.rows)
        rows << u"%1 %2"_s.arg(row.item.text(u"title"_s)).arg(row.done);
    return rows;
}

// The marking table read one student at a time: the name, then the mark.
QStringList per_row_marking(const QString &assignment_id)
{
    const auto item = AssignmentRepository().find_by_id(assignment_id);
    const QDate given = item->get(u"assigned_on"_s).as_date()->to_qdate();
    const QString class_id = id_text(item->get(u"class_id"_s));
    // Read for its cost alone: the class found is not used.
    ClassRepository().find_by_id(class_id);
    const StudentRepository students;
    const SubmissionRepository submissions;
    QStringList rows;
    for (const store::Document &enrollment :
         EnrollmentRepository().find_by_class_during(class_id, given, given)) {
        if (!models::enrolled_on(enrollment, given))
            continue;
        const QString student_id = id_text(enrollment.get(u"student_id"_s));
        const auto student = students.find_by_id(student_id);
        // One query per student, on item and student together. A student without a mark still gets
        // a row, with an empty status.
        const auto mark =
            submissions.find_one({{u"assignment_id"_s, item->get(u"_id"_s)},
                                  {u"student_id"_s, enrollment.get(u"student_id"_s)}});
        rows << u"%1 %2"_s.arg(student ? student->text(u"full_name"_s) : QString(),
                               mark ? mark->text(u"status"_s) : QString());
    }
    // product_marking() sorts as well, so the order in which each side reads the students does not
    // count as a difference.
    rows.sort();
    return rows;
}

QStringList product_marking(const MarkingSheet &sheet)
{
    QStringList rows;
    for (const MarkingRow &row : sheet.rows)
        rows << u"%1 %2"_s.arg(row.full_name, row.status);
    rows.sort();
    return rows;
}

// The grade book of the year read one student at a time: the name, the student's marks and the
// lessons the student is marked in.
QStringList per_row_year(const QString &class_id, const Period &year)
{
    // Items by id, so each mark finds its maximum and weight without another query. What the
    // period query returns is filtered once more on the day the item was given.
    QHash<QString, store::Document> items;
    for (const store::Document &item : AssignmentRepository().find_for_period(class_id, year))
        if (year.contains(item.get(u"assigned_on"_s).as_date()->to_qdate()))
            items.insert(id_text(item.get(u"_id"_s)), item);
    const StudentRepository students;
    const SubmissionRepository submissions;
    const LessonRepository lessons;
    const store::Value klass = models::to_object_id(class_id);
    QStringList rows;
    for (const store::Document &enrollment :
         EnrollmentRepository().find_by_class_during(class_id, year.first, year.last)) {
        const store::Value student_id = enrollment.get(u"student_id"_s);
        const auto student = students.find_by_id(id_text(student_id));
        std::vector<marks::Mark> counted;
        // Reads the student's marks in the class whatever their date; one whose item is not in the
        // map, such as an item given before the year, stays out of the average.
        for (const store::Document &mark :
             submissions.find_all({{u"class_id"_s, klass}, {u"student_id"_s, student_id}}, 0, 0))
            if (const auto item = items.find(id_text(mark.get(u"assignment_id"_s)));
                item != items.end())
                counted.push_back({models::score_of(mark), models::max_score_of(*item),
                                   item->get(u"weight"_s).as_double(), mark.text(u"status"_s)});
        // The lessons found are dropped; only the time of the query counts.
        lessons.find_all({{u"class_id"_s, klass}, {u"attendance.student_id"_s, student_id}}, 0, 0);
        rows << u"%1 %2"_s.arg(student ? student->text(u"full_name"_s) : QString(),
                               marks::format_average(marks::average(counted)));
    }
    rows.sort();
    return rows;
}

// Averages are compared as formatted text, so a difference too small to show in that text goes
// unnoticed.
QStringList product_year(const GradeBook &book)
{
    QStringList rows;
    for (const GradeRow &row : book.rows)
        rows << u"%1 %2"_s.arg(row.full_name, marks::format_average(row.average));
    rows.sort();
    return rows;
}

} // namespace

// Gives every study class its items, and each student enrolled today one mark per item. Kinds,
// statuses and scores follow from the loop counters alone, without random numbers.
void WorkBench::seed(const QString &center_id)
{
    const QDate today = clock::today();
    tools::BulkWriter assignments(AssignmentRepository().collection());
    tools::BulkWriter submissions(SubmissionRepository().collection(),
                                  tools::BulkWriter::LARGE_BATCH_SIZE);
    const EnrollmentRepository enrollments;
    std::int64_t marks_written = 0;
    for (const store::Document &klass : study_classes(center_id)) {
        const QString class_id = id_text(klass.get(u"_id"_s));
        QStringList students;
        for (const store::Document &enrollment :
             enrollments.find_by_class_during(class_id, today, today))
            students << id_text(enrollment.get(u"student_id"_s));
        for (int i = 0; i < ITEMS_PER_CLASS; ++i) {
            models::AssignmentData data;
            data.class_id = class_id;
            data.kind = i % 5 == 4 ? ASSIGNMENT_TEST : ASSIGNMENT_HOMEWORK;
            data.title = u"Bài %1"_s.arg(i + 1);
            // Items are nine days apart: the first was given 360 days ago, the last (i = 39) 360 -
            // 351 = 9 days ago and due 2 days ago. So every due date is past and all items fall
            // inside the 365 days measure() reads.
            data.assigned_on = today.addDays(-360 + i * 9);
            data.due_on = data.assigned_on.addDays(7);
            data.max_score = 10;
            data.weight = models::default_weight(data.kind);
            // The id is made here because the marks below refer to it while the item may still
            // wait in its writer.
            const store::ObjectId id = models::new_id();
            store::Document item{{u"_id"_s, id}};
            const store::Document built = models::build_assignment_doc(center_id, data, {});
            for (std::size_t k = 0; k < built.size(); ++k)
                item.set(built.key_at(k), built.value_at(k));
            assignments.add(std::move(item));
            for (int s = 0; s < students.size(); ++s) {
                // A cycle of 20: one missing, one excused, two late, sixteen done. Adding i shifts
                // it by one student per item: student 0 is missing the first item (i = 0), student
                // 19 the second.
                const int turn = (i + s) % 20;
                const QString status = turn == 0   ? SUBMISSION_MISSING
                                       : turn == 1 ? SUBMISSION_EXCUSED
                                       : turn < 4  ? SUBMISSION_LATE
                                                   : SUBMISSION_DONE;
                models::SubmissionData mark{id.to_hex(), class_id, students[s], status};
                if (status == SUBMISSION_DONE || status == SUBMISSION_LATE) {
                    mark.submitted_on = data.due_on;
                    // Half points from 0 to 10, so never above max_score: i = 1 and s = 2 give 13
                    // % 21 = 13, hence 6.5. Missing and excused marks are given no score.
                    mark.score = ((i * 7 + s * 3) % 21) / 2.0;
                }
                submissions.add(models::build_submission_doc(center_id, mark, {}));
                ++marks_written;
            }
        }
    }
    assignments.flush();
    submissions.flush();
    std::fprintf(stderr, "  class work: seeded %lld marks\n",
                 static_cast<long long>(marks_written));
}

void WorkBench::measure(AuthService &auth, int runs, const Add &add, Report &report)
{
    const Actor actor = auth.current_actor();
    const QString class_id = first_class(actor);
    const AssignmentService assignments;
    const LearningService learning;
    const QDate today = clock::today();
    const Period month = Period::month_of(today.addMonths(-1));
    const Period year{today.addDays(-365), today};

    add(ITEMS, Report::Kind::page,
        measure_refresh<AssignmentsView>(auth, runs, u"assignmentClassCombo"_s, class_id));
    add(ITEMS_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { assignments.load_page(actor, class_id); }));
    add(ITEMS_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_items(class_id); }));
    // Loaded again outside the timing, for the checks below. The size check also makes sure that
    // front() has a row to return.
    const AssignmentPage page = assignments.load_page(actor, class_id);
    if (page.rows.size() != ITEMS_PER_CLASS)
        throw std::runtime_error("the first study class has not its 40 items");
    if (product_items(page) != per_row_items(class_id))
        report.add_note(u"The class work items and their per-row baseline count differently."_s);

    const QString newest = id_text(page.rows.front().item.get(u"_id"_s));
    add(MARKING, Report::Kind::service,
        Sampler::measure(runs, [&] { assignments.get_marking(actor, newest); }));
    add(MARKING_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_marking(newest); }));
    if (product_marking(*assignments.get_marking(actor, newest).value) != per_row_marking(newest))
        report.add_note(u"The marking table and its per-row baseline differ."_s);

    add(MONTH, Report::Kind::page,
        measure_refresh<LearningView>(auth, runs, u"learningClassCombo"_s, class_id, month.first));
    add(MONTH_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { learning.load_page(actor, class_id, month); }));
    add(YEAR_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { learning.grade_book(actor, class_id, year); }));
    add(YEAR_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_year(class_id, year); }));
    if (product_year(*learning.grade_book(actor, class_id, year).value) !=
        per_row_year(class_id, year))
        report.add_note(u"The year's grade book and its per-row baseline average differently."_s);

    add(CARDS, Report::Kind::service,
        Sampler::measure(runs, [&] { learning.report_cards(actor, class_id, month.month_key()); }));
    // Made once, outside the timed lambda, and removed with its contents when measure() ends.
    // Every run writes the same cards.pdf.
    QTemporaryDir folder;
    add(CARDS_PDF, Report::Kind::action, Sampler::measure(runs, [&] {
            const auto cards = learning.report_cards(actor, class_id, month.month_key());
            // Tests ok before reading value. Stopping on another count keeps the figure from
            // standing for a class of a different size than its name says.
            if (!cards.ok || cards.value->size() != 25)
                throw std::runtime_error("the report cards are not those of a class of 25");
            const Result written =
                documents::ReportCardDocument::build(
                    documents::Letterhead::for_center(actor.center_id), *cards.value)
                    .write_pdf(folder.filePath(u"cards.pdf"_s));
            if (!written.ok)
                throw std::runtime_error(written.message.toStdString());
        }));
}

void WorkBench::pair_baselines(Report &report)
{
    // ITEMS_PER_ROW serves twice, for the page and for its service. The month and the report cards
    // have no per-row baseline, so they stay unpaired.
    report.pair_baseline(ITEMS, ITEMS_PER_ROW);
    report.pair_baseline(ITEMS_SERVICE, ITEMS_PER_ROW);
    report.pair_baseline(MARKING, MARKING_PER_ROW);
    report.pair_baseline(YEAR_SERVICE, YEAR_PER_ROW);
}

} // namespace vantora::bench
