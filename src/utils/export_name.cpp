/*
 * Builds a proposed file name from a stem, a period and an extension, trying whole month before
 * single day.
 */
#include "utils/export_name.h"

using namespace Qt::StringLiterals;

namespace vantora {

QString export_file_name(const QString &stem, const Period &period, const QString &extension)
{
    QString when;
    if (period.is_whole_month())
        when = period.first.toString(u"MM-yyyy"_s);
    else if (period.first == period.last)
        when = period.first.toString(u"dd-MM-yyyy"_s);
    else
        when =
            period.first.toString(u"dd-MM-yyyy"_s) + u'_' + period.last.toString(u"dd-MM-yyyy"_s);
    // One arg call fills all three, so a "%2" inside the stem stays literal.
    return u"%1_%2.%3"_s.arg(stem, when, extension);
}

} // namespace vantora
