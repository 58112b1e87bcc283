#include "repositories/student_repository.h"

#include "models/base.h"
#include "models/student.h"

using namespace Qt::StringLiterals;

namespace vantora {

int StudentRepository::max_code_number(const QString &center_id) const
{
    // Codes have five digits, so the greatest code text is the greatest number.
    const std::vector<store::Document> found = collection().find(
        {{u"center_id"_s, models::to_object_id(center_id)},
         {u"code"_s, store::Document{{u"$regex"_s, u"^HS[0-9]{5}$"_s}}}},
        {.sort = {{u"code"_s, -1}}, .skip = 0, .limit = 1, .projection = {{u"code"_s, 1}}});
    if (found.empty())
        return 0;
    return models::student_code_number(found.front().text(u"code"_s)).value_or(0);
}

} // namespace vantora
