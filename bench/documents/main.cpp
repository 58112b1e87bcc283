// Measures the tuition page's printed documents on data it seeds into a test server of its own:
// the notices of a class (one page per student, with their QR codes) and a month's receipts as
// one PDF, each from the service's read to the written file, at two sizes so that the round
// trips can be seen not to grow with the pages; directly and through the latency proxy. Then
// "In thông báo" for a whole center of 5,000 students owing the month, once, with the file's
// size: the logo and the signature are held once in it, not once per page.
//   documents_bench [--runs N] [--delayed-runs N] [--delay-ms MS] [--output FILE]
// Exit status 3 when a target is missed: round trips that differ between the sizes, a PDF with
// other than one page per record, more than 5 s of the program's own time for the receipts, or
// a center's notices of more than 40 KB a page.

#include "../refresh/bench_servers.h"
#include "../refresh/report_file.h"
#include "../refresh/sampler.h"
#include "../refresh/silent_presenter.h"

#include "config/database.h"
#include "config/settings.h"
#include "documents/letterhead.h"
#include "documents/print_records.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/receipt.h"
#include "models/student.h"
#include "models/tuition_bill.h"
#include "models/user.h"
#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/user_repository.h"
#include "services/bank_account_service.h"
#include "services/center_service.h"
#include "services/tuition_notice_service.h"
#include "services/tuition_service.h"
#include "study_seed/bulk_writer.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::bench;

namespace {

// Compared with the median CPU time of the 500-receipt run alone; the 50-receipt run and the
// notices have no time limit.
constexpr double OWN_TIME_LIMIT_MS = 5000;
// Seeds 84 classes: 60 students in the notice class, then 4,940 in 83 more, the last of which
// holds 20.
constexpr int CENTER_STUDENTS = 5000;
// A notice's own QR code and text take a few KB; pictures repeated per page would take far more.
constexpr double CENTER_KB_PER_PAGE_LIMIT = 40;

// The two counts are separate groups of students in one center: the first group keeps its bills
// unpaid, the second pays, so each PDF's page count can be checked against its own number.
struct Size
{
    int notice_students;
    int receipts;
};

// What the two write functions need to act as the center's accountant. The class id narrows the
// notices to one class; the receipts are read for the accountant's whole center.
struct SeededCenter
{
    QString center_id;
    QString notice_class_id;
    Actor accountant;
};

// One line of the report. `records` is the page count expected and `pages` the one read back from
// the PDF, -1 if it could not be read. main fills the fields by position, so a new field in the
// middle shifts the values after it.
struct Row
{
    QString document;
    int records = 0;
    int pages = 0;
    double file_mb = 0;
    Measurement measured;
    std::optional<Measurement> delayed; // through the proxy
};

// Service refusals become exceptions so that they leave a measured lambda and end the whole run in
// main's handler with status 1, instead of being timed as if the document had been written.
std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// Draws a ring in the left half and the text in the right. Drawing text needs the application
// object, so this may run only after main has made it.
QString write_picture(const QString &path, const QColor &colour, const QString &text)
{
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(colour, 12));
    painter.drawEllipse(20, 20, 260, 260);
    painter.setFont(QFont(u"Noto Sans"_s, 48));
    painter.drawText(QRect(300, 0, 300, 300), Qt::AlignCenter, text);
    // The painter must let go of the image before it is saved.
    painter.end();
    if (!image.save(path))
        throw failure(u"cannot write %1"_s.arg(path));
    return path;
}

// Goes through the repository, with no service in between. The capacity of 600 leaves room for the
// largest class seeded, the 500 payers.
QString add_class(const QString &center_id, const QString &code, const QString &teacher_id)
{
    models::ClassData data;
    data.code = code;
    data.name = u"Lớp "_s + code;
    data.teacher_id = teacher_id;
    // The same amount is paid per bill in seed_center; change both together, or the payments no
    // longer match the fee.
    data.tuition_fee = 1'500'000;
    data.capacity = 600;
    data.status = CLASS_ACTIVE;
    return ClassRepository().insert(models::build_class_doc(center_id, data));
}

