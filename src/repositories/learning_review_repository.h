#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class LearningReviewRepository : public BaseRepository
{
public:
    LearningReviewRepository()
        : BaseRepository(QStringLiteral("learning_reviews"))
    {}

    static const QString REVISION;

    // The class's comments of the month ("YYYY-MM"): one query.
    std::vector<store::Document> find_month(const QString &class_id, const QString &month) const;
};

} // namespace vantora
