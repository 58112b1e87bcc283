/*
 * Builds the stored document of a teacher's monthly comment, laying the class, student, month and
 * author over the center's base fields.
 */
#include "models/learning_review.h"

#include "models/base.h"
#include "utils/clean_text.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

store::Document build_learning_review_doc(const QString &center_id, const QString &class_id,
                                          const QString &student_id, const QString &month,
                                          const QString &comment, const QString &by)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"class_id"_s, to_object_id(class_id));
    doc.set(u"student_id"_s, to_object_id(student_id));
    doc.set(u"month"_s, month);
    // Only the comment is cleaned; the month is stored as it comes, so it must already read
    // "YYYY-MM".
    doc.set(u"comment"_s, clean_text(comment));
    doc.set(u"by"_s, to_object_id(by));
    doc.set(u"revision"_s, std::int64_t{1});
    return doc;
}

} // namespace vantora::models
