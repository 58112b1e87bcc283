/*
 * Drives the reports page through its own widgets against a small seeded center and checks what it
 * shows, exports and refuses. SetUp adds the center, a teacher and a class, a test adds any
 * further records, and open() then signs in and builds the view, so the data is in place before
 * the first refresh. After that the tests find widgets by object name, change the report's kind,
 * month or year, and read the rebuilt tables. Exports go through the fixture's chooser_, whose
 * queued answers stand for the user's choice of file, and the written workbook or PDF is read
 * back.
 */
#include "view_test.h"

#include "models/cash_entry.h"
#include "repositories/cash_entry_repository.h"
#include "support/pdf_tools.h"
#include "support/printers.h"
#include "support/study_records.h"
#include "support/workbook_part.h"
#include "utils/clock.h"
#include "views/reports/reports_view.h"
#include "widgets/bar_chart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

class ReportsViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Hà Nội"_s, u"HN"_s);
        teacher_ = add_user(u"gv.lan"_s, u"TEACHER"_s, center_);
        insert_class(center_, u"TOAN6A"_s, teacher_);
    }

    // Signs in first, because the view is built on auth(). The view is also really shown:
    // isVisible() is false for every child of a hidden window, so the visibility checks would mean
    // nothing without show().
    void open(const QString &role, const QStringList &permissions = {})
    {
        sign_in(role, center_, permissions);
        view_.emplace(auth());
        view_->resize(1400, 900);
        view_->show();
        view_->refresh();
    }

    // Titles come in the order findChildren() meets the labels, so a test that compares the whole
    // list checks the order of the sections as well as their presence.
    QStringList section_titles() const
    {
        QStringList titles;
        for (const QLabel *label : view_->findChildren<QLabel *>(u"reportSectionTitle"_s))
            titles << label->text();
        return titles;
    }

    // Finds a table by its accessible name, which equals the section's title, and returns null
    // when no section has it. Look the table up again after changing the report's kind, because
    // the sections are rebuilt then and an earlier pointer may no longer be valid.
    QTableWidget *section(const QString &title) const
    {
        for (QTableWidget *table : view_->findChildren<QTableWidget *>(u"reportTable"_s))
            if (table->accessibleName() == title)
                return table;
        return nullptr;
    }

    QString center_, teacher_;
    // Optional because the view can only be built once somebody has signed in. As a member of the
    // derived class it is destroyed before the members of ViewTest.
    std::optional<ReportsView> view_;
};

TEST_F(ReportsViewTest, ShowsTheMonthOrTheYearSectionBySection)
{
    open(u"ACCOUNTANT"_s);
    EXPECT_EQ(
        section_titles(),
        (QStringList{u"Thu chi theo tháng"_s, u"Thu chi theo khoản mục"_s, u"Học sinh theo tháng"_s,
                     u"Lớp học"_s, u"Học phí theo lớp"_s, u"Chuyên cần theo tháng"_s,
                     u"Giáo viên – số buổi dạy"_s, u"Giáo viên – tiền lương"_s}));
    QTableWidget *students = section(u"Học sinh theo tháng"_s);
    ASSERT_NE(students, nullptr);
    EXPECT_EQ(students->rowCount(), 2); // the month and its totals
    EXPECT_EQ(section(u"Lớp học"_s)->item(0, 0)->text(), u"TOAN6A"_s);

    // Index 1 is the report of a whole year, where choosing a month has no meaning, so the month
    // combo must disappear.
    view_->findChild<QComboBox *>(u"reportKindCombo"_s)->setCurrentIndex(1);
    EXPECT_FALSE(view_->findChild<QComboBox *>(u"reportMonthCombo"_s)->isVisible());
    // Twelve months and the totals row.
    EXPECT_EQ(section(u"Học sinh theo tháng"_s)->rowCount(), 13);
    EXPECT_EQ(section_titles().size(), 9); // rebuilt, not added to (a year adds its trend)
}

