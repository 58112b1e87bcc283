/*
 * Builds the record that describes an uploaded file: where it lies, its name, type and size, who
 * uploaded it and which module it belongs to. It handles the description alone and does not open
 * or check the file. Path, name, type and module are stored exactly as passed, without cleaning.
 */
#include "models/file.h"

#include "models/base.h"
#include "utils/clock.h"

namespace vantora::models {

store::Document build_file_doc(const QString &center_id, const QString &file_path,
                               const QString &file_name, const QString &file_type,
                               std::int64_t file_size, const QString &uploaded_by,
                               const QString &module, const QString &related_id)
{
    store::Document doc = base_fields(center_id);
    doc.set(QStringLiteral("file_path"), file_path);
    doc.set(QStringLiteral("file_name"), file_name);
    doc.set(QStringLiteral("file_type"), file_type);
    doc.set(QStringLiteral("file_size"), file_size);
    doc.set(QStringLiteral("upload_date"), store::DateTime::from_qdatetime(clock::now_utc()));
    doc.set(QStringLiteral("uploaded_by"), to_object_id(uploaded_by));
    doc.set(QStringLiteral("module"), module);
    // Without a related record the key is left out altogether instead of being stored as null, so
    // readers must expect it to be absent.
    if (!related_id.isEmpty())
        doc.set(QStringLiteral("related_id"), to_object_id(related_id));
    return doc;
}

} // namespace vantora::models
