#include "models/enrollment.h"

#include "models/base.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

store::Document build_enrollment_doc(const QString &center_id, const QString &class_id,
                                     const QString &student_id, const QDate &joined_at)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"class_id"_s, to_object_id(class_id));
    doc.set(u"student_id"_s, to_object_id(student_id));
    doc.set(u"joined_at"_s, store::Date(joined_at));
    doc.set(u"left_at"_s, store::Null{});
    doc.set(u"status"_s, ENROLLMENT_ACTIVE);
    return doc;
}

} // namespace vantora::models