TEST_F(ReportsViewTest, AYearsTablesScrollSidewaysInANarrowWindowWithTheirTotalsAndNamesWhole)
{
    // A long name makes the table wider than the page at the narrow width only.
    add_user(u"giao.vien.co.ho.ten.dai.hon.moi.nguoi.khac"_s, u"TEACHER"_s, center_);
    open(u"CENTER_ADMIN"_s);
    view_->findChild<QComboBox *>(u"reportKindCombo"_s)->setCurrentIndex(1);
    // Fetched after the switch to the year, since the month's table has been replaced.
    QTableWidget *pay = section(u"Giáo viên – tiền lương"_s);
    ASSERT_NE(pay, nullptr);
    ASSERT_EQ(pay->columnCount(), 14); // the teacher, twelve months, the year
    // The totals are the last row, so this is both their index and the number of teacher rows
    // above them.
    const int totals = pay->rowCount() - 1;
    for (const int width : {700, 1400}) {
        view_->resize(width, 900);
        // Lets the layout and the scroll bar's range settle for the new width before anything is
        // measured.
        QCoreApplication::processEvents();
        const bool scrolls = pay->horizontalScrollBar()->maximum() > 0;
        EXPECT_EQ(scrolls, width == 700) << width;
        // A horizontal scroll bar takes its height from the viewport. The bottom edge of the
        // totals row must still fall inside, or the bar would hide the totals at 700 pixels.
        EXPECT_LE(pay->rowViewportPosition(totals) + pay->rowHeight(totals),
                  pay->viewport()->height())
            << width;
        // The first column has to be at least as wide as each teacher's name, the long one
        // included, in the table's own font.
        for (int row = 0; row < totals; ++row)
            EXPECT_GE(pay->columnWidth(0),
                      pay->fontMetrics().horizontalAdvance(pay->item(row, 0)->text()))
                << width;
        // When everything fits, the columns together fill the viewport exactly, leaving no gap at
        // the right.
        if (!scrolls) {
            EXPECT_EQ(pay->horizontalHeader()->length(), pay->viewport()->width());
        }
    }
}

TEST_F(ReportsViewTest, ExportsTheWorkbookThroughTheSaveChooser)
{
    open(u"CENTER_ADMIN"_s);
    auto *year = view_->findChild<QSpinBox *>(u"reportYearSpin"_s);
    // The fixture's clock stands in 2025, so 2026 in the file's name proves that the spin box is
    // used and not today's date.
    year->setValue(2026);
    // The combo counts months from zero: index 2 is March, hence 03 in the name.
    view_->findChild<QComboBox *>(u"reportMonthCombo"_s)->setCurrentIndex(2);
    // Chosen without an extension on purpose: the view has to add .xlsx itself, and both the
    // message and the file on disk must carry it.
    const QString target = files_dir_.filePath(u"báo cáo tháng 3"_s);
    chooser_->answers = {target};
    view_->findChild<QPushButton *>(u"exportExcelButton"_s)->click();
    ASSERT_EQ(chooser_->calls.size(), 1);
    EXPECT_TRUE(chooser_->calls.first().dir.endsWith(u"BaoCao_03-2026.xlsx"_s))
        << chooser_->calls.first().dir.toStdString();
    EXPECT_EQ(box_texts().last(),
              u"Thành công: Đã xuất báo cáo 03/2026 ra file báo cáo tháng 3.xlsx."_s);
    // This part of an xlsx package lists the sheets, so finding the name there shows that the
    // section became a sheet.
    EXPECT_TRUE(
        workbook_part(target + u".xlsx"_s, u"xl/workbook.xml"_s).contains(u"name=\"Lớp học\""_s));
}

