/*
 * Builds receipts, tuition notices, payslips, timetables and a long report from sample records,
 * writes them as PDFs and reads them back with external tools. The usual path is build, write_pdf,
 * then text, page count, page size, fonts or a rendered page compared with literal Vietnamese
 * strings and amounts. QR codes are decoded from the rendered picture, so the printed code itself
 * is tested. Steps that later ones depend on use ASSERT, since reading a PDF that was not written
 * would only add misleading failures.
 */
#include "document_fixture.h"
#include "documents/document_html.h"
#include "documents/payslip_document.h"
#include "documents/qr_picture.h"
#include "documents/receipt_document.h"
#include "documents/timetable_document.h"
#include "documents/tuition_notice_document.h"
#include "support/printers.h"
#include "utils/money.h"
#include "utils/vietqr.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using namespace documents;

// Qt writes the page box in whole points.
const QString A5 = u"420 x 595"_s;
// 297 mm is 841.89 points and 210 mm is 595.28; the width comes first, so the order of the numbers
// is what tells landscape from portrait.
const QString A4_LANDSCAPE = u"842 x 595"_s;

// Blanks of the layout collapsed, so a test reads the text as a line.
QString flat(const QString &text)
{
    // Line breaks and runs of blanks each become one space, so text in neighbouring table cells
    // reads as "label amount". Expected strings must therefore use single spaces.
    return text.simplified();
}

// The total is given, not summed here: 1500000 + 5000 = 1505000, and a change to a line needs the
// same change to the total. The zero in the tens of thousands makes the amount in words use "linh"
// (năm trăm linh năm nghìn).
ReceiptPrint sample_receipt()
{
    return {.number = u"PT000123"_s,
            .paid_at = QDateTime(QDate(2026, 12, 5), QTime(9, 30)),
            .payer_name = u"Trần Thị Bích"_s,
            .student_name = u"Nguyễn Văn An"_s,
            .student_code = u"HS00042"_s,
            .lines = {{u"ENG-A1"_s, QDate(2026, 11, 1), 1500000},
                      {u"MATH-7"_s, QDate(2026, 12, 1), 5000}},
            .total = 1505000,
            .method = u"cash"_s,
            .note = {},
            .collector_name = u"Lê Thu Hà"_s,
            .voided = false,
            .void_reason = {}};
}

