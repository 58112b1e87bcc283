/*
 * Checks how the center's documents break over pages: receipts, notices, payslips, reports and
 * timetables are built from deliberately long data, written to PDF and read back. The builders of
 * sample records below scale with a count, so one helper serves both the case that just fits and
 * the case that overflows. Most tests compare simplified page text; logo, signature and QR code
 * are checked on rendered pages. The last tests cover the writing itself: shared pictures,
 * progress, stopping and content taller than a page.
 */
#include "document_fixture.h"
#include "documents/document_html.h"
#include "documents/payslip_document.h"
#include "documents/receipt_document.h"
#include "documents/report_document.h"
#include "documents/timetable_document.h"
#include "documents/tuition_notice_document.h"
#include "utils/money.h"
#include "utils/vietqr.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using namespace documents;

// Line breaks and runs of spaces become single spaces, so a label and its amount match as "Tổng
// cộng 24.690.000 đ" even when the PDF text puts them on separate lines.
QString flat(const QString &text)
{
    return text.simplified();
}

// Names long enough to wrap in narrow columns. They also differ from one another, so finding one
// on a page shows which field was printed.
const QString LONG_PAYER = u"Nguyễn Trần Hoàng Bảo Ngọc Phương Thảo Uyên"_s;
const QString LONG_STUDENT = u"Tôn Nữ Hoàng Khánh Linh Đan Thanh Trúc Quỳnh"_s;
const QString LONG_COLLECTOR = u"Lê Thị Thu Hằng Phương Anh Nguyệt"_s;
const QString LONG_CLASS = u"Luyện thi IELTS 6.5+ cấp tốc tối thứ Ba, Năm và sáng Chủ nhật"_s;

ReceiptPrint receipt_of(int lines)
{
    ReceiptPrint receipt{.number = u"PT004217"_s,
                         .paid_at = QDateTime(QDate(2026, 12, 5), QTime(9, 30)),
                         .payer_name = LONG_PAYER,
                         .student_name = LONG_STUDENT,
                         .student_code = u"HS01234"_s,
                         .lines = {},
                         .total = 0,
                         .method = u"transfer"_s,
                         .note = u"Nộp hộ cho cả hai chị em, phụ huynh hẹn nộp tiếp tháng sau."_s,
                         .collector_name = LONG_COLLECTOR,
                         .voided = false,
                         .void_reason = {}};
    // The total grows with the lines, so it stays consistent for any count: 12 lines give 12 ×
    // 12,345,000 = 148,140,000, the sum expected in the one-page test. Zero lines leave it at 0.
    for (int i = 0; i < lines; ++i) {
        receipt.lines.append({u"IELTS-NC-%1"_s.arg(i + 1, 2, 10, QChar(u'0')),
                              QDate(2026, 1 + i % 12, 1), 12'345'000});
        receipt.total += 12'345'000;
    }
    return receipt;
}

TuitionNoticePrint notice_of(int bills, const QString &name = LONG_STUDENT)
{
    TuitionNoticePrint notice{.student_name = name,
                              .student_code = u"HS01234"_s,
                              .parent_name = LONG_PAYER,
                              .month = QDate(2026, 12, 1),
                              .due_date = QDate(2026, 12, 10),
                              .lines = {},
                              .prepared_by = LONG_COLLECTOR};
    // Each bill leaves 12,500,000 - 1,250,000 - 3,000,000 = 8,250,000 to pay, so five bills make
    // the 41,250,000 expected below. The codes have no leading zero here: IELTS-NC-1 is also found
    // in IELTS-NC-18, so tests look for the highest number.
    for (int i = 0; i < bills; ++i)
        notice.lines.append(
            {u"IELTS-NC-%1"_s.arg(i + 1), LONG_CLASS, 12'500'000, 1'250'000, 3'000'000});
    return notice;
}

