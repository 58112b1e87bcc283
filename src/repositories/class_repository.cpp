#include "repositories/class_repository.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::vector<store::Document> ClassRepository::find_by_center(const QString &center_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    store::FindOptions by_code;
    by_code.sort = {{u"code"_s, 1}};
    return collection().find({{u"center_id"_s, *center}}, by_code);
}

std::vector<store::Document> ClassRepository::find_by_teacher(const QString &center_id,
                                                              const QString &teacher_id) const
{
    const auto teacher = models::to_object_id(teacher_id);
    if (!teacher)
        return {};
    return collection().find({{u"center_id"_s, models::to_object_id(center_id)},
                              {u"teacher_id"_s, *teacher}},
                             {.sort = {{u"code"_s, 1}}, .skip = 0, .limit = 0, .projection = {}});
}

} // namespace vantora
