#pragma once

#include "repositories/file_repository.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/file_manager.h"
#include "utils/result.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantora {

// Keeps each uploaded file's copy in the data folder and its record in the database in step.
// Identifiers travel as 24-digit texts; an empty center id stands for none.
class FileService
{
public:
    FileService();

    ResultWith<StoredFileInfo> upload_file(const QString &source_path, const QString &center_id,
                                           const QString &module, const QString &uploaded_by,
                                           const QString &uploader_name = {},
                                           const std::optional<QString> &related_id = {});
    // Only the file's own center may delete it, unless the actor is a system administrator.
    Result delete_file(const QString &file_id, const QString &actor_id = {},
                       const QString &actor_name = {}, const QString &actor_center_id = {},
                       bool is_super_admin = false);
    // Uploads the new source as a new record, then drops the old copy and record. Replacing
    // deletes, so it passes the same center check as delete_file.
    ResultWith<StoredFileInfo> replace_file(const QString &file_id, const QString &new_source_path,
                                            const QString &actor_id = {},
                                            const QString &actor_name = {},
                                            const QString &actor_center_id = {},
                                            bool is_super_admin = false);
    Result open_file(const QString &file_id);
    // Newest upload first, at most 100; an empty module lists all.
    std::vector<store::Document> get_files(const QString &center_id,
                                           const QString &module = {}) const;
    // The center's records whose name holds the keyword, then the files of this computer's data
    // folder that match and are not among them (as records without _id or center_id).
    std::vector<store::Document> search_files(const QString &center_id,
                                              const QString &keyword) const;
    std::optional<QString> get_file_path(const QString &file_id) const;

private:
    static bool _may_delete(const store::Document &record, const QString &actor_center_id,
                            bool is_super_admin);

    FileRepository repository_;
    FileManager &file_manager_;
    AuditService audit_;
};

} // namespace vantora
