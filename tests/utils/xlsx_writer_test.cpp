/*
 * Checks the spreadsheet writer by what ends up in the saved file: cells and sheets are written,
 * the workbook is closed, and its XML parts are then read back through workbook_part. The static
 * cell_text is also checked by itself, on texts that need cleaning, escaping or cutting. The file
 * is read after close(), because its result tells whether there is a finished workbook to read.
 */
#include "utils/xlsx_writer.h"

#include "support/workbook_part.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using testing::workbook_part;

TEST(XlsxWriter, WritesMoneyAsNumbersDaysAsDatesAndOneSheetPerSection)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"báo cáo.xlsx"_s);
    XlsxWriter writer(path, u"Doanh thu"_s);
    writer.write_header({u"Tháng"_s, u"Số tiền"_s, u"Ngày"_s}, {10, 16, 12});
    writer.write_cells({u"12/2026"_s, std::int64_t{1500000}, QDate(2026, 12, 21)});
    // The amount needs more than 32 bits, and the null text and null date stand for cells without
    // a value.
    writer.write_cells({QString(), std::int64_t{9999999999999}, QDate()});
    writer.write_total_cells({u"Tổng"_s, std::int64_t{10000001499999}, QDate()});
    writer.add_sheet(u"Học sinh"_s);
    writer.write_header({u"Lớp"_s}, {});
    writer.write_row({u"L9D"_s});
    // The parts below come from the finished file, so a failed close has to end the test here.
    ASSERT_TRUE(writer.close());

    const QString workbook = workbook_part(path, u"xl/workbook.xml"_s);
    EXPECT_TRUE(workbook.contains(u"name=\"Doanh thu\""_s));
    EXPECT_TRUE(workbook.contains(u"name=\"Học sinh\""_s));
    const QString first = workbook_part(path, u"xl/worksheets/sheet1.xml"_s);
    EXPECT_EQ(first.count(u"<row "_s), 4);
    EXPECT_TRUE(first.contains(u"<v>1500000</v>"_s));
    EXPECT_TRUE(first.contains(u"<v>9999999999999</v>"_s));
    EXPECT_TRUE(first.contains(u"<v>10000001499999</v>"_s));
    EXPECT_TRUE(first.contains(u"<v>46377</v>"_s)); // 21/12/2026 as a day number
    // The header takes row 1, so A3 is the text cell of the second row of cells.
    EXPECT_FALSE(first.contains(u"r=\"A3\""_s));    // an empty text stays blank
    const QString styles = workbook_part(path, u"xl/styles.xml"_s);
    EXPECT_TRUE(styles.contains(u"formatCode=\"#,##0&quot; đ&quot;\""_s));
    EXPECT_TRUE(styles.contains(u"formatCode=\"dd/mm/yyyy\""_s));
    EXPECT_EQ(workbook_part(path, u"xl/worksheets/sheet2.xml"_s).count(u"<row "_s), 2);
}

QString long_text(qsizetype length, QChar letter = u'a')
{
    return QString(length, letter);
}

