#pragma once

#include "repositories/base_repository.h"

#include <QDateTime>

namespace vantora {

class PlacementTestRepository : public BaseRepository
{
public:
    PlacementTestRepository()
        : BaseRepository(QStringLiteral("placement_tests"))
    {}

    // The center's tests from `from` up to before `to`, by time: one query.
    std::vector<store::Document> find_between(const QString &center_id, const QDateTime &from,
                                              const QDateTime &to) const;
    // The tests of a lead, newest first.
    std::vector<store::Document> find_by_lead(const QString &lead_id) const;
    // The levels the center's tests gave, each once, in the order of their texts.
    QStringList levels(const QString &center_id) const;
};

} // namespace vantora
