#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class ClassRepository : public BaseRepository
{
public:
    ClassRepository() : BaseRepository(QStringLiteral("classes")) {}

    // The classes a teacher teaches in the center, sorted by code.
    std::vector<store::Document> find_by_teacher(const QString &center_id,
                                                 const QString &teacher_id) const;
};

} // namespace vantora