// A center with its letterhead (logo, signature, report text), its receiving account, a class of
// `notice_students` students owing the month, and `receipts` students of another class who paid
// it, one receipt each, through the tuition service as the cashier's page does.
SeededCenter seed_center(int index, const Size &size, const QString &folder)
{
    // All the centers share one database, so the index keeps their codes, logins and picture files
    // apart: index 1 gives "IN1", "admin.in1", "ketoan.in1" and "logo-1.png".
    const QString code = u"IN%1"_s.arg(index);
    const auto created = CenterService().create_center(
        u"Trung tâm Ánh Dương %1"_s.arg(index), code, u"admin.%1"_s.arg(code.toLower()),
        u"Bench@2026-%1"_s.arg(index), u"Nguyễn Thị Lan"_s);
    if (!created.ok)
        throw failure(created.message);
    const QString center_id = *created.value;
    store::Document info{
        {u"address"_s, u"12 Nguyễn Trãi, Thanh Xuân, Hà Nội"_s},
        {u"phone"_s, u"024 3555 1234"_s},
        {u"tax_code"_s, u"0109876543"_s},
        {u"report_info"_s, u"Học phí đã nộp không hoàn lại. Xin cảm ơn quý phụ huynh."_s},
        {u"logo_path"_s,
         write_picture(folder + u"/logo-%1.png"_s.arg(index), QColor(u"#2563EB"_s), u"ÁD"_s)},
        {u"signature_path"_s,
         write_picture(folder + u"/sign-%1.png"_s.arg(index), QColor(u"#111827"_s), u"Lan"_s)}};
    // Must come before any document is built, since the letterhead is looked up by center id at
    // that point.
    CenterRepository().update(center_id, info);

    const QString accountant_id = UserRepository().insert(models::build_user_doc(
        u"ketoan.%1"_s.arg(code.toLower()), u"*"_s, u"Trần Thu Hà"_s, u"ACCOUNTANT"_s, center_id));
    // The actor is put together by hand from the inserted user's id; no login takes place.
    const Actor accountant{accountant_id, u"Trần Thu Hà"_s, UserRole::ACCOUNTANT, center_id};
    const auto account = BankAccountService().save_account(
        {u"970436"_s, u"0071000123456"_s, u"TRUNG TAM ANH DUONG"_s}, 0, accountant);
    if (!account.ok)
        throw failure(account.message);

    const QString notice_class = add_class(center_id, u"TA60"_s, accountant_id);
    const QString paying_class = add_class(center_id, u"TOAN9"_s, accountant_id);
    // Two months back, so that every student is enrolled before the month being billed begins: on
    // 15 May they joined on 15 March.
    const QDate joined = clock::today().addMonths(-2);
    // Captured by reference and never reset between classes, so that student codes stay distinct
    // within the center: with 60 owing and 500 paying, the payers are numbers 61 to 560.
    int number = 0;
    // In batches: the test server's cost per insert grows with the collection.
    const auto enrol = [&](const QString &class_id, int count) {
        tools::BulkWriter students(get_database().collection(u"students"_s));
        tools::BulkWriter enrollments(get_database().collection(u"enrollments"_s));
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            models::StudentData student;
            student.full_name = u"Học Sinh Số %1"_s.arg(++number);
            student.parent_name = u"Phụ Huynh Số %1"_s.arg(number);
            // The id is made here rather than by the insert, because the enrollment needs it while
            // the student may still be waiting in the writer's batch.
            const store::ObjectId id = store::ObjectId::generate();
            store::Document doc{{u"_id"_s, id}};
            const store::Document built =
                models::build_student_doc(center_id, models::student_code(number), student, joined);
            // The built fields are copied one by one into the document that already carries the
            // id.
            for (std::size_t k = 0; k < built.size(); ++k)
                doc.set(built.key_at(k), built.value_at(k));
            students.add(std::move(doc));
            enrollments.add(models::build_enrollment_doc(center_id, class_id, id.to_hex(), joined));
            ids << id.to_hex();
        }
        // Both writers are flushed before the ids are handed back, so that the billing below finds
        // every student and enrollment stored.
        students.flush();
        enrollments.flush();
        return ids;
    };
    // Past a class's 60, the others owe in classes of 60 of their own, as a center's do.
    enrol(notice_class, std::min(size.notice_students, 60));
    // Sizes of 10 and 60 leave nothing over and skip this loop; 5,000 leaves 4,940 and runs it 83
    // times, with a class of its own each time.
    for (int left = size.notice_students - 60, k = 1; left > 0; left -= 60, ++k)
        enrol(add_class(center_id, u"TA60-%1"_s.arg(k), accountant_id), std::min(left, 60));
    const QStringList payers = enrol(paying_class, size.receipts);

    TuitionService tuition;
    const QString month = models::month_key(clock::today());
    // Billing waits until every class is enrolled and covers them all in one call. Only the paying
    // class's bills are settled below, which leaves the notice class owing.
    const auto made = tuition.make_month_bills(month, {}, accountant);
    if (!made.ok)
        throw failure(made.message);
    const auto page = tuition.get_month(month, paying_class, accountant);
    for (const BillRow &bill : page.value->bills) {
        // One receipt with a single line for each bill, so that the month ends with as many
        // receipts as paying students.
        models::ReceiptData data;
        data.student_id = id_text(bill.bill.get(u"student_id"_s));
        data.method = models::PAYMENT_CASH;
        data.lines.append({id_text(bill.bill.get(u"_id"_s)), 1'500'000});
        const auto collected = tuition.collect(data, accountant);
        if (!collected.ok)
            throw failure(collected.message);
    }
    return {center_id, notice_class, accountant};
}

