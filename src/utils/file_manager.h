#pragma once

#include "utils/result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora {

// What a successful save_file returns; the file service adds the record's identifier.
struct StoredFileInfo
{
    QString file_path;   // full path of the stored copy
    QString file_name;   // the source's name, letter case unchanged
    QString stored_name; // 32 hex digits and the lower-case extension
    QString file_type;   // "image", "video", "document" or "other"
    std::int64_t file_size = 0;
    QString extension; // lower case, with its dot
    QDateTime upload_date;
    QString _id; // the file record's identifier, empty until the record is written
};

// One file found on disk by search_files.
struct FileSearchMatch
{
    QString file_path;
    QString file_name; // the name on disk
    QString file_type;
    std::int64_t file_size = 0;
    QString module; // the subfolder's name, e.g. "documents"
};

// Owns this computer's data folder: its layout, the copies stored in it, and opening, deleting
// and finding them. One per process; it never touches the database.
class FileManager
{
public:
    static FileManager &instance();
    // Forgets the folder and reads the local installation file again, keeping the same object so
    // that references held by services stay valid.
    static void reset_for_tests();

    const std::optional<QString> &data_root() const { return data_root_; }
    // A folder is set and exists right now.
    bool is_configured() const;

    Result set_data_folder(const QString &folder_path);
    // The module's subfolder, created with its parents when missing. Throws std::runtime_error
    // without a data folder, std::filesystem::filesystem_error when it cannot be created.
    QString get_subdir(const QString &module) const;
    ResultWith<StoredFileInfo> save_file(const QString &source_path, const QString &module) const;
    Result delete_file(const QString &file_path) const;
    Result open_file(const QString &file_path) const;
    QList<FileSearchMatch> search_files(const QString &keyword) const;

    static QString _detect_file_type(const QString &extension);
    // The lower-case extension with its dot, empty when the name has none (leading dots of a
    // name such as ".profile" do not start an extension).
    static QString _extension_of(const QString &file_name);

private:
    FileManager();

    // The canonical path of an existing file that lies below the data folder, else nullopt.
    std::optional<QString> _path_inside_data_folder(const QString &file_path) const;

    std::optional<QString> data_root_;
};

} // namespace vantora
