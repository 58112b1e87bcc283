/*
 * Pins the names export_file_name() builds: prefix, underscore, period and extension, with the
 * form of the period chosen by its dates.
 */
#include "utils/export_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

TEST(ExportName, OnePatternForAMonthADayAndARange)
{
    // A full month gives MM-yyyy, a single day dd-MM-yyyy, and other periods their first and last
    // day joined by an underscore.
    const struct
    {
        Period period;
        QString name;
    } cases[] = {
        {Period::month(2024, 5), u"HocPhi_05-2024.xlsx"_s},
        {{QDate(2024, 5, 7), QDate(2024, 5, 7)}, u"HocPhi_07-05-2024.xlsx"_s},
        {{QDate(2024, 4, 28), QDate(2024, 5, 3)}, u"HocPhi_28-04-2024_03-05-2024.xlsx"_s},
        // Two months in full are a range, not the first month.
        {{QDate(2024, 4, 1), QDate(2024, 5, 31)}, u"HocPhi_01-04-2024_31-05-2024.xlsx"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(export_file_name(u"HocPhi"_s, c.period, u"xlsx"_s), c.name)
            << c.name.toStdString();
}

} // namespace
} // namespace vantora
