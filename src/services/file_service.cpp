/*
 * Stores uploaded files as a copy held by the file manager plus a database record that points to
 * it by file_path. An upload makes the copy first, since the record is built from what the copy
 * reports; a deletion removes the copy and then the record. Replacing chains the two, uploading
 * under a new id before the old file goes. Deleting and replacing both read the record first and
 * pass it to _may_delete, and failures come back as results carrying the message for the user.
 */
#include "services/file_service.h"

#include "models/base.h"
#include "models/file.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString NOT_FOUND = u"Không tìm thấy file."_s;

// The text form of a stored identifier, empty when the key is missing or null.
QString id_text(const store::Document &record, const QString &key)
{
    const std::optional<store::ObjectId> id = record.get(key).as_object_id();
    return id ? id->to_hex() : QString();
}

} // namespace

// The file manager is one shared instance held by reference; this service does not own it.
FileService::FileService()
    : file_manager_(FileManager::instance())
{}

// On success the returned info carries the new record's id as well as the path, name, type and
// size of the copy. A missing related_id is handed on as an empty text.
ResultWith<StoredFileInfo> FileService::upload_file(const QString &source_path,
                                                    const QString &center_id, const QString &module,
                                                    const QString &uploaded_by,
                                                    const QString &uploader_name,
                                                    const std::optional<QString> &related_id)
{
    // If the copy fails, the method ends here with that failure, and neither a record nor an audit
    // entry is written.
    ResultWith<StoredFileInfo> saved = file_manager_.save_file(source_path, module);
    if (!saved.ok)
        return saved;

    // A reference into saved, not a copy: the id assigned below is part of the result returned at
    // the end.
    StoredFileInfo &info = *saved.value;
    info._id = repository_.insert(models::build_file_doc(
        center_id, info.file_path, info.file_name, info.file_type, info.file_size, uploaded_by,
        module, related_id.value_or(QString())));
    audit_.log(uploaded_by, uploader_name, u"Upload file %1"_s.arg(info.file_name), u"files"_s,
               {{u"file_id"_s, info._id}, {u"module"_s, module}}, center_id);
    return saved;
}

// A system administrator passes at once. For others both ids must be present and equal, so a
// missing id on either side refuses: a file without a center does not match an actor without one,
// and only a system administrator can delete it.
bool FileService::_may_delete(const store::Document &record, const QString &actor_center_id,
                              bool is_super_admin)
{
    if (is_super_admin)
        return true;
    const std::optional<store::ObjectId> file_center = record.get(u"center_id"_s).as_object_id();
    const std::optional<store::ObjectId> actor_center = models::to_object_id(actor_center_id);
    return file_center && actor_center && *file_center == *actor_center;
}

Result FileService::delete_file(const QString &file_id, const QString &actor_id,
                                const QString &actor_name, const QString &actor_center_id,
                                bool is_super_admin)
{
    // The record is read up front because the path, the name for the audit entry and the center
    // are still needed after it has been removed.
    const std::optional<store::Document> record = repository_.find_by_id(file_id);
    if (!record)
        return Result::failure(NOT_FOUND);
    if (!_may_delete(*record, actor_center_id, is_super_admin))
        return Result::failure(u"Không có quyền xóa file của trung tâm khác."_s);

    // Copy first, record second: a failure never leaves a copy that no record points to.
    const Result removed = file_manager_.delete_file(record->text(u"file_path"_s));
    // The record stays when the copy could not be removed, so the file remains listed and the
    // deletion can be tried again.
    if (!removed.ok)
        return removed;
    repository_.remove(file_id);

    // Logged under the file's center, not the actor's, which matters when a system administrator
    // deletes a file of some center.
    audit_.log(actor_id, actor_name, u"Xóa file %1"_s.arg(record->text(u"file_name"_s)), u"files"_s,
               {}, id_text(*record, u"center_id"_s));
    return Result::success(u"Đã xóa file."_s);
}

ResultWith<StoredFileInfo>
FileService::replace_file(const QString &file_id, const QString &new_source_path,
                          const QString &actor_id, const QString &actor_name,
                          const QString &actor_center_id, bool is_super_admin)
{
    const std::optional<store::Document> record = repository_.find_by_id(file_id);
    if (!record)
        return ResultWith<StoredFileInfo>::failure(NOT_FOUND);
    if (!_may_delete(*record, actor_center_id, is_super_admin))
        return ResultWith<StoredFileInfo>::failure(
            u"Không có quyền xóa file của trung tâm khác."_s);

    // A missing key and a null value come to the same thing: upload_file turns an absent
    // related_id into an empty text.
    std::optional<QString> related_id;
    if (record->contains(u"related_id"_s))
        related_id = id_text(*record, u"related_id"_s);
    // The new file takes over the old record's center, module and related id, so a system
    // administrator's replacement stays with the file's own center. If the upload fails, the old
    // copy and record are untouched and the failure is returned.
    ResultWith<StoredFileInfo> uploaded =
        upload_file(new_source_path, id_text(*record, u"center_id"_s), record->text(u"module"_s),
                    actor_id, actor_name, related_id);
    if (uploaded.ok) {
        // The new file is in place; a leftover old copy does not change that.
        file_manager_.delete_file(record->text(u"file_path"_s));
        repository_.remove(file_id);
    }
    // The replacement has an id of its own, found in the returned info; the old file_id no longer
    // leads to a record after a success.
    return uploaded;
}

Result FileService::open_file(const QString &file_id)
{
    const std::optional<store::Document> record = repository_.find_by_id(file_id);
    if (!record)
        return Result::failure(NOT_FOUND);
    return file_manager_.open_file(record->text(u"file_path"_s));
}

std::vector<store::Document> FileService::get_files(const QString &center_id,
                                                    const QString &module) const
{
    return repository_.find_by_center(center_id, module);
}

// Records come first and keep the repository's order; matches from the folder are appended after
// them.
std::vector<store::Document> FileService::search_files(const QString &center_id,
                                                       const QString &keyword) const
{
    std::vector<store::Document> results = repository_.search(center_id, keyword);
    // Paths are compared as exact text, so the stored file_path and the one reported by the file
    // manager must be written in the same form, or a file would appear twice.
    QSet<QString> listed;
    for (const store::Document &record : results)
        listed.insert(record.text(u"file_path"_s));

    for (const FileSearchMatch &match : file_manager_.search_files(keyword)) {
        if (listed.contains(match.file_path))
            continue;
        // These entries have no _id, so they cannot be passed to the methods here that look a file
        // up by its id.
        results.push_back({{u"file_path"_s, match.file_path},
                           {u"file_name"_s, match.file_name},
                           {u"file_type"_s, match.file_type},
                           {u"file_size"_s, match.file_size},
                           {u"module"_s, match.module}});
    }
    return results;
}

// No value means that the record does not exist; the copy on disk is not checked.
std::optional<QString> FileService::get_file_path(const QString &file_id) const
{
    const std::optional<store::Document> record = repository_.find_by_id(file_id);
    if (!record)
        return std::nullopt;
    return record->text(u"file_path"_s);
}

} // namespace vantora
