#include "utils/xlsx_writer.h"

#include "support/workbook_part.h"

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
    writer.write_cells({QString(), std::int64_t{9999999999999}, QDate()});
    writer.write_total_cells({u"Tổng"_s, std::int64_t{10000001499999}, QDate()});
    writer.add_sheet(u"Học sinh"_s);
    writer.write_header({u"Lớp"_s}, {});
    writer.write_row({u"L9D"_s});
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
    EXPECT_FALSE(first.contains(u"r=\"A3\""_s));    // an empty text stays blank
    const QString styles = workbook_part(path, u"xl/styles.xml"_s);
    EXPECT_TRUE(styles.contains(u"formatCode=\"#,##0&quot; đ&quot;\""_s));
    EXPECT_TRUE(styles.contains(u"formatCode=\"dd/mm/yyyy\""_s));
    EXPECT_EQ(workbook_part(path, u"xl/worksheets/sheet2.xml"_s).count(u"<row "_s), 2);
}

} // namespace
} // namespace vantora