TEST_F(ReportsViewTest, ExportsTheYearAsAPdfWithItsChartsAndLongTablesOverSeveralPages)
{
    // Enough classes for the classes table to run over a page.
    for (int number = 1; number <= 60; ++number)
        insert_class(center_, u"L%1"_s.arg(number, 3, 10, QChar(u'0')), teacher_);
    // Dated inside the exported year, so its amount must turn up in the PDF as 2.500.000 đ.
    CashEntryRepository().insert(models::build_cash_entry_doc(
        center_, {models::CASH_INCOME, u"Thu khác"_s, 2'500'000, QDate(2026, 3, 10), {}}, teacher_,
        clock::now_utc()));
    const QString data_folder = configure_data_folder();
    open(u"CENTER_ADMIN"_s);
    view_->findChild<QSpinBox *>(u"reportYearSpin"_s)->setValue(2026);
    view_->findChild<QComboBox *>(u"reportKindCombo"_s)->setCurrentIndex(1);
    ASSERT_EQ(view_->findChildren<BarChart *>(u"reportChart"_s).size(), 2); // month and year trend

    const QString target = files_dir_.filePath(u"báo cáo năm"_s);
    chooser_->answers = {target};
    view_->findChild<QPushButton *>(u"exportPdfButton"_s)->click();
    ASSERT_EQ(chooser_->calls.size(), 1);
    // Both paths are cleaned so that doubled slashes cannot make equal folders differ.
    EXPECT_EQ(QDir::cleanPath(chooser_->calls.first().dir),
              QDir::cleanPath(data_folder + u"/reports/BaoCao_2026.pdf"_s));
    EXPECT_EQ(box_texts().last(),
              u"Thành công: Đã xuất báo cáo năm 2026 ra file báo cáo năm.pdf."_s);

    const QString pdf = target + u".pdf"_s;
    const int pages = pdf_page_count(pdf);
    // Fatal, because the checks on continued pages need a report of more than one page.
    ASSERT_GT(pages, 1);
    const QString text = pdf_text(pdf);
    for (const QString &expected :
         {u"BÁO CÁO HOẠT ĐỘNG"_s, u"Năm 2026"_s, u"Thu chi theo tháng"_s, u"Học phí theo lớp"_s,
          u"Giáo viên – tiền lương"_s, u"2.500.000 đ"_s, u"Người lập báo cáo"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_EQ(text.count(u"Lớp học"_s), 1) << "the section's title once";
    // The classes table runs over pages; each page it continues on repeats the report's head,
    // then its header row.
    int continued = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString shown = pdf_text(pdf, page);
        // Keeps just the pages that show some of the numbered classes but not the first, which are
        // the ones the table continues on.
        if (!shown.contains(u"Lớp L0"_s) || shown.contains(u"Lớp L001"_s))
            continue;
        ++continued;
        EXPECT_TRUE(shown.contains(u"BÁO CÁO HOẠT ĐỘNG"_s)) << page;
        // section() with start 1 gives all the text after the first "Năm 2026". The first column's
        // heading must follow directly, so nothing may stand between the report's head and the
        // repeated header row.
        EXPECT_TRUE(shown.section(u"Năm 2026"_s, 1).trimmed().startsWith(u"Mã lớp"_s)) << page;
    }
    // Without this the loop could skip every page and the test would pass having checked nothing.
    EXPECT_GE(continued, 1);
}

TEST_F(ReportsViewTest, SaysWhyWhenTheUserMayNotSeeReports)
{
    open(u"STAFF"_s, {u"tuition"_s});
    EXPECT_TRUE(section_titles().isEmpty());
    auto *message = view_->findChild<QLabel *>(u"reportMessage"_s);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), u"Bạn không có quyền xem báo cáo."_s);
    // Neither button may get as far as asking for a file, whether it is disabled or refuses by
    // itself.
    view_->findChild<QPushButton *>(u"exportExcelButton"_s)->click();
    view_->findChild<QPushButton *>(u"exportPdfButton"_s)->click();
    EXPECT_TRUE(chooser_->calls.isEmpty());
}

} // namespace
} // namespace vantora::testing