// Reads the count from pdfinfo's "Pages:" line: "Pages:   60" loses its first six characters and
// the spaces and gives 60. A tool that does not start, takes over a minute or prints no such line
// gives -1, which never equals a record count and so shows as a missed target.
int pdf_pages(const QString &path)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {path});
    if (!info.waitForFinished(60000))
        return -1;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u"Pages:"_s))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// What "In thông báo" with the class chosen (or none: the whole center), then "Lưu PDF", does
// after the save chooser.
void write_notices(const SeededCenter &seeded, const QString &path, const QString &class_id)
{
    // The database reads are part of the function being measured, so its round trips include the
    // notices and whatever the letterhead needs.
    const auto notices = TuitionNoticeService().month_notices(models::month_key(clock::today()),
                                                              class_id, seeded.accountant);
    if (!notices.ok)
        throw failure(notices.message);
    QList<documents::TuitionNoticePrint> prints;
    for (const NoticeRecord &notice : notices.value->notices)
        prints.append(documents::notice_print(notice, seeded.accountant.name));
    // The letterhead and the account are passed once for the whole document, not with each notice.
    const auto built = documents::TuitionNoticeDocument::build(
        documents::Letterhead::for_center(seeded.center_id), prints,
        documents::receiving_account(notices.value->account));
    if (!built.ok)
        throw failure(built.message);
    const Result written = built.value->write_pdf(path);
    if (!written.ok)
        throw failure(written.message);
}

// What "In tất cả phiếu thu", then "Lưu PDF", does after the save chooser.
void write_receipts(const SeededCenter &seeded, const QString &path)
{
    // Takes no class, so it returns the whole center's month; only the paying class has receipts,
    // and the pages can therefore be compared with its size.
    const auto receipts =
        TuitionService().get_month_receipts(models::month_key(clock::today()), seeded.accountant);
    if (!receipts.ok)
        throw failure(receipts.message);
    QList<documents::ReceiptPrint> prints;
    for (const ReceiptRecord &receipt : *receipts.value)
        prints.append(documents::receipt_print(receipt));
    const Result written = documents::ReceiptDocument::build(
                               documents::Letterhead::for_center(seeded.center_id), prints)
                               .write_pdf(path);
    if (!written.ok)
        throw failure(written.message);
}

// Switches between the server and the proxy. The old connection is closed before the settings
// change, and the database name stays the same, so data seeded directly is what the proxied runs
// read.
void connect_to(const QString &host_port)
{
    close_connection();
    Settings values;
    values.mongodb_uri = u"mongodb://%1/documents_bench"_s.arg(host_port);
    values.mongodb_database = u"documents_bench"_s;
    set_settings(values);
}

