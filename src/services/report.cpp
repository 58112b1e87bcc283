/*
 * Turns report values into the text a reader sees: a cell by its kind, the heading and file stem
 * by whether month is 0.
 */
#include "services/report.h"

#include "utils/money.h"

using namespace Qt::StringLiterals;

namespace vantora {

QString ReportCell::display() const
{
    switch (kind) {
    case Kind::money:
        return money::format(value);
    case Kind::number:
        return money::group_thousands(value);
    case Kind::percent:
        return u"%1%"_s.arg(value);
    case Kind::text:
        break;
    }
    return text;
}

QString Report::period_heading() const
{
    return month != 0 ? u"Tháng %1"_s.arg(period_label) : u"Năm %1"_s.arg(year);
}

QString Report::file_stem() const
{
    // The month is padded to two digits: March 2026 gives BaoCao_03-2026.
    return month != 0 ? u"BaoCao_%1-%2"_s.arg(month, 2, 10, QChar(u'0')).arg(year)
                      : u"BaoCao_%1"_s.arg(year);
}

} // namespace vantora
