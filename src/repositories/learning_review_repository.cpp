/*
 * Finds a class's stored reviews for one month, answering empty without a query when the class id
 * is unusable.
 */
#include "repositories/learning_review_repository.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora {

const QString LearningReviewRepository::REVISION = u"revision"_s;

std::vector<store::Document> LearningReviewRepository::find_month(const QString &class_id,
                                                                  const QString &month) const
{
    const auto id = models::to_object_id(class_id);
    if (!id)
        return {};
    // No sort is given, so callers must not rely on the order.
    return collection().find({{u"class_id"_s, *id}, {u"month"_s, month}});
}

} // namespace vantora
