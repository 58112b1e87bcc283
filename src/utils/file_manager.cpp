#include "utils/file_manager.h"

#include "config/settings.h"
#include "utils/app_config.h"
#include "utils/clock.h"
#include "utils/file_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QUuid>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace vantora {

Q_LOGGING_CATEGORY(lcFileManager, "utils.file_manager")

namespace {

const QHash<QString, QString> MODULE_SUBDIRS = {
    {u"student"_s, u"students"_s},   {u"teacher"_s, u"teachers"_s},
    {u"class"_s, u"classes"_s},      {u"assignment"_s, u"assignments"_s},
    {u"test"_s, u"tests"_s},         {u"admission"_s, u"admissions"_s},
    {u"report"_s, u"reports"_s},     {u"certificate"_s, u"certificates"_s},
    {u"image"_s, u"images"_s},       {u"video"_s, u"videos"_s},
    {u"document"_s, u"documents"_s}, {u"backup"_s, u"backups"_s},
    {u"center"_s, u"images"_s},
};

constexpr std::int64_t BYTES_PER_MB = 1048576;

const QString NOT_CONFIGURED = u"Thư mục dữ liệu chưa được cấu hình."_s;

// Paths handed out (stored in file records, shown to users) use the platform's separators, and
// every path below the data folder is built by this one function so that texts compare equal.
QString join_path(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(QDir::fromNativeSeparators(folder) + u'/' + name);
}

fs::path to_fs_path(const QString &path)
{
    return fs::path(path.toStdU16String());
}

// A failed file-system step: whether the system refused permission, and its own error text.
struct FsError
{
    bool permission = false;
    QString text;
};

FsError fs_error(const std::error_code &code)
{
    return {code == std::errc::permission_denied || code == std::errc::operation_not_permitted,
            QString::fromLocal8Bit(code.message())};
}

FsError fs_error(const std::exception &error)
{
    if (const auto *system = dynamic_cast<const std::system_error *>(&error))
        return fs_error(system->code());
    return {false, QString::fromLocal8Bit(error.what())};
}

// Windows paths ignore letter case; elsewhere two names differing in case are two files.
constexpr Qt::CaseSensitivity PATH_CASE =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// Copies the content, then the modification and access times, then the permission bits (last,
// so that a read-only source does not keep the times from being written).
std::optional<FsError> copy_with_metadata(const QString &source, const QString &target)
{
    // Read the times before copying, which may itself touch the source's access time.
    const QFileInfo source_info(source);
    const QDateTime modified = source_info.lastModified();
    const QDateTime read = source_info.lastRead();

    std::error_code code;
    fs::copy_file(to_fs_path(source), to_fs_path(target), fs::copy_options::none, code);
    if (code)
        return fs_error(code);

    QFile copy(target);
    if (!copy.open(QIODevice::ReadWrite) ||
        !copy.setFileTime(modified, QFileDevice::FileModificationTime) ||
        !copy.setFileTime(read, QFileDevice::FileAccessTime))
        return FsError{copy.error() == QFileDevice::PermissionsError, copy.errorString()};
    copy.close();

    fs::permissions(to_fs_path(target), fs::status(to_fs_path(source)).permissions(),
                    fs::perm_options::replace, code);
    if (code)
        return fs_error(code);
    return std::nullopt;
}

} // namespace

FileManager::FileManager()
{
    const QString recorded = AppConfig::get_data_folder();
    if (!recorded.isEmpty() && QFileInfo(recorded).isDir())
        data_root_ = recorded;
}

FileManager &FileManager::instance()
{
    static FileManager manager;
    return manager;
}

void FileManager::reset_for_tests()
{
    instance() = FileManager();
}

bool FileManager::is_configured() const
{
    return data_root_ && QFileInfo(*data_root_).isDir();
}

Result FileManager::set_data_folder(const QString &folder_path)
{
    const QString root =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder_path).absoluteFilePath()));

    auto failure = [](const FsError &error) {
        if (error.permission)
            return Result::failure(u"Không có quyền ghi vào thư mục đã chọn."_s);
        qCCritical(lcFileManager, "Failed to set data folder: %s", qUtf8Printable(error.text));
        return Result::failure(u"Không thể tạo thư mục dữ liệu: %1"_s.arg(error.text));
    };

    std::error_code code;
    fs::create_directories(to_fs_path(root), code);
    for (qsizetype i = 0; !code && i < DATA_SUBDIRS.size(); ++i)
        fs::create_directories(to_fs_path(join_path(root, DATA_SUBDIRS.at(i))), code);
    if (code)
        return failure(fs_error(code));

    // In use from now on, even if recording it below fails.
    data_root_ = root;
    try {
        AppConfig::save({{u"data_folder"_s, root}});
    } catch (const std::exception &error) {
        return failure(fs_error(error));
    }
    return Result::success(u"Đã thiết lập thư mục dữ liệu: %1"_s.arg(root));
}

QString FileManager::get_subdir(const QString &module) const
{
    if (!data_root_)
        throw std::runtime_error(NOT_CONFIGURED.toStdString());
    const QString path = join_path(*data_root_, MODULE_SUBDIRS.value(module, module));
    fs::create_directories(to_fs_path(path));
    return path;
}

