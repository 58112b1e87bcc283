/*
 * Builds the stored document of an honor and holds the categories it can be given, each as a key
 * with its display text.
 */
#include "models/honor.h"

#include "models/base.h"
#include "utils/clean_text.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

const QList<StatusOption> HONOR_CATEGORIES = {
    {u"study"_s, u"Học tập"_s},    {u"attendance"_s, u"Chuyên cần"_s},
    {u"progress"_s, u"Tiến bộ"_s}, {u"competition"_s, u"Thi đấu"_s},
    {u"other"_s, u"Khác"_s},
};

namespace {

store::Value optional_id(const QString &id)
{
    // An empty id and one that is not 24 hex digits both become null, so the key is present either
    // way.
    const auto parsed = to_object_id(id);
    return parsed ? store::Value(*parsed) : store::Value(store::Null{});
}

} // namespace

store::Document build_honor_doc(const QString &center_id, const HonorData &data,
                                const QString &created_by, const QDateTime &at)
{
    store::Document doc = base_fields(center_id, at);
    doc.set(u"student_id"_s, optional_id(data.student_id));
    doc.set(u"class_id"_s, optional_id(data.class_id));
    // Month and category are stored exactly as given, unlike the cleaned texts below, so the
    // caller must pass "YYYY-MM" and a key from HONOR_CATEGORIES.
    doc.set(u"month"_s, data.month);
    doc.set(u"category"_s, data.category);
    doc.set(u"title"_s, clean_text(data.title));
    doc.set(u"description"_s, clean_text(data.description));
    doc.set(u"photo_file_id"_s, optional_id(data.photo_file_id));
    doc.set(u"created_by"_s, optional_id(created_by));
    return doc;
}

} // namespace vantora::models
