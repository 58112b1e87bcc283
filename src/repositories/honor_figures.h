#pragma once

#include "utils/marks.h"
#include "utils/period.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vantora {

// A student's lessons in a period: every mark stored for them, and whether any was an absence
// (excused, absent, or a state another tool wrote).
struct AttendanceTally
{
    QString student_id;
    std::int64_t lessons = 0;
    bool always_attended = true;
    QStringList class_ids; // the classes of those lessons
};

// One student's mark on a marked item.
struct ItemMark
{
    QString student_id;
    marks::Mark mark;
};

// A marked item given in a period, with every mark stored on it.
struct MarkedItem
{
    QString class_id;
    QDate assigned_on;
    std::vector<ItemMark> marks;
};

// The figures honors are proposed from. Each read is one query; read inside a store::ReadBatch
// they go to the server as one aggregation.
class HonorFigures
{
public:
    // The tallies of students marked in at least `at_least` lessons of the center in the period.
    std::vector<AttendanceTally> attendance(const QString &center_id, const Period &period,
                                            std::int64_t at_least) const;
    // The center's marked items given in the period, their marks joined on the server.
    std::vector<MarkedItem> marked_items(const QString &center_id, const Period &period) const;
};

} // namespace vantora
