#pragma once

#include "repositories/base_repository.h"

#include "utils/period.h"

#include <QDate>

namespace vantora {

class AssignmentRepository : public BaseRepository
{
public:
    AssignmentRepository()
        : BaseRepository(QStringLiteral("assignments"))
    {}

    // The class's items, newest given first: one query.
    // Moved on by every change of an item's details (items stored before it have none: 0).
    static const QString REVISION;

    std::vector<store::Document> find_by_class(const QString &class_id) const;
    // The class's items given or due within the period, oldest given first: one query.
    std::vector<store::Document> find_for_period(const QString &class_id,
                                                 const Period &period) const;
    // Open marked items of the classes given on or before the day: one query.
    std::vector<store::Document> find_open_given_by(const QStringList &class_ids,
                                                    const QDate &day) const;
    // The center's open marked items whose due day has passed (given before the day when they
    // have none), their class only: one query.
    std::vector<store::Document> find_open_past_due(const QString &center_id,
                                                    const QDate &day) const;
    // The item back as it was read, after a delete that must be taken back.
    void restore(const store::Document &assignment) const;
};

} // namespace vantora
