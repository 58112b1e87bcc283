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

} // namespace vantora