PayslipPrint payslip_of(int lines)
{
    // The total starts at the bonus, not at 0, because the loop adds just the lessons.
    PayslipPrint payslip{.teacher_name = LONG_COLLECTOR,
                         .month = QDate(2026, 11, 1),
                         .lines = {},
                         .bonus = 500'000,
                         .deduction = 0,
                         .total = 500'000,
                         .note = {},
                         .paid = false,
                         .paid_at = {},
                         .paid_by_name = LONG_PAYER};
    for (int i = 0; i < lines; ++i) {
        // Eight lessons at 250,000 make the 2,000,000 of the line. Six lines and the bonus of
        // 500,000 give 12,500,000.
        payslip.lines.append({u"L%1"_s.arg(i + 1), LONG_CLASS, 8, 250'000, 2'000'000});
        payslip.total += 2'000'000;
    }
    return payslip;
}

const ReceivingAccount ACCOUNT{u"970436"_s, u"Vietcombank"_s, u"0071000123456"_s,
                               u"TRUNG TAM ANH NGU ANH DUONG"_s};

DocumentBuilder notices(const QList<TuitionNoticePrint> &prints,
                        const std::optional<ReceivingAccount> &account = ACCOUNT)
{
    // Building notices can fail, unlike the other builds used here, so the result carries a
    // message, which is reported with the test. The builder is then moved out of the result to the
    // caller.
    ResultWith<DocumentBuilder> built =
        TuitionNoticeDocument::build(DocumentTest::letterhead(), prints, account);
    EXPECT_TRUE(built.ok) << built.message.toStdString();
    return std::move(*built.value);
}

// The longest real cases fit one page, every part of them on it.
TEST_F(DocumentTest, TheLongestRealCasesFitOnePage)
{
    struct Case
    {
        // The name also becomes the file name, which lets checks after the loop open a case's PDF
        // again.
        QString name;
        // Kept as a function so that each document is built inside the loop, under its own trace,
        // and not while the list is set up.
        std::function<DocumentBuilder()> build;
        QStringList shown;
    };
    // Each amount among the expected texts follows from the count passed to its builder; changing
    // a count means working out the sums, and for the receipt the amount in words, again.
    const Case cases[] = {
        {u"receipt"_s,
         [] { return ReceiptDocument::build(letterhead(), {receipt_of(12)}); },
         {u"Số: PT004217"_s, LONG_STUDENT, u"IELTS-NC-12"_s, u"Tổng cộng 148.140.000 đ"_s,
          u"Bằng chữ: Một trăm bốn mươi tám triệu một trăm bốn mươi nghìn đồng"_s,
          u"Người nộp tiền"_s, u"Người thu tiền"_s, LONG_COLLECTOR, u"Đại diện trung tâm"_s,
          u"Nguyễn Thị Lan"_s}},
        {u"notice"_s,
         [] { return notices({notice_of(5)}); },
         {LONG_STUDENT, u"IELTS-NC-5"_s, u"Còn phải nộp 41.250.000 đ"_s, u"Hạn nộp: 10/12/2026"_s,
          u"Nội dung: HP HS01234 12 2026"_s, u"Người lập"_s, LONG_COLLECTOR, u"Nguyễn Thị Lan"_s}},
        {u"payslip"_s,
         [] { return PayslipDocument::build(letterhead(), {payslip_of(6)}); },
         {LONG_COLLECTOR, u"L6 –"_s, u"Thực lĩnh 12.500.000 đ"_s, u"Người lập phiếu"_s, LONG_PAYER,
          u"Đại diện trung tâm"_s}},
        {u"staff-payslip"_s,
         [] {
             // The pay of a staff member uses another record type, not the list of lessons. Its
             // parts add up to the total: 3,466,667 + 1,500,000 + 2,000,000 - 350,000 = 6,616,667.
             // The deduction is given as a positive number and printed with a minus sign, the
             // typographic one and not a hyphen.
             return PayslipDocument::build(
                 letterhead(),
                 StaffPayslipPrint{
                     .name = LONG_COLLECTOR,
                     .position = u"Nhân viên tư vấn tuyển sinh và chăm sóc phụ huynh"_s,
                     .month = QDate(2026, 11, 1),
                     .worked = u"16/30 ngày"_s,
                     .base = 3'466'667,
                     .allowance = 1'500'000,
                     .bonus = 2'000'000,
                     .deduction = 350'000,
                     .total = 6'616'667,
                     .note = u"Thưởng tuyển sinh vượt chỉ tiêu tháng 11, trừ tạm ứng"_s,
                     .paid = true,
                     .paid_at = QDateTime(QDate(2026, 12, 3), QTime(10, 0)),
                     .paid_by_name = LONG_PAYER});
         },
         {LONG_COLLECTOR, u"Lương cơ bản (16/30 ngày) 3.466.667 đ"_s, u"Phụ cấp 1.500.000 đ"_s,
          u"Khấu trừ −350.000 đ"_s, u"Thực lĩnh 6.616.667 đ"_s, u"Người lập phiếu"_s, LONG_PAYER,
          u"Đại diện trung tâm"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = path(c.name + u".pdf"_s);
        ASSERT_TRUE(c.build().write_pdf(file).ok);
        // The page count alone would also pass if something had been cut off, hence the search for
        // each expected text below.
        EXPECT_EQ(pdf_page_count(file), 1);
        const QString text = flat(pdf_text(file));
        for (const QString &expected : c.shown)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        EXPECT_FALSE(text.contains(u"Trang 1/"_s));
    }
    // The QR code is on the page with the student's name.
    const QString png = path(u"notice.png"_s);
    // Opens the file that the "notice" case left behind. The page is drawn at 150 dpi into a PNG,
    // which is what the search for QR codes reads.
    ASSERT_FALSE(pdf_page_image(path(u"notice.pdf"_s), 1, 150, png).isNull());
    EXPECT_EQ(qr_codes(png).size(), 1);
}

// Past what fits, every page says whose and which it is, and the closing ends the last page.
TEST_F(DocumentTest, ContinuationPagesRepeatTheHeadAndAreNumbered)
{
    struct Case
    {
        QString name;
        std::function<DocumentBuilder()> build;
        QStringList every_page;
        QString last_row;
        QString closing;
        QString row;          // in each line of the table
        QString table_header; // on each page that has lines
    };
    // The counts are well past one page. The notice case puts a short notice before the long one,
    // to show that numbering belongs to a sheet and not to the whole file.
    const Case cases[] = {
        {u"receipt"_s,
         [] { return ReceiptDocument::build(letterhead(), {receipt_of(40)}); },
         {u"Trung tâm Anh ngữ Ánh Dương"_s, u"PHIẾU THU"_s, u"Số: PT004217"_s, LONG_STUDENT},
         u"IELTS-NC-40"_s,
         u"Người thu tiền"_s,
         u"Lý do nộp"_s,
         u"Nội dung Số tiền"_s},
        {u"notice"_s,
         [] {
             return notices({notice_of(1), notice_of(18)});
         },
         {u"THÔNG BÁO HỌC PHÍ"_s, LONG_STUDENT, u"Phụ huynh"_s},
         u"IELTS-NC-18"_s,
         u"Người lập"_s,
         u"– Luyện thi"_s,
         u"Học phí Giảm"_s},
        {u"payslip"_s,
         [] { return PayslipDocument::build(letterhead(), {payslip_of(30)}); },
         {u"PHIẾU LƯƠNG"_s, u"Tháng 11/2026"_s, LONG_COLLECTOR},
         u"L30 –"_s,
         u"Người nhận"_s,
         u"– Luyện thi"_s,
         u"Số buổi"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = path(c.name + u".pdf"_s);
        ASSERT_TRUE(c.build().write_pdf(file).ok);
        const int pages = pdf_page_count(file);
        // The notice's first sheet is one page of its own, unnumbered.
        const int first = c.name == u"notice"_s ? 2 : 1;
        // If the notice file has 4 pages, its long sheet starts on page 2 and has 4 - 2 + 1 = 3,
        // so page 2 must say "Trang 1/3".
        const int sheet_pages = pages - first + 1;
        // With a single page there would be no continuation to test, and the checks below would
        // prove little.
        ASSERT_GE(sheet_pages, 2);
        if (first == 2) {
            EXPECT_FALSE(flat(pdf_text(file, 1)).contains(u"Trang"_s));
        }
        for (int page = first; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QString text = flat(pdf_text(file, page));
            for (const QString &expected : c.every_page)
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                     << text.toStdString();
            EXPECT_TRUE(text.contains(u"Trang %1/%2"_s.arg(page - first + 1).arg(sheet_pages)));
            // Compared as equal, so it works both ways: the closing must be on the last page and
            // must not be on an earlier one.
            EXPECT_EQ(text.contains(c.closing), page == pages);
            // Also both ways: a page with rows repeats the column heads, and a page without rows,
            // such as a last one holding just the sums and signatures, must not show them.
            EXPECT_EQ(text.contains(c.table_header), text.contains(c.row));
        }
        // Every line is printed; the last page holds what sums them up with the signatures.
        EXPECT_TRUE(flat(pdf_text(file)).contains(c.last_row));
        // "Bằng chữ" introduces the amount in words, which must stand on the page that is signed.
        EXPECT_TRUE(flat(pdf_text(file, pages)).contains(u"Bằng chữ"_s));
    }
    // The code of the long notice is on one of its pages, each of which names the student.
    int codes = 0;
    // Starts at page 2 because page 1 is the other notice, whose own code would spoil the count.
    // Adding up over the pages catches both a lost code and one repeated on each page.
    for (int page = 2; page <= pdf_page_count(path(u"notice.pdf"_s)); ++page) {
        const QString png = path(u"notice-%1.png"_s.arg(page));
        ASSERT_FALSE(pdf_page_image(path(u"notice.pdf"_s), page, 150, png).isNull());
        codes += int(qr_codes(png).size());
    }
    EXPECT_EQ(codes, 1);
}

TEST_F(DocumentTest, RunawayNamesAreCut)
{
    // Two ways to overflow: words can be broken at spaces, while 40,000 letters without a space
    // give the layout no place to break.
    const QString words = u"Nguyễn Văn An "_s.repeated(3000).left(40000);
    const QString letters = u"W"_s.repeated(40000);
    for (const QString &name : {words, letters}) {
        ReceiptPrint receipt = receipt_of(2);
        receipt.student_name = name;
        receipt.payer_name = name;
        receipt.collector_name = name;
        const QString file = path(u"long.pdf"_s);
        ASSERT_TRUE(ReceiptDocument::build(letterhead(), {receipt}).write_pdf(file).ok);
        EXPECT_EQ(pdf_page_count(file), 1);
        const QString text = pdf_text(file);
        // The ellipsis shows that a name was shortened, rather than the page simply losing what
        // did not fit.
        EXPECT_TRUE(text.contains(u"…"_s));
        // Cutting the names must not push out the rest: two lines of 12,345,000 still sum to
        // 24,690,000 on the page.
        EXPECT_TRUE(flat(text).contains(u"Tổng cộng 24.690.000 đ"_s));

        const QString notice_file = path(u"long-notice.pdf"_s);
        ASSERT_TRUE(notices({notice_of(5, name)}).write_pdf(notice_file).ok);
        EXPECT_EQ(pdf_page_count(notice_file), 1);
    }
}

TEST_F(DocumentTest, TheLogoKeepsItsShapeWithinTheHeader)
{
    const QColor red(255, 0, 0);
    // Very wide, very tall, square and moderately wide, so that in some cases the width of the box
    // is the limit and in others the height. 2000 × 100 fits as 150 × 7.5, and 100 × 2000 as 2.6 ×
    // 52.
    const QSize shapes[] = {{2000, 100}, {100, 2000}, {400, 400}, {1200, 300}};
    for (const QSize &shape : shapes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(shape.width()).arg(shape.height()).toStdString());
        Letterhead head = letterhead();
        head.logo = QImage(shape, QImage::Format_RGB32);
        // One flat color lets the logo be found on the drawn page by that color.
        head.logo.fill(red);
        const QString file = path(u"logo.pdf"_s);
        ASSERT_TRUE(ReceiptDocument::build(head, {receipt_of(1)}).write_pdf(file).ok);
        // 144 dpi: a document pixel (1/96 inch) is 1.5 pixels of the picture.
        const QImage page = pdf_page_image(file, 1, 144, path(u"logo.png"_s));
        const QRect logo = area_of(page, red);
        ASSERT_TRUE(logo.isValid());
        // The tolerance grows with the ratio because a thin logo is few pixels high. The widest is
        // about 225 × 11 pixels, so a single row more or less moves the ratio of 20 by nearly 2;
        // it is allowed 0.12 × 20 + 0.6 = 3.
        EXPECT_NEAR(double(logo.width()) / logo.height(), double(shape.width()) / shape.height(),
                    0.12 * shape.width() / shape.height() + 0.6);
        // Within the box of 150 × 52 document pixels, at the top of the page.
        EXPECT_LE(logo.width(), 150 * 1.5 + 3);
        // The 3 pixels of slack here and above allow for blurred edges and rounding when the page
        // is drawn.
        EXPECT_LE(logo.height(), 52 * 1.5 + 3);
        // Guards against a logo shrunk too far: its longer side must reach at least the height of
        // the box, 78 pixels less the slack.
        EXPECT_GE(std::max(logo.width(), logo.height()), 52 * 1.5 - 3);
        EXPECT_LT(logo.bottom(), page.height() / 5);
    }
}

TEST_F(DocumentTest, TheCenterSignsAboveItsRepresentative)
{
    // The fixture's signature is drawn in dark blue; on a receipt the center signs third, right.
    const QString file = path(u"receipt.pdf"_s);
    ASSERT_TRUE(ReceiptDocument::build(letterhead(), {receipt_of(3)}).write_pdf(file).ok);
    const QImage page = pdf_page_image(file, 1, 100, path(u"receipt.png"_s));
    const QRect signature = area_of(page, QColor(u"#1E3A8A"_s));
    ASSERT_TRUE(signature.isValid());
    // The signatures share the width in three columns, so the third begins at two thirds; 10
    // pixels are allowed to the left of that.
    EXPECT_GT(signature.left(), page.width() * 2 / 3 - 10);
    // Takes what follows the last "(Ký, ghi rõ họ tên)". The names stand in one row below these
    // hints, so they come out from left to right: payer, collector, representative.
    const QString last_line = flat(pdf_text(file)).section(u"(Ký, ghi rõ họ tên)"_s, -1);
    EXPECT_TRUE(last_line.contains(LONG_PAYER + u' ' + LONG_COLLECTOR + u" Nguyễn Thị Lan"_s))
        << last_line.toStdString();
}

Report year_report(int rows)
{
    Report report{.year = 2026,
                  .month = 0,
                  .center_name = u"Ánh Dương"_s,
                  .period_label = u"năm 2026"_s,
                  .charts = {},
                  .tables = {}};
    ReportTable table{u"Học phí theo lớp"_s, {u"Lớp"_s, u"Đã thu"_s}, {}, {}};
    for (int i = 0; i < rows; ++i)
        table.rows.append(
            {ReportCell::of_text(u"Lớp %1"_s.arg(i + 1)), ReportCell::money(1'000'000 + i)});
    // The amount here is just the number of rows, not the sum of the column. The tests look for
    // the label "Tổng cộng", so do not rely on the figure.
    table.totals = {ReportCell::of_text(u"Tổng cộng"_s), ReportCell::money(rows)};
    report.tables.append(table);
    return report;
}

// Whatever the length of the last table, its end stands with the signatures.
TEST_F(DocumentTest, TheReportNeverLeavesTheSignaturesAlone)
{
    int pages_seen = 0;
    // Growing by two rows at a time moves the end of the table down the page, so that the break
    // falls before, within and after the part that must stay together.
    for (int rows = 16; rows <= 46; rows += 2) {
        SCOPED_TRACE(rows);
        const QString file = path(u"report.pdf"_s);
        ASSERT_TRUE(ReportDocument::build(letterhead(), year_report(rows), {}, u"Trần Thu Hà"_s)
                        .write_pdf(file)
                        .ok);
        const int pages = pdf_page_count(file);
        pages_seen = std::max(pages_seen, pages);
        const QString last = flat(pdf_text(file, pages));
        EXPECT_TRUE(last.contains(u"Giám đốc trung tâm"_s));
        // The totals row is the end of the table, so finding it on the last page shows that the
        // signatures did not move on by themselves.
        EXPECT_TRUE(last.contains(u"Tổng cộng"_s)) << last.toStdString();
        EXPECT_FALSE(flat(pdf_text(file)).contains(u"Cảm ơn quý phụ huynh"_s));
    }
    // At least one length must have overflowed, or the loop would have tested reports of a single
    // page alone.
    EXPECT_GE(pages_seen, 2);
}

// Wherever a section falls, its title is never the last thing on a page.
TEST_F(DocumentTest, ASectionsTitleStaysWithItsTable)
{
    // The first table pushes the second one down two rows at a time, so its title lands at
    // different heights, the foot of the page among them.
    for (int rows = 14; rows <= 34; rows += 2) {
        SCOPED_TRACE(rows);
        Report report = year_report(rows);
        ReportTable second{u"Chuyên cần theo lớp"_s, {u"Lớp"_s, u"Tỷ lệ"_s}, {}, {}};
        // Rows are named "Lớp B1" to "Lớp B5", apart from the "Lớp 1" of the first table, which
        // may well be on the same page.
        for (int i = 0; i < 5; ++i)
            second.rows.append(
                {ReportCell::of_text(u"Lớp B%1"_s.arg(i + 1)), ReportCell::percent(90 + i)});
        report.tables.append(second);
        const QString file = path(u"report.pdf"_s);
        ASSERT_TRUE(ReportDocument::build(letterhead(), report, {}, u"Hà"_s).write_pdf(file).ok);
        for (int page = 1; page <= pdf_page_count(file); ++page) {
            const QString text = flat(pdf_text(file, page));
            // Pages without the title are skipped. Where it stands, the first row must stand too,
            // which means the column heads between them are there as well.
            if (text.contains(u"Chuyên cần theo lớp"_s)) {
                EXPECT_TRUE(text.contains(u"Lớp B1"_s)) << page;
            }
        }
    }
}

TEST_F(DocumentTest, TheCentersNoteGoesOnlyToParents)
{
    const std::pair<QString, std::function<DocumentBuilder()>> cases[] = {
        {u"receipt"_s, [] { return ReceiptDocument::build(letterhead(), {receipt_of(1)}); }},
        {u"notice"_s, [] { return notices({notice_of(1)}, std::nullopt); }},
        {u"payslip"_s, [] { return PayslipDocument::build(letterhead(), {payslip_of(1)}); }},
        {u"report"_s,
         [] { return ReportDocument::build(letterhead(), year_report(3), {}, u"Hà"_s); }},
    };
    for (const auto &[name, build] : cases) {
        const QString file = path(name + u".pdf"_s);
        ASSERT_TRUE(build().write_pdf(file).ok);
        const bool to_parents = name == u"receipt"_s || name == u"notice"_s;
        // Equality checks both sides at once: receipt and notice must carry the thanks to parents,
        // payslip and report must not.
        EXPECT_EQ(flat(pdf_text(file)).contains(u"Cảm ơn quý phụ huynh"_s), to_parents)
            << name.toStdString();
    }
    EXPECT_TRUE(
        flat(pdf_text(path(u"notice.pdf"_s))).contains(u"Vui lòng nộp học phí tại trung tâm."_s));
}

TEST_F(DocumentTest, ALessonIsNeverSplitAcrossPages)
{
    QList<ScheduleSlot> slots;
    // Forty lessons alternate between Monday 21 and Tuesday 22 December. Four start in each hour,
    // two a day, from 07:00 for i = 0 to 16:00 for i = 39. The long class name makes each entry
    // several lines high, so there is something that could be split.
    for (int i = 0; i < 40; ++i)
        slots.append({1 + i % 2, QDate(2026, 12, 21 + i % 2),
                      u"%1:00"_s.arg(7 + i / 4, 2, 10, QChar(u'0')),
                      u"%1:30"_s.arg(8 + i / 4, 2, 10, QChar(u'0')), u"c"_s,
                      u"LOP%1"_s.arg(i, 2, 10, QChar(u'0')), LONG_CLASS, u"t"_s,
                      u"Giáo viên %1"_s.arg(i), u"P%1"_s.arg(i, 2, 10, QChar(u'0'))});
    const QString file = path(u"timetable.pdf"_s);
    ASSERT_TRUE(
        TimetableDocument::build(letterhead(), QDate(2026, 12, 21), slots, {}).write_pdf(file).ok);
    const int pages = pdf_page_count(file);
    // Lessons can be split just where there is a page break, so a timetable of one page would pass
    // without testing it.
    ASSERT_GE(pages, 2);
    for (int i = 0; i < 40; ++i) {
        // The class code and the room share the number i, which ties both to the same lesson:
        // LOP07 belongs with P07.
        const QString code = u"LOP%1"_s.arg(i, 2, 10, QChar(u'0'));
        int found = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = flat(pdf_text(file, page));
            if (text.contains(code)) {
                ++found;
                // The code and the room are separate parts of one entry; finding both on the page
                // shows that the entry was not torn between them.
                EXPECT_TRUE(text.contains(u"Phòng: P%1"_s.arg(i, 2, 10, QChar(u'0'))))
                    << code.toStdString() << " page " << page;
                // Monday's heading is expected even beside a Tuesday lesson such as LOP01, since
                // the day headings are repeated on each page with lessons.
                EXPECT_TRUE(text.contains(u"Thứ Hai"_s));
            }
        }
        // Exactly one: 0 would be a lost lesson, 2 one that was printed again or carried over.
        EXPECT_EQ(found, 1) << code.toStdString();
    }
}

// Each picture used on many pages is held once in the file, also when written off the
// user-interface thread (where the text layout draws images rather than pixmaps).
TEST_F(DocumentTest, PicturesAreEmbeddedOnce)
{
    // Thirty copies of a one-page receipt, all with the same logo and signature.
    const DocumentBuilder builder =
        ReceiptDocument::build(letterhead(), QList<ReceiptPrint>(30, receipt_of(1)));
    const QString here = path(u"receipts.pdf"_s);
    ASSERT_TRUE(builder.write_pdf(here).ok);
    const QString worker = path(u"worker.pdf"_s);
    bool written = false;
    // The thread just stores the outcome, and join() makes it visible here before it is read. An
    // ASSERT inside the lambda would leave the lambda alone and let the test go on.
    std::thread([&] { written = builder.write_pdf(worker).ok; }).join();
    ASSERT_TRUE(written);
    for (const QString &file : {here, worker}) {
        ASSERT_EQ(pdf_page_count(file), 30);
        // The pair is pictures held and pictures drawn: 2 in the file, used on 30 pages each, so
        // 60 times. Embedding them per page would raise the first number.
        EXPECT_EQ(pictures_in(file), std::make_pair(2, 60)) << file.toStdString();
    }
}

TEST_F(DocumentTest, WritingReportsProgressAndStopsWhenAsked)
{
    const QList<ReceiptPrint> receipts(5, receipt_of(1));
    const DocumentBuilder builder = ReceiptDocument::build(letterhead(), receipts);
    // Collects each count the writer reports, to check that it starts at 1, skips none and ends at
    // the total.
    QList<qsizetype> told;
    const QString file = path(u"all.pdf"_s);
    ASSERT_TRUE(builder
                    .write_pdf(file,
                               [&](qsizetype done, qsizetype total) {
                                   EXPECT_EQ(total, 5);
                                   told.append(done);
                                   // True means go on; the value returned after each step decides
                                   // whether writing continues.
                                   return true;
                               })
                    .ok);
    EXPECT_EQ(told, (QList<qsizetype>{1, 2, 3, 4, 5}));

    const QString stopped = path(u"stopped.pdf"_s);
    // Agrees after the first receipt and refuses after the second, so writing stops with three of
    // the five still to come.
    const Result result =
        builder.write_pdf(stopped, [](qsizetype done, qsizetype) { return done < 2; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Đã dừng, chưa lưu file stopped.pdf."_s);
    // A stopped write must not leave a partial file under the chosen name, where it could pass for
    // a complete one.
    EXPECT_FALSE(QFileInfo::exists(stopped));
}

// What is taller than a page still flows over pages, line by line, none lost; the text layout
// also draws the line above a page's part of a paragraph, hidden by the clip, so a line may be
// in the text of the page before it too, but never of a later one.
TEST_F(DocumentTest, PartsTallerThanAPageFlowLineByLine)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << u"Dòng số %1."_s.arg(i);
    const QString text = lines.join(u"<br>"_s);
    // The same 150 lines once as a plain paragraph and once as the single cell of a single row,
    // since a row is otherwise kept whole and has to be let go when it is taller than the page.
    const std::pair<QString, QString> bodies[] = {
        {u"paragraph"_s, u"<p>%1</p>"_s.arg(text)},
        {u"row"_s, lines_table({u"Nội dung"_s}, {{text}}, {})},
    };
    for (const auto &[name, body] : bodies) {
        SCOPED_TRACE(name.toStdString());
        // The small A5 page makes the text run over at least three pages, so there is also a
        // middle page with neither start nor end.
        DocumentBuilder builder(letterhead(), DocumentBuilder::a5_portrait());
        builder.add_sheet({.title = u"GHI CHÚ"_s,
                           .subtitle = {},
                           .body_html = body,
                           .signatures = {{u"Người lập"_s, u"Hà"_s, false}},
                           .stamp = {}});
        const QString file = path(name + u".pdf"_s);
        ASSERT_TRUE(builder.write_pdf(file).ok);
        const int pages = pdf_page_count(file);
        ASSERT_GE(pages, 3);
        QList<int> first_page(151, 0);
        // Runs from the last page to the first, so a line found on two pages keeps the lower
        // number: seen on pages 3 and 2, it ends as 2.
        for (int page = pages; page >= 1; --page) {
            const QString text = flat(pdf_text(file, page));
            for (int i = 1; i <= 150; ++i)
                if (text.contains(u"Dòng số %1."_s.arg(i)))
                    first_page[i] = page;
        }
        for (int i = 1; i <= 150; ++i) {
            EXPECT_GE(first_page[i], 1) << i;
            // The first pages may stay equal or rise, but never fall, so the lines come in their
            // order across the breaks.
            EXPECT_GE(first_page[i], first_page[i - 1]) << i;
        }
        EXPECT_TRUE(flat(pdf_text(file, pages)).contains(u"Người lập"_s));
    }
}

} // namespace
} // namespace vantora::testing
