#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class StudentRepository : public BaseRepository
{
public:
    StudentRepository() : BaseRepository(QStringLiteral("students")) {}

    // The highest number among the center's "HS" codes; 0 when it has none.
    int max_code_number(const QString &center_id) const;
};

} // namespace vantora
