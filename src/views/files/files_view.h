#pragma once

#include "services/file_service.h"
#include "store/document.h"
#include "views/page.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace vantora {

class AuthService;
class FilePickerWidget;

// The uploaded files of the signed-in user's center: list, filter by module, search, upload,
// open and delete.
class FilesView : public Page
{
    Q_OBJECT
public:
    struct ModuleEntry
    {
        QString label;
        QString value; // empty for every module
    };
    static const QList<ModuleEntry> MODULES;

    explicit FilesView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    // The plain list of the selected module; the search text is not used.
    void refresh() override;

    // "1.5 KB" below one mebibyte, "1.0 MB" from there on.
    static QString _format_size(std::int64_t size);

    // The search field and its search, as Enter runs it.
    QLineEdit *_search = nullptr;
    void _search_files();

private:
    void _show_files(const std::vector<store::Document> &files);
    void _upload();
    void _open(const QString &file_id);
    void _open_path(const QString &file_path);
    void _delete(const QString &file_id);

    AuthService &auth_;
    FileService file_service_;
    QComboBox *module_filter_ = nullptr;
    FilePickerWidget *upload_picker_ = nullptr;
    QTableWidget *table_ = nullptr;
};

} // namespace vantora