ResultWith<StoredFileInfo> FileManager::save_file(const QString &source_path,
                                                  const QString &module) const
{
    using SaveResult = ResultWith<StoredFileInfo>;
    if (!is_configured())
        return SaveResult::failure(NOT_CONFIGURED);

    const QFileInfo source(source_path);
    if (!source.exists())
        return SaveResult::failure(u"File nguồn không tồn tại."_s);

    const QString extension = _extension_of(source.fileName());
    if (!ALLOWED_EXTENSIONS.contains(extension))
        return SaveResult::failure(u"Định dạng file '%1' không được hỗ trợ."_s.arg(extension));

    if (source.size() > MAX_FILE_SIZE)
        return SaveResult::failure(
            u"File vượt quá giới hạn %1 MB."_s.arg(MAX_FILE_SIZE / BYTES_PER_MB));

    auto failure = [](const FsError &error) {
        if (error.permission)
            return SaveResult::failure(u"Không có quyền ghi file vào thư mục dữ liệu."_s);
        qCCritical(lcFileManager, "File save error: %s", qUtf8Printable(error.text));
        return SaveResult::failure(u"Lỗi khi lưu file: %1"_s.arg(error.text));
    };

    QString subdir;
    try {
        subdir = get_subdir(module);
    } catch (const fs::filesystem_error &error) {
        return failure(fs_error(error));
    }

    const QString stored_name = QUuid::createUuid().toString(QUuid::Id128) + extension;
    const QString target = join_path(subdir, stored_name);
    if (const std::optional<FsError> error = copy_with_metadata(source.filePath(), target)) {
        // An unfinished copy is of no use to anybody.
        std::error_code ignored;
        fs::remove(to_fs_path(target), ignored);
        return failure(*error);
    }

    StoredFileInfo info;
    info.file_path = target;
    info.file_name = source.fileName();
    info.stored_name = stored_name;
    info.file_type = _detect_file_type(extension);
    info.file_size = source.size();
    info.extension = extension;
    info.upload_date = clock::now_utc();
    return SaveResult::success(u"Upload file thành công."_s, std::move(info));
}

std::optional<QString> FileManager::_path_inside_data_folder(const QString &file_path) const
{
    if (!data_root_)
        return std::nullopt;
    const QString root = QFileInfo(*data_root_).canonicalFilePath();
    const QString file = QFileInfo(file_path).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty())
        return std::nullopt;
    // The separator keeps a sibling such as "Data2" from passing for a part of "Data".
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    if (file.size() > prefix.size() && file.startsWith(prefix, PATH_CASE))
        return file;
    return std::nullopt;
}

Result FileManager::delete_file(const QString &file_path) const
{
    if (!QFileInfo::exists(file_path))
        return Result::failure(u"File không tồn tại."_s);

    // The canonical path is removed, so a link can never make this delete outside the folder.
    const std::optional<QString> inside = _path_inside_data_folder(file_path);
    if (!inside)
        return Result::failure(u"Không được phép xóa file ngoài thư mục dữ liệu."_s);

    std::error_code code;
    // A stored file is never a folder; the layout's own subfolders must survive a delete.
    if (fs::is_directory(to_fs_path(*inside), code))
        code = std::make_error_code(std::errc::is_a_directory);
    else if (!code && !fs::remove(to_fs_path(*inside), code) && !code)
        return Result::failure(u"File không tồn tại."_s);
    if (code) {
        const QString text = fs_error(code).text;
        qCCritical(lcFileManager, "File delete error: %s", qUtf8Printable(text));
        return Result::failure(u"Lỗi khi xóa file: %1"_s.arg(text));
    }
    return Result::success(u"Đã xóa file."_s);
}

Result FileManager::open_file(const QString &file_path) const
{
    if (!QFileInfo::exists(file_path))
        return Result::failure(u"File không tồn tại."_s);

    // Paths come from a database shared by every installation, and the shell's "open" runs
    // programs: only copies stored in this computer's data folder are handed over.
    const std::optional<QString> inside = _path_inside_data_folder(file_path);
    if (!inside)
        return Result::failure(u"Không được phép mở file ngoài thư mục dữ liệu."_s);
    // A folder would be shown, or what a crafted one holds run; stored copies are files.
    if (!QFileInfo(*inside).isFile())
        return Result::failure(u"File không tồn tại."_s);

    if (const std::optional<QString> error = file_opener().open(*inside)) {
        qCCritical(lcFileManager, "File open error: %s", qUtf8Printable(*error));
        return Result::failure(u"Không thể mở file: %1"_s.arg(*error));
    }
    return Result::success(u"Đã mở file."_s);
}

QList<FileSearchMatch> FileManager::search_files(const QString &keyword) const
{
    QList<FileSearchMatch> matches;
    if (!is_configured())
        return matches;

    const QString needle = keyword.toLower();
    for (const QString &subdir : DATA_SUBDIRS) {
        const QString folder = join_path(*data_root_, subdir);
        // Entries that cannot be read are not listed, and an unreadable folder lists nothing.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            if (!entry.fileName().toLower().contains(needle))
                continue;
            matches.append({join_path(folder, entry.fileName()), entry.fileName(),
                            _detect_file_type(_extension_of(entry.fileName())), entry.size(),
                            subdir});
        }
    }
    return matches;
}

QString FileManager::_detect_file_type(const QString &extension)
{
    const QString ext = extension.toLower();
    if (ALLOWED_IMAGE_EXTENSIONS.contains(ext))
        return u"image"_s;
    if (ALLOWED_VIDEO_EXTENSIONS.contains(ext))
        return u"video"_s;
    if (ALLOWED_DOCUMENT_EXTENSIONS.contains(ext))
        return u"document"_s;
    return u"other"_s;
}

QString FileManager::_extension_of(const QString &file_name)
{
    qsizetype first = 0;
    while (first < file_name.size() && file_name.at(first) == u'.')
        ++first;
    const qsizetype dot = file_name.lastIndexOf(u'.');
    if (dot < first)
        return {};
    return file_name.mid(dot).toLower();
}

} // namespace vantora
