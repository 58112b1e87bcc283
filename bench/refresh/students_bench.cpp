/*
 * Drives a real students page through its search box and pager, then times a query-per-row version
 * of the first page and a CSV import. Every timing goes through Sampler::measure and is handed to
 * the caller's add callback. The page lives in an inner block, so it is gone before the baseline
 * and the import are timed. Without the delay, the page's rows are also compared with the
 * baseline's, and a mismatch comes back as the returned note. A failed import throws and ends the
 * benchmark.
 */
#include "students_bench.h"

#include "../seed/student_seeder.h"

#include "models/base.h"
#include "models/center.h"
#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/student_repository.h"
#include "services/auth_service.h"
#include "services/student_service.h"
#include "utils/id_text.h"
#include "views/students/students_view.h"
#include "widgets/pager.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

// The first page as a straightforward implementation would build it: the page, then each
// student's enrollments and each enrollment's class, one query apiece.
std::vector<store::Document> per_row_page(const QString &center_id)
{
    const StudentRepository students;
    const EnrollmentRepository enrollments;
    const ClassRepository classes;
    std::vector<store::Document> rows =
        students.find_list_page({center_id, {}, {}, std::nullopt}, 0, StudentService::PAGE_SIZE)
            .rows;
    for (store::Document &student : rows) {
        QStringList codes;
        for (const store::Document &enrollment :
             enrollments.find_active_by_students({id_text(student.get(u"_id"_s))}))
            if (const auto found = classes.find_by_id(id_text(enrollment.get(u"class_id"_s))))
                codes << found->text(u"code"_s);
        // Sorting makes the joined text independent of the order in which the enrollments were
        // read, which matters because measure() compares it as plain text with what the page
        // shows.
        codes.sort();
        student.set(u"_classes"_s, codes.join(u", "_s));
    }
    return rows;
}

QByteArray import_file()
{
    QString text = u"Họ tên;Ngày sinh;Giới tính;SĐT phụ huynh\r\n"_s;
    // Row 0 reads "Học Sinh Nhập 0;01/09/2012;Nam;0910000000" and row 29 has day 02, Nữ and
    // 0910000029. The day stays within 1 to 28, and the phone number differs in every row.
    for (int n = 0; n < StudentsBench::IMPORT_ROWS; ++n)
        text += u"Học Sinh Nhập %1;%2/09/2012;%3;09%4\r\n"_s.arg(n)
                    .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                    .arg(n % 2 ? u"Nữ"_s : u"Nam"_s)
                    .arg(10000000 + n, 8, 10, QLatin1Char('0'));
    return text.toUtf8();
}

} // namespace

QString StudentsBench::measure(AuthService &auth, int runs, bool delayed, const Add &add)
{
    const Actor actor = auth.current_actor();
    QString note;
    {
        StudentsView page(auth);
        page.resize(1400, 900);
        page.show();
        auto *search = page.findChild<QLineEdit *>(u"studentSearchEdit"_s);
        // What typing and Enter do: the search's first page.
        const auto search_for = [&](const QString &text) {
            // With the box's signals blocked, changing the text notifies nobody, so the emitted
            // returnPressed is the one trigger and a run measures a single search.
            search->blockSignals(true);
            search->setText(text);
            search->blockSignals(false);
            Q_EMIT search->returnPressed();
        };
        add(Report::STUDENTS_FIRST_PAGE, Report::Kind::page,
            Sampler::measure(runs, [&] { search_for({}); }));
        add(u"Students, search"_s, Report::Kind::page,
            Sampler::measure(runs, [&] { search_for(StudentSeeder::SEARCH_WORD); }));
        // Drops the search word left by the previous measurement, so that the later page is taken
        // from the unfiltered list.
        search_for({});
        auto *pager = page.findChild<Pager *>();
        add(u"Students, page %1"_s.arg(LATER_PAGE), Report::Kind::page,
            Sampler::measure(runs, [&] { Q_EMIT pager->page_requested(LATER_PAGE); }));
        if (!delayed) {
            search_for({});
            // Both lists keep their row order, so the comparison catches a different order as well
            // as different codes or class texts. The search is cleared first to bring the page
            // back from the later page to the first one.
            QStringList shown, per_row;
            for (const store::Document &row : page.shown_page().rows)
                shown << row.text(u"code"_s) + row.text(u"_classes"_s);
            for (const store::Document &row : per_row_page(actor.center_id))
                per_row << row.text(u"code"_s) + row.text(u"_classes"_s);
            if (shown != per_row)
                note = u"The students page and its per-row baseline show different rows."_s;
        }
    }
    add(Report::STUDENTS_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_page(actor.center_id); }));

    // Each run imports into a center of its own, so that its codes start at HS00001.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"hoc_sinh.csv"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(import_file()) < 0)
        throw std::runtime_error("cannot write the import file");
    // Closing writes out what QFile still buffers; import_csv opens the file by its path and must
    // find all rows there.
    file.close();
    StudentService service;
    Actor importer = actor;
    // The preparation step deletes the students of the importer's center. Starting with the
    // signed-in administrator's id here would make the first run delete the seeded students.
    importer.center_id.clear();
    add(u"Import of %1 CSV rows"_s.arg(IMPORT_ROWS), Report::Kind::action,
        Sampler::measure(
            runs,
            [&] {
                // The action reads importer by reference, so it imports into the center that the
                // untimed step has just created.
                const auto result = service.import_csv(path, importer);
                if (!result.ok)
                    throw std::runtime_error(result.message.toStdString());
            },
            [&] {
                // The test server's inserts slow down as a collection grows: every run starts
                // from the seeded students.
                if (const auto previous = models::to_object_id(importer.center_id))
                    StudentRepository().collection().delete_many({{u"center_id"_s, *previous}});
                // A fresh object id in the code gives each run's center a code of its own, the
                // warm-up's included.
                const QString code = u"IMPORT-%1"_s.arg(store::ObjectId::generate().to_hex());
                importer.center_id = CenterRepository().insert(
                    models::build_center_doc(u"Nhập học sinh "_s + code, code.toUpper()));
            }));
    return note;
}

} // namespace vantora::bench
