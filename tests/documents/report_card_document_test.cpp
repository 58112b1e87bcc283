/*
 * Builds two report cards with long texts, writes them to one PDF and reads that file back to
 * check the page count, the page size, the printed texts and the suggested file name. The two
 * cards differ in name, code and tuition line, so a difference between the pages comes from those
 * fields. The checks after the write all depend on the file it leaves on disk.
 */
#include "document_fixture.h"
#include "documents/report_card_document.h"

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using namespace documents;

// A4 is 210 x 297 mm, which is 595.28 x 841.89 points at 72 to the inch, rounded here.
const QString A4 = u"595 x 842"_s;

// The longest real case: a month of twelve marked items and long names.
ReportCardRecord long_card(const QString &name, const QString &code, const QString &tuition)
{
    ReportCardRecord card;
    card.student_name = name;
    card.student_code = code;
    card.class_code = u"TOAN9-NC"_s;
    card.class_name = u"Toán 9 nâng cao luyện thi vào lớp 10 chuyên (buổi tối)"_s;
    card.teacher_name = u"Nguyễn Thị Thanh Hương"_s;
    card.month = u"2024-04"_s;
    card.attendance = {.present = 9, .late = 1, .excused = 1, .absent = 1};
    // Items fall on even days from 2 to 24 April, so i * 2 stays inside the month; the fifth has a
    // text in place of a score.
    for (int i = 1; i <= 12; ++i)
        card.items.append({u"Bài tập số %1: hệ phương trình và bất đẳng thức Cô-si"_s.arg(i),
                           QDate(2024, 4, i * 2), i == 5 ? u"Không nộp"_s : u"8,5/10"_s});
    card.average = u"7,7"_s;
    card.homework = u"92%"_s;
    card.comment = u"Em chăm chỉ, tiếp thu nhanh; cần cẩn thận hơn khi trình bày lời giải."_s;
    card.tuition = tuition;
    return card;
}

TEST_F(DocumentTest, ReportCardsPutEachStudentOnOneA4PageWithEverythingNamed)
{
    const QString file = path(u"report_cards.pdf"_s);
    const std::vector<ReportCardRecord> cards = {
        long_card(u"Tôn Nữ Hoàng Phương Thảo Nguyên"_s, u"HS00001"_s,
                  u"Học phí tháng 04/2024: còn 1.500.000 đ"_s),
        long_card(u"Nguyễn Văn An"_s, u"HS00002"_s, {})};
    ASSERT_TRUE(ReportCardDocument::build(letterhead(), cards).write_pdf(file).ok);
    EXPECT_EQ(pdf_page_count(file), 2);
    EXPECT_EQ(pdf_page_size(file), A4);
    // Collapsing white space lets an expected text match even where the page wraps it over two
    // lines.
    const QString first = pdf_text(file, 1).simplified();
    for (const QString &expected :
         {u"PHIẾU LIÊN LẠC"_s, u"Tháng 04/2024"_s, u"Tôn Nữ Hoàng Phương Thảo Nguyên (HS00001)"_s,
          u"Nguyễn Thị Thanh Hương"_s, u"Bài tập số 12"_s, u"Không nộp"_s, u"7,7"_s, u"92%"_s,
          u"cần cẩn thận hơn"_s, u"Học phí tháng 04/2024: còn 1.500.000 đ"_s, u"Giáo viên"_s,
          u"Phụ huynh học sinh"_s})
        EXPECT_TRUE(first.contains(expected)) << expected.toStdString();
    const QString second = pdf_text(file, 2).simplified();
    EXPECT_TRUE(second.contains(u"Nguyễn Văn An (HS00002)"_s));
    // The second card was given an empty tuition text, so its page must not show the tuition line
    // at all.
    EXPECT_FALSE(second.contains(u"Học phí"_s));
    // Several cards are named after the class code, a single one after the student code; month
    // 2024-04 becomes 04-2024 in both.
    EXPECT_EQ(ReportCardDocument::file_name(cards), u"PLL_TOAN9-NC_04-2024.pdf"_s);
    EXPECT_EQ(ReportCardDocument::file_name({cards[1]}), u"PLL_HS00002_04-2024.pdf"_s);
}

} // namespace
} // namespace vantora::testing