TEST(XlsxWriter, CellTextsAreWrittenAsASpreadsheetProgramShowsThem)
{
    const QString emoji = u"😀"_s; // two UTF-16 units
    const struct
    {
        const char *name;
        QString text;
        // In the sequence cases _x00e9_ is escaped, while _X0041_ with its capital and _x12_ with
        // two digits pass unchanged. The last case has exactly the limit before escaping, but its
        // 7 units would become 13, so it is cut; the underscore left at the end begins no sequence
        // and stays as it is.
        QString written;
        bool cut;
    } cases[] = {
        {"plain", u"Nguyễn Thị Bình"_s, u"Nguyễn Thị Bình"_s, false},
        {"NUL", u"Bình"_s + QChar(0) + u"An"_s, u"BìnhAn"_s, false},
        {"control characters", u"a\u0001b\u0008c\u000Bd\u001Fe\u007Ff"_s, u"abcdef"_s, false},
        {"tab and line breaks stay", u"a\tb\nc\r\nd"_s, u"a\tb\nc\r\nd"_s, false},
        {"hex sequence", u"_x0041_"_s, u"_x005F_x0041_"_s, false},
        {"two sequences", u"a_x00e9_b_X0041_c_x12_"_s, u"a_x005F_x00e9_b_X0041_c_x12_"_s, false},
        {"at the limit", long_text(XlsxWriter::MAX_CELL_LENGTH),
         long_text(XlsxWriter::MAX_CELL_LENGTH), false},
        {"over the limit", long_text(40000), long_text(XlsxWriter::MAX_CELL_LENGTH), true},
        {"a pair across the limit is left out whole",
         long_text(XlsxWriter::MAX_CELL_LENGTH - 1) + emoji,
         long_text(XlsxWriter::MAX_CELL_LENGTH - 1), true},
        {"a pair just inside the limit stays",
         long_text(XlsxWriter::MAX_CELL_LENGTH - 2) + emoji + u"b"_s,
         long_text(XlsxWriter::MAX_CELL_LENGTH - 2) + emoji, true},
        {"escapes count towards the limit",
         long_text(XlsxWriter::MAX_CELL_LENGTH - 7) + u"_x0041_"_s,
         long_text(XlsxWriter::MAX_CELL_LENGTH - 7) + u"_"_s, true},
    };
    for (const auto &c : cases) {
        // Starts at the opposite of the expected value, so cell_text has to set the flag both
        // ways.
        bool cut = !c.cut;
        const QString written = XlsxWriter::cell_text(c.text, &cut);
        // Compared inside EXPECT_TRUE so that a failure reports a length instead of printing tens
        // of thousands of characters.
        EXPECT_TRUE(written == c.written) << c.name << ": " << written.size() << " units";
        EXPECT_EQ(cut, c.cut) << c.name;
    }
}

TEST(XlsxWriter, CountsTheCutCellsAndWritesWhatIsLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.xlsx"_s);
    XlsxWriter writer(path, u"Danh sách"_s);
    writer.write_header({u"Tên"_s}, {20});
    writer.write_row({long_text(40000, u'x')});
    writer.write_row({u"_x0041_"_s + QChar(0) + u"B"_s});
    writer.write_row({long_text(50000, u'y')});
    // The row between the long ones loses a NUL and gains an escape, and neither counts as a cut.
    EXPECT_EQ(writer.cut_cells(), 2);
    ASSERT_TRUE(writer.close());
    const QString strings = workbook_part(path, u"xl/sharedStrings.xml"_s);
    // The bracket of the closing tag right after the run shows that the text ends at the limit.
    EXPECT_TRUE(strings.contains(long_text(XlsxWriter::MAX_CELL_LENGTH, u'x') + u"<"_s));
    EXPECT_FALSE(strings.contains(long_text(XlsxWriter::MAX_CELL_LENGTH + 1, u'x')));
    EXPECT_TRUE(strings.contains(u">_x005F_x0041_B<"_s));
}

// A refusal of the library, such as a sheet name that no spreadsheet accepts, fails the export
// and leaves no file, instead of an incomplete workbook reported as written.
TEST(XlsxWriter, ARefusedSettingFailsTheWholeWorkbook)
{
    QTemporaryDir dir;
    // Square brackets are not allowed in a sheet name, and 40 characters exceed the format's limit
    // of 31.
    for (const QString &sheet : {u"a[b]"_s, long_text(40)}) {
        const QString path = dir.filePath(u"list.xlsx"_s);
        XlsxWriter writer(path, sheet);
        writer.write_header({u"Tên"_s}, {20});
        writer.write_row({u"An"_s});
        EXPECT_FALSE(writer.close()) << sheet.toStdString();
        // Hidden files are listed too, so a leftover temporary file would also fail the test.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

} // namespace
} // namespace vantora
