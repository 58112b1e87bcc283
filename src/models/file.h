/*
 * Declares the builder of an uploaded file's record; related_id is optional, for files that belong
 * to no particular record.
 */
#pragma once

#include "store/document.h"

#include <QString>

#include <cstdint>

namespace vantora::models {

store::Document build_file_doc(const QString &center_id, const QString &file_path,
                               const QString &file_name, const QString &file_type,
                               std::int64_t file_size, const QString &uploaded_by,
                               const QString &module, const QString &related_id = {});

} // namespace vantora::models
