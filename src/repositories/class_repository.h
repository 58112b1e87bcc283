#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class ClassRepository : public BaseRepository
{
public:
    ClassRepository() : BaseRepository(QStringLiteral("classes")) {}

    // All classes of the center, sorted by code.
    std::vector<store::Document> find_by_center(const QString &center_id) const;
    // The classes a teacher teaches in the center, sorted by code.
    std::vector<store::Document> find_by_teacher(const QString &center_id,
                                                 const QString &teacher_id) const;
};

} // namespace vantora
