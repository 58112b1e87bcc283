/*
 * Turns weekly class slots into one line of text by sorting a copy by time, merging slots with
 * equal start and end, then reordering the merged groups by weekday.
 */
#include "utils/display_format.h"

#include "utils/study_constants.h"

#include <QStringList>

#include <tuple>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

QString schedule_summary(const QList<models::ClassSlot> &slots)
{
    QList<models::ClassSlot> sorted = slots;
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return std::tie(a.start, a.end, a.weekday) < std::tie(b.start, b.end, b.weekday);
    });
    // Each group is one time of day, weekdays in order; groups follow their first weekday.
    QList<std::pair<int, QString>> groups;
    for (qsizetype i = 0; i < sorted.size();) {
        QStringList days;
        qsizetype j = i;
        // The sort put equal times side by side, so one run is one group; a weekday repeated
        // within it is listed once.
        for (; j < sorted.size() && sorted[j].start == sorted[i].start &&
               sorted[j].end == sorted[i].end;
             ++j)
            if (const QString day = weekday_short_name(sorted[j].weekday); !days.contains(day))
                days << day;
        groups.append({sorted[i].weekday,
                       u"%1 %2–%3"_s.arg(days.join(u", "_s), sorted[i].start, sorted[i].end)});
        i = j;
    }
    // Groups sharing a first weekday keep their time order, which a plain sort could lose.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList texts;
    for (const auto &group : groups)
        texts << group.second;
    return texts.join(u"; "_s);
}

} // namespace vantora