// A file that does not exist counts as 0 MB.
double file_mb(const QString &path)
{
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

QString row_text(const Row &row)
{
    const auto ms = [](double value) { return QString::number(value, 'f', 0); };
    // All the texts go into one arg call, which fills the places in a single pass, so a percent
    // sign in a document's name could not be taken for a place. The last two columns show a dash
    // when nothing was measured through the proxy.
    return u"| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 |\n"_s.arg(
        row.document, QString::number(row.records), QString::number(row.pages),
        QString::number(row.file_mb, 'f', 2), QString::number(row.measured.round_trips),
        ms(row.measured.median_ms), ms(row.measured.median_cpu_ms),
        QString::number(row.measured.peak_mb, 'f', 1),
        row.delayed ? ms(row.delayed->median_ms) : u"–"_s,
        row.delayed ? ms(row.delayed->median_cpu_ms) : u"–"_s);
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is made, which picks its platform then; a platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Measures the tuition notices of a class and a month's receipts as one PDF."_s);
    parser.addHelpOption();
    const QCommandLineOption runs(u"runs"_s, u"Timed runs per measurement, directly."_s, u"n"_s,
                                  u"3"_s);
    const QCommandLineOption delayed_runs(
        u"delayed-runs"_s, u"Timed runs per measurement, through the proxy (0: none)."_s, u"n"_s,
        u"3"_s);
    const QCommandLineOption delay(u"delay-ms"_s, u"Proxy delay per direction."_s, u"ms"_s,
                                   u"10"_s);
    const QCommandLineOption output(u"output"_s, u"Also write the table to this file."_s,
                                    u"file"_s);
    parser.addOptions({runs, delayed_runs, delay, output});
    parser.process(app);
    // The flags tell a typed 0, which is valid for the delayed runs and the delay, from text that
    // is no number and also converts to 0.
    bool runs_ok = false, delayed_ok = false, delay_ok = false;
    const int run_count = parser.value(runs).toInt(&runs_ok);
    const int delayed_count = parser.value(delayed_runs).toInt(&delayed_ok);
    const int delay_ms = parser.value(delay).toInt(&delay_ok);
    if (!runs_ok || run_count < 1 || !delayed_ok || delayed_count < 0 || !delay_ok ||
        delay_ms < 0 || delay_ms > 1000) {
        std::fprintf(stderr, "documents_bench: invalid arguments (see --help)\n");
        return 2;
    }

    try {
        // Declared first and so destroyed last: the pictures and PDFs stay in place until the
        // proxy and the server have gone.
        QTemporaryDir base_dir;
        set_base_dir(base_dir.path());
        set_message_presenter(std::make_unique<SilentPresenter>());
        const TestServerProcess server(QStringLiteral(VANTORA_TEST_SERVER_BIN));
        const LatencyProxyProcess proxy(QStringLiteral(VANTORA_LATENCY_PROXY_BIN),
                                        server.host_port(), delay_ms, 3600);
        connect_to(server.host_port());
        ensure_indexes();

        QList<Row> rows;
        bool met = true;
        QString notes;
        // The sizes differ sixfold and tenfold, so a query made per record would show at once in
        // the round trips. Both notice sizes fit in one class of 60.
        const Size sizes[] = {{10, 50}, {60, 500}};
        std::uint64_t notice_trips = 0, receipt_trips = 0;
        for (int index = 0; index < 2; ++index) {
            const Size &size = sizes[index];
            std::fprintf(stderr, "seeding a class of %d and %d receipts...\n", size.notice_students,
                         size.receipts);
            const SeededCenter seeded = seed_center(index + 1, size, base_dir.path());
            const QString notices = base_dir.filePath(u"notices-%1.pdf"_s.arg(index));
            const QString receipts = base_dir.filePath(u"receipts-%1.pdf"_s.arg(index));
            // The measurement runs while the row is being built, so the pages and the file size
            // start at 0 and are filled in afterwards, from the file the last run left.
            Row notice{
                u"Thông báo học phí of a class"_s,
                size.notice_students,
                0,
                0,
                Sampler::measure(run_count,
                                 [&] { write_notices(seeded, notices, seeded.notice_class_id); }),
                {}};
            notice.pages = pdf_pages(notices);
            notice.file_mb = file_mb(notices);
            Row receipt{u"Phiếu thu of the month"_s,
                        size.receipts,
                        0,
                        0,
                        Sampler::measure(run_count, [&] { write_receipts(seeded, receipts); }),
                        {}};
            receipt.pages = pdf_pages(receipts);
            receipt.file_mb = file_mb(receipts);
            if (delayed_count > 0) {
                connect_to(proxy.host_port());
                notice.delayed = Sampler::measure(
                    delayed_count, [&] { write_notices(seeded, notices, seeded.notice_class_id); });
                receipt.delayed =
                    Sampler::measure(delayed_count, [&] { write_receipts(seeded, receipts); });
                // Back to the direct connection, or seeding the next center would pay the delay on
                // every trip.
                connect_to(server.host_port());
            }
            for (const Row &row : {notice, receipt})
                if (row.pages != row.records) {
                    met = false;
                    notes += u"- %1: %2 pages for %3 records\n"_s.arg(row.document)
                                 .arg(row.pages)
                                 .arg(row.records);
                }
            // The first size only records its round trips; the second must match them exactly, and
            // fewer counts as a miss too.
            if (index == 0) {
                notice_trips = notice.measured.round_trips;
                receipt_trips = receipt.measured.round_trips;
            } else {
                if (notice.measured.round_trips != notice_trips ||
                    receipt.measured.round_trips != receipt_trips) {
                    met = false;
                    notes += u"- the round trips grow with the records\n"_s;
                }
                if (receipt.measured.median_cpu_ms > OWN_TIME_LIMIT_MS) {
                    met = false;
                    notes += u"- 500 receipts took %1 ms of the program's own time (limit %2)\n"_s
                                 .arg(receipt.measured.median_cpu_ms, 0, 'f', 0)
                                 .arg(OWN_TIME_LIMIT_MS, 0, 'f', 0);
                }
            }
            rows << notice << receipt;
        }

        std::fprintf(stderr, "seeding a center of %d students...\n", CENTER_STUDENTS);
        // Index 3 follows the two centers above, so no code or picture is reused. With 0 receipts
        // the paying class stays empty and nothing is collected.
        const SeededCenter center = seed_center(3, {CENTER_STUDENTS, 0}, base_dir.path());
        const QString center_notices = base_dir.filePath(u"notices-center.pdf"_s);
        Row whole{u"Thông báo học phí of the center"_s,
                  CENTER_STUDENTS,
                  0,
                  0,
                  Sampler::measure(1, [&] { write_notices(center, center_notices, {}); }),
                  {}};
        whole.pages = pdf_pages(center_notices);
        whole.file_mb = file_mb(center_notices);
        if (whole.pages != whole.records) {
            met = false;
            notes += u"- the center's notices: %1 pages for %2 students\n"_s.arg(whole.pages)
                         .arg(whole.records);
        }
        // The check on pages keeps a failed count of 0 or -1 out of the division; that case is
        // already reported above. At 5,000 pages the limit is reached at about 195 MB.
        if (whole.pages > 0 && whole.file_mb * 1024 / whole.pages > CENTER_KB_PER_PAGE_LIMIT) {
            met = false;
            notes += u"- the center's notices take %1 KB a page (limit %2)\n"_s
                         .arg(whole.file_mb * 1024 / whole.pages, 0, 'f', 1)
                         .arg(CENTER_KB_PER_PAGE_LIMIT, 0, 'f', 0);
        }
        rows << whole;

        QString text =
            u"| Document | Records | Pages | File MB | Trips | ms | CPU ms | MB | ms +%1 "
            u"ms | CPU ms +%1 ms |\n"
            u"|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n"_s.arg(delay_ms);
        for (const Row &row : rows)
            text += row_text(row);
        // The plus binds before the choice, so the notes follow only the "Targets missed" text.
        text += met ? u"\nAll targets met.\n"_s : u"\nTargets missed:\n"_s + notes;
        if (!publish_report(text, parser.value(output), "documents_bench"))
            return 1;
        close_connection();
        // Status 3 means that the run finished but missed a target; a report that could not be
        // published has already returned 1.
        return met ? 0 : 3;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "documents_bench: %s\n", error.what());
        // By now the try block's objects are gone, the server and the proxy included; only the
        // program's own connection is left to close.
        close_connection();
        return 1;
    }
}