TEST_F(DocumentTest, ReceiptReadsBackWithItsAmountsAndSignatures)
{
    const QString file = path(u"receipt.pdf"_s);
    ASSERT_TRUE(ReceiptDocument::build(letterhead(), {sample_receipt()}).write_pdf(file).ok);

    EXPECT_EQ(pdf_page_count(file), 1);
    EXPECT_EQ(pdf_page_size(file), A5);
    const QString text = flat(pdf_text(file));
    // A line's month is a date on the first of the month and prints as month/year: 2026-11-01
    // gives "tháng 11/2026". Label, class, month and amount are matched as one string, so an
    // amount beside the wrong class fails.
    for (const QString &expected :
         {u"Trung tâm Anh ngữ Ánh Dương"_s, u"12 Nguyễn Trãi"_s, u"Điện thoại: 028 3822 1234"_s,
          u"Mã số thuế: 0312345678"_s, u"PHIẾU THU"_s, u"Số: PT000123"_s, u"05/12/2026"_s,
          u"Trần Thị Bích"_s, u"Nguyễn Văn An (HS00042)"_s,
          u"Lý do nộp: Học phí lớp ENG-A1 tháng 11/2026 1.500.000 đ"_s,
          u"Lý do nộp: Học phí lớp MATH-7 tháng 12/2026 5.000 đ"_s, u"Tổng cộng 1.505.000 đ"_s,
          u"Bằng chữ: Một triệu năm trăm linh năm nghìn đồng"_s, u"Tiền mặt"_s, u"Người nộp tiền"_s,
          u"Người thu tiền"_s, u"Lê Thu Hà"_s, u"Cảm ơn quý phụ huynh đã tin tưởng Ánh Dương."_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    // The counterpart of the voided test: the stamp must depend on the voided flag and not be part
    // of the fixed layout.
    EXPECT_FALSE(text.contains(u"ĐÃ HỦY"_s));
}

TEST_F(DocumentTest, VoidedReceiptCarriesTheStamp)
{
    ReceiptPrint receipt = sample_receipt();
    receipt.voided = true;
    receipt.void_reason = u"Thu nhầm lớp"_s;
    // The sample pays in cash; switching to transfer here covers the label of the second payment
    // method as well.
    receipt.method = u"transfer"_s;
    const QString file = path(u"void.pdf"_s);
    ASSERT_TRUE(ReceiptDocument::build(letterhead(), {receipt}).write_pdf(file).ok);
    const QString text = flat(pdf_text(file));
    EXPECT_TRUE(text.contains(u"ĐÃ HỦY"_s));
    EXPECT_TRUE(text.contains(u"Lý do hủy: Thu nhầm lớp"_s));
    EXPECT_TRUE(text.contains(u"Chuyển khoản"_s));
}

TEST_F(DocumentTest, FontsAreEmbedded)
{
    const QString file = path(u"fonts.pdf"_s);
    ASSERT_TRUE(ReceiptDocument::build(letterhead(), {sample_receipt()}).write_pdf(file).ok);
    // pdffonts: name, type, encoding, then "emb sub uni object ID"; every font embedded.
    const QStringList lines = pdf_fonts(file).split(u'\n', Qt::SkipEmptyParts).mid(2);
    // Without this an empty font list would pass, because the loop below would check nothing.
    ASSERT_FALSE(lines.isEmpty());
    // Anchored at the end of the line because font types such as "CID TrueType" contain blanks, so
    // counting columns from the left is unreliable. In "... yes yes yes 12 0" the first group is
    // the emb column.
    const QRegularExpression embedded(u"\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"_s);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = embedded.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        EXPECT_EQ(match.captured(1), u"yes"_s) << line.toStdString();
        EXPECT_TRUE(line.contains(u"Noto"_s)) << line.toStdString();
    }
}

TEST_F(DocumentTest, TextFromRecordsIsNotMarkup)
{
    ReceiptPrint receipt = sample_receipt();
    // If the name were taken as HTML, the tags would vanish and the page would read "Mẹ & con".
    // The test wants every character back as typed.
    receipt.payer_name = u"<b>Mẹ</b> & <i>con</i>"_s;
    const QString file = path(u"markup.pdf"_s);
    ASSERT_TRUE(ReceiptDocument::build(letterhead(), {receipt}).write_pdf(file).ok);
    EXPECT_TRUE(flat(pdf_text(file)).contains(u"<b>Mẹ</b> & <i>con</i>"_s));
}

TEST_F(DocumentTest, ManyReceiptsOnePageEach)
{
    QList<ReceiptPrint> receipts;
    for (int i = 1; i <= 5; ++i) {
        ReceiptPrint receipt = sample_receipt();
        // Padded with zeros to six digits, so 3 becomes PT000003. The page loop below rebuilds the
        // same number from the page, which ties page order to list order.
        receipt.number = u"PT%1"_s.arg(i, 6, 10, QChar(u'0'));
        receipts.append(receipt);
    }
    const QString file = path(u"month.pdf"_s);
    ASSERT_TRUE(ReceiptDocument::build(letterhead(), receipts).write_pdf(file).ok);
    ASSERT_EQ(pdf_page_count(file), 5);
    for (int page = 1; page <= 5; ++page)
        EXPECT_TRUE(pdf_text(file, page).contains(u"PT%1"_s.arg(page, 6, 10, QChar(u'0'))));
    EXPECT_EQ(ReceiptDocument::file_name(receipts.first()), u"PT000001.pdf"_s);
}

// The month is passed as its first day, from which the notice prints "Tháng 12/2026" and the file
// name takes "12-2026". Only the code and the lines vary between tests.
TuitionNoticePrint notice_of(const QString &code, const QList<NoticeLinePrint> &lines)
{
    return {.student_name = u"Phạm Minh Đức"_s,
            .student_code = code,
            .parent_name = u"Phạm Văn Long"_s,
            .month = QDate(2026, 12, 1),
            .due_date = QDate(2026, 12, 10),
            .lines = lines,
            .prepared_by = {}};
}

// The first and third values are the ones that reach the QR payload; the notice test expects them
// again as literals in the beneficiary fields.
const ReceivingAccount ACCOUNT{u"970436"_s, u"Vietcombank"_s, u"0071000123456"_s,
                               u"TRUNG TAM ANH DUONG"_s};

TEST_F(DocumentTest, NoticeQrCodesDecodeToTheirPayloads)
{
    struct Case
    {
        QString code;
        QList<NoticeLinePrint> lines;
        std::int64_t left;
    };
    // The amount left is the first number of a line minus the other two, summed over the lines.
    // For HS00002: 1500000 − 150000 − 350000 = 1000000, plus 800000, gives 1800000. The third case
    // exceeds 32 bits and has a Đ in its student code; the last is the smallest debt, 1.
    const Case cases[] = {
        {u"HS00001"_s, {{u"ENG-A1"_s, u"Tiếng Anh A1"_s, 1500000, 0, 0}}, 1500000},
        {u"HS00002"_s,
         {{u"ENG-A1"_s, u"Tiếng Anh A1"_s, 1500000, 150000, 350000},
          {u"MATH-7"_s, u"Toán 7"_s, 800000, 0, 0}},
         1800000},
        {u"HSĐ0003"_s, {{u"IELTS"_s, u"Luyện thi IELTS"_s, 9999999999999, 0, 1}}, 9999999999998},
        {u"HS99999"_s, {{u"KID"_s, u"Tiếng Anh thiếu nhi"_s, 1, 0, 0}}, 1},
    };
    QList<TuitionNoticePrint> notices;
    for (const Case &c : cases)
        notices.append(notice_of(c.code, c.lines));
    const QString file = path(u"notices.pdf"_s);
    const ResultWith<DocumentBuilder> built =
        TuitionNoticeDocument::build(letterhead(), notices, ACCOUNT);
    ASSERT_TRUE(built.ok) << built.message.toStdString();
    ASSERT_TRUE(built.value->write_pdf(file).ok);
    // One notice per page in list order; the loop relies on this when it pairs page n with cases[n
    // - 1].
    ASSERT_EQ(pdf_page_count(file), int(std::size(cases)));
    EXPECT_EQ(pdf_page_size(file), A5);

    for (int page = 1; page <= int(std::size(cases)); ++page) {
        const Case &c = cases[page - 1];
        SCOPED_TRACE(c.code.toStdString());
        const QString png = path(u"notice-%1.png"_s.arg(page));
        // The page is also saved as a PNG because qr_codes reads a file. Decoding from the
        // rendered page proves that the code survives its printed size, not just that a payload
        // was made.
        ASSERT_FALSE(pdf_page_image(file, page, 150, png).isNull());
        const QStringList codes = qr_codes(png);
        ASSERT_EQ(codes.size(), 1);
        const QString payload = codes.first();
        EXPECT_TRUE(vietqr::check_payload(payload).ok) << payload.toStdString();
        // The code goes through without_tone_marks here as well, so the expected memo has the same
        // plain letters as the one in the payload.
        const QString memo = u"HP %1 12 2026"_s.arg(vietqr::without_tone_marks(c.code));
        // Here the expected value comes from build_payload itself, so an error in that function
        // would show on both sides. The field checks below compare with the case's own amount and
        // with literals instead.
        EXPECT_EQ(
            payload,
            *vietqr::build_payload({ACCOUNT.bin, ACCOUNT.account_number, c.left, memo}).value);
        // A payload is a row of fields, each a two-digit tag, a two-digit length and a value: the
        // amount 1500000 in field 54 is written 54071500000.
        const auto fields = vietqr::parse_fields(payload);
        ASSERT_TRUE(fields);
        EXPECT_EQ(vietqr::field_value(*fields, u"54"_s), QString::number(c.left));
        // Field 62 is a template holding fields of its own, so its value is parsed again to reach
        // the memo in subfield 08.
        EXPECT_EQ(vietqr::field_value(*vietqr::parse_fields(vietqr::field_value(*fields, u"62"_s)),
                                      u"08"_s),
                  memo);
        // The account sits two levels down: field 38 holds subfield 01, which in turn holds the
        // bank's bin in 00 and the account number in 01.
        const auto merchant = vietqr::parse_fields(vietqr::field_value(*fields, u"38"_s));
        const auto beneficiary = vietqr::parse_fields(vietqr::field_value(*merchant, u"01"_s));
        EXPECT_EQ(vietqr::field_value(*beneficiary, u"00"_s), u"970436"_s);
        EXPECT_EQ(vietqr::field_value(*beneficiary, u"01"_s), u"0071000123456"_s);

        const QString text = flat(pdf_text(file, page));
        EXPECT_TRUE(text.contains(u"THÔNG BÁO HỌC PHÍ"_s));
        EXPECT_TRUE(text.contains(u"Tháng 12/2026"_s));
        EXPECT_TRUE(text.contains(u"Hạn nộp: 10/12/2026"_s));
        EXPECT_TRUE(text.contains(u"Còn phải nộp "_s + money::format(c.left)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(u"Nội dung: "_s + memo));
        EXPECT_TRUE(text.contains(u"Số tài khoản: 0071000123456"_s));
    }
    const QString second = flat(pdf_text(file, 2));
    // The row ends with its own remainder, 1.500.000 − 150.000 − 350.000 = 1.000.000, while the
    // words below spell the sum of both rows, 1.800.000.
    EXPECT_TRUE(second.contains(u"ENG-A1 – Tiếng Anh A1 1.500.000 đ 150.000 đ 350.000 đ "
                                "1.000.000 đ"_s))
        << second.toStdString();
    EXPECT_TRUE(second.contains(u"Bằng chữ: Một triệu tám trăm nghìn đồng"_s));
}

TEST_F(DocumentTest, NoticeWithoutAccountOrDebtHasNoQrCode)
{
    const QList<NoticeLinePrint> owed = {{u"ENG-A1"_s, u"Tiếng Anh A1"_s, 1500000, 0, 0}};
    const QList<NoticeLinePrint> paid = {{u"ENG-A1"_s, u"Tiếng Anh A1"_s, 1500000, 0, 1500000}};
    struct Case
    {
        QList<NoticeLinePrint> lines;
        std::optional<ReceivingAccount> account;
        QString says;
    };
    // Each case lacks one of the two things a QR code needs: the first has a debt but no account,
    // the second an account but nothing left to pay. Both notices must still be built and written.
    const Case cases[] = {
        {owed, std::nullopt, u"Còn phải nộp 1.500.000 đ"_s},
        {paid, ACCOUNT, u"Đã nộp đủ học phí tháng 12/2026."_s},
    };
    int index = 0;
    for (const Case &c : cases) {
        // The index grows here and is reused for the PNG's name below, so a kept PDF and its
        // picture share a number.
        const QString file = path(u"plain-%1.pdf"_s.arg(++index));
        const ResultWith<DocumentBuilder> built =
            TuitionNoticeDocument::build(letterhead(), {notice_of(u"HS1"_s, c.lines)}, c.account);
        ASSERT_TRUE(built.ok);
        ASSERT_TRUE(built.value->write_pdf(file).ok);
        EXPECT_TRUE(flat(pdf_text(file)).contains(c.says));
        const QString png = path(u"plain-%1.png"_s.arg(index));
        // A failed rendering would also yield no QR codes, so the picture has to exist before the
        // empty list means anything.
        ASSERT_FALSE(pdf_page_image(file, 1, 150, png).isNull());
        EXPECT_TRUE(qr_codes(png).isEmpty());
    }
    EXPECT_EQ(TuitionNoticeDocument::file_name({notice_of(u"HS1"_s, owed)}),
              u"TB_HS1_12-2026.pdf"_s);
    // The two dots and the slash each become an underscore, after the one that follows TB, which
    // makes four. The code thus cannot add a folder to the file name.
    EXPECT_EQ(TuitionNoticeDocument::file_name({notice_of(u"../x"_s, owed)}),
              u"TB____x_12-2026.pdf"_s);
}

TEST_F(DocumentTest, NoticeWithAnUnusableAccountIsRefused)
{
    const QList<NoticeLinePrint> owed = {{u"ENG-A1"_s, u"Tiếng Anh A1"_s, 1500000, 0, 0}};
    // Each account breaks one rule: the first has a known bank but letters in its number, the
    // second a number of digits but an unknown bank. The refusal comes from build, before there is
    // anything to write, and its message is compared in full.
    const std::pair<ReceivingAccount, QString> cases[] = {
        {{u"970436"_s, u"Vietcombank"_s, u"00710ABC"_s, u"X"_s},
         u"Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s},
        {{u"123456"_s, u"?"_s, u"0071"_s, u"X"_s}, u"Ngân hàng không có trong danh sách."_s},
    };
    for (const auto &[account, message] : cases) {
        const ResultWith<DocumentBuilder> built =
            TuitionNoticeDocument::build(letterhead(), {notice_of(u"HS1"_s, owed)}, account);
        EXPECT_FALSE(built.ok);
        EXPECT_EQ(built.message, message);
    }
}

TEST(QrPicture, RefusesAWrongCrcAndKeepsItsQuietZone)
{
    const QString payload =
        *vietqr::build_payload({u"970436"_s, u"0123456789"_s, 250000, u"HP HS1 12 2026"_s}).value;
    QString wrong = payload;
    // A payload ends with its checksum in hex digits. Replacing the last one with A, or with B if
    // it was already A, always changes it, whatever checksum this payload has.
    wrong[wrong.size() - 1] = wrong.back() == u'A' ? u'B' : u'A';
    const ResultWith<QImage> refused = QrPicture::draw(wrong);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"Mã QR không hợp lệ: sai mã kiểm tra."_s);
    EXPECT_FALSE(refused.value);

    constexpr int module = 6;
    const ResultWith<QImage> drawn = QrPicture::draw(payload, module);
    ASSERT_TRUE(drawn.ok);
    const QImage &image = *drawn.value;
    const int quiet = QrPicture::QUIET_ZONE * module;
    ASSERT_EQ(image.width(), image.height());
    // A QR code is 21 modules wide in version 1 and 4 more in each later version. Without the
    // quiet zone on both sides, 37 modules (version 5) leave 37 − 21 = 16, a multiple of 4; a
    // wrong margin or scale would usually leave a remainder.
    ASSERT_EQ((image.width() / module - 2 * QrPicture::QUIET_ZONE - 21) % 4, 0);
    // Each pair (a, b) tests the top, left, bottom and right bands at once. One range for a serves
    // both directions because the picture was just found to be square.
    for (int a = 0; a < image.width(); ++a)
        for (int b = 0; b < quiet; ++b)
            for (const QPoint point :
                 {QPoint(a, b), QPoint(b, a), QPoint(a, image.height() - 1 - b),
                  QPoint(image.width() - 1 - b, a)})
                ASSERT_EQ(image.pixelColor(point), QColor(Qt::white)) << a << "," << b;
    // The finder pattern's corner starts right after the quiet zone.
    EXPECT_EQ(image.pixelColor(quiet, quiet), QColor(Qt::black));
}

TEST_F(DocumentTest, PayslipReadsBack)
{
    // The sums are given ready-made and must agree: 8 × 250000 + 12 × 200000 = 4400000, plus the
    // bonus 500000, minus the deduction 100000, is 4800000. The line without a rate counts as 0
    // and prints a phrase where the rate would stand.
    const PayslipPrint payslip{.teacher_name = u"Võ Thanh Tùng"_s,
                               .month = QDate(2026, 11, 1),
                               .lines = {{u"ENG-A1"_s, u"Tiếng Anh A1"_s, 8, 250000, 2000000},
                                         {u"MATH-7"_s, u"Toán 7"_s, 12, 200000, 2400000},
                                         {u"ART"_s, u"Vẽ"_s, 2, std::nullopt, 0}},
                               .bonus = 500000,
                               .deduction = 100000,
                               .total = 4800000,
                               .note = u"Thưởng dạy bù"_s,
                               .paid = true,
                               .paid_at = QDateTime(QDate(2026, 12, 3), QTime(10, 0)),
                               .paid_by_name = u"Lê Thu Hà"_s};
    const QString file = path(u"payslip.pdf"_s);
    ASSERT_TRUE(PayslipDocument::build(letterhead(), {payslip}).write_pdf(file).ok);
    EXPECT_EQ(pdf_page_size(file), A5);
    const QString text = flat(pdf_text(file));
    // The deduction is printed with a true minus sign (U+2212), not the hyphen on a keyboard;
    // retyping the string with a hyphen would make it fail.
    for (const QString &expected :
         {u"PHIẾU LƯƠNG"_s, u"Tháng 11/2026"_s, u"Võ Thanh Tùng"_s,
          u"ENG-A1 – Tiếng Anh A1 8 250.000 đ 2.000.000 đ"_s,
          u"MATH-7 – Toán 7 12 200.000 đ 2.400.000 đ"_s, u"ART – Vẽ 2 Chưa có đơn giá 0 đ"_s,
          u"Cộng tiền dạy 4.400.000 đ"_s, u"Thưởng 500.000 đ"_s, u"Khấu trừ −100.000 đ"_s,
          u"Thực lĩnh 4.800.000 đ"_s, u"Bằng chữ: Bốn triệu tám trăm nghìn đồng"_s,
          u"Đã trả lương ngày 03/12/2026"_s, u"Người nhận"_s, u"Người lập phiếu"_s, u"Lê Thu Hà"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    EXPECT_EQ(PayslipDocument::file_name(payslip), u"PL_Vo_Thanh_Tung_11-2026.pdf"_s);

    // A deduction of zero is printed without the minus sign. The file is written a second time
    // under the same name, so write_pdf must replace what was there.
    PayslipPrint nothing_taken = payslip;
    nothing_taken.deduction = 0;
    ASSERT_TRUE(PayslipDocument::build(letterhead(), {nothing_taken}).write_pdf(file).ok);
    EXPECT_TRUE(flat(pdf_text(file)).contains(u"Khấu trừ 0 đ"_s));
}

TEST_F(DocumentTest, TimetableIsTheWeekOnA4Landscape)
{
    // The slots are deliberately not in date order: Wednesday, Monday, then Sunday. Days count
    // from 1 for Monday to 7 for Sunday and agree with the dates. The Sunday slot has neither
    // teacher nor room, so empty fields are laid out too.
    const QList<ScheduleSlot> slots = {
        {3, QDate(2026, 12, 23), u"18:00"_s, u"19:30"_s, u"c1"_s, u"ENG-A1"_s, u"Tiếng Anh A1"_s,
         u"t1"_s, u"Võ Thanh Tùng"_s, u"P.201"_s},
        {1, QDate(2026, 12, 21), u"18:00"_s, u"19:30"_s, u"c1"_s, u"ENG-A1"_s, u"Tiếng Anh A1"_s,
         u"t1"_s, u"Võ Thanh Tùng"_s, u"P.201"_s},
        {7,
         QDate(2026, 12, 27),
         u"08:00"_s,
         u"09:30"_s,
         u"c2"_s,
         u"MATH-7"_s,
         u"Toán 7"_s,
         {},
         {},
         {}},
    };
    const QString file = path(u"timetable.pdf"_s);
    ASSERT_TRUE(
        TimetableDocument::build(letterhead(), QDate(2026, 12, 21), slots, u"Phòng: P.201"_s)
            .write_pdf(file)
            .ok);
    EXPECT_EQ(pdf_page_count(file), 1);
    EXPECT_EQ(pdf_page_size(file), A4_LANDSCAPE);
    const QString text = flat(pdf_text(file));
    for (const QString &expected :
         {u"LỊCH HỌC TRONG TUẦN"_s, u"Tuần 21/12 – 27/12/2026 · Phòng: P.201"_s, u"Thứ Hai"_s,
          u"Chủ nhật"_s, u"21/12"_s, u"27/12"_s, u"ENG-A1"_s, u"GV: Võ Thanh Tùng"_s,
          u"Phòng: P.201"_s, u"08:00–09:30"_s, u"MATH-7"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_EQ(TimetableDocument::file_name(QDate(2026, 12, 21)), u"LichHoc_21-12-2026.pdf"_s);
}

TEST_F(DocumentTest, LongTablesRepeatTheirHeaderOnEveryPage)
{
    QList<QStringList> rows;
    for (int i = 1; i <= 120; ++i)
        rows.append({u"Lớp %1"_s.arg(i), money::format(i * 1000)});
    QImage chart(400, 200, QImage::Format_RGB32);
    chart.fill(Qt::darkGreen);
    DocumentBuilder builder(letterhead(), DocumentBuilder::a4_portrait());
    // The name given here is what the img tag in body_html refers to as its src; the two must
    // match for the chart to appear.
    builder.add_image(u"chart"_s, chart);
    builder.add_sheet({.title = u"BÁO CÁO"_s,
                       .subtitle = {},
                       .body_html = u"<p><img src=\"chart\" width=\"400\" height=\"200\"></p>"_s +
                                    lines_table({u"Lớp học"_s, u"Doanh thu"_s}, rows, {1}),
                       .signatures = {},
                       .stamp = {}});
    const QString file = path(u"report.pdf"_s);
    ASSERT_TRUE(builder.write_pdf(file).ok);
    const int pages = pdf_page_count(file);
    // On a single page the repeated header would not be tested at all, so the 120 rows must really
    // spill over.
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(pdf_text(file, page).contains(u"Doanh thu"_s)) << page;
    // The last row, 120 × 1000, has to be on the last page, which shows that the table was carried
    // through to its end.
    EXPECT_TRUE(flat(pdf_text(file, pages)).contains(u"Lớp 120 120.000 đ"_s));
    // The chart is on the first page: a green area in the rendered picture.
    const QImage first = pdf_page_image(file, 1, 50, path(u"report-1.png"_s));
    bool green = false;
    // Qt::darkGreen is (0, 128, 0), well inside these limits. Testing every second pixel is enough
    // for an area this large, and both loops stop at the first hit.
    for (int y = 0; y < first.height() && !green; y += 2)
        for (int x = 0; x < first.width() && !green; x += 2)
            green = first.pixelColor(x, y).green() > 100 && first.pixelColor(x, y).red() < 40 &&
                    first.pixelColor(x, y).blue() < 40;
    EXPECT_TRUE(green);
}

TEST_F(DocumentTest, WriteFailsWithAMessageAndLeavesNoFile)
{
    // The temporary folder exists but missing/folder does not, so the file cannot be opened for
    // writing. The message is expected to name x.pdf without its path.
    const QString file = path(u"missing/folder/x.pdf"_s);
    const Result written = ReceiptDocument::build(letterhead(), {sample_receipt()}).write_pdf(file);
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(written.message.startsWith(u"Không thể lưu file x.pdf"_s));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DocumentTest, LetterheadFromTheCenterRecord)
{
    const documents::Letterhead sample = letterhead();
    ASSERT_TRUE(sample.logo.save(path(u"logo.png"_s)));
    // The logo path leads to a file saved just above, the signature path to one that was never
    // written. An unreadable picture must leave a null image and not stop the other fields from
    // being read.
    store::Document center{{u"name"_s, u"Ánh Dương"_s},
                           {u"address"_s, u"12 Nguyễn Trãi"_s},
                           {u"phone"_s, u"028"_s},
                           {u"tax_code"_s, u"031"_s},
                           {u"report_info"_s, u"Cảm ơn"_s},
                           {u"logo_path"_s, path(u"logo.png"_s)},
                           {u"signature_path"_s, path(u"gone.png"_s)}};
    const Letterhead read = Letterhead::from_center(center);
    EXPECT_EQ(read.name, u"Ánh Dương"_s);
    EXPECT_EQ(read.tax_code, u"031"_s);
    EXPECT_EQ(read.report_info, u"Cảm ơn"_s);
    EXPECT_EQ(read.logo.size(), sample.logo.size());
    EXPECT_TRUE(read.signature.isNull());
}

} // namespace
} // namespace vantora::testing
