/*
 * Lists a center's files in a table and runs upload, open and delete on them through the file
 * service. refresh() and _search_files() are the two ways to fetch a list, and both end in
 * _show_files(), which rebuilds the table with its row buttons. The buttons carry the file's id,
 * or its path when there is no id, so no action depends on the table's current rows. The module
 * combo box serves twice: it filters the plain list and names the module of the next upload.
 */
#include "views/files/files_view.h"

#include "services/auth_service.h"
#include "utils/constants.h"
#include "utils/file_manager.h"
#include "utils/guarded.h"
#include "widgets/action_cell.h"
#include "widgets/file_picker.h"
#include "widgets/message_box.h"
#include "widgets/page_title.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString ERROR_TITLE = u"Lỗi"_s;
// Used for an upload while the filter stands on "Tất cả", whose value is empty.
const QString DEFAULT_UPLOAD_MODULE = u"document"_s;
constexpr std::int64_t MEBIBYTE = 1048576;
// Must stay the index of "Thao tác" in the header labels; the four text cells of a row fill the
// columns before it.
constexpr int ACTIONS_COLUMN = 4;

// Empty text means the value is no object id; _show_files() relies on that to tell records from
// plain files.
QString id_text(const store::Value &value)
{
    const auto id = value.as_object_id();
    return id ? id->to_hex() : QString();
}

} // namespace

// The combo box is filled in this order and selects its first entry, so keeping "Tất cả" on top
// makes the page start unfiltered. The value becomes the item's data, which is sent to the service
// both as filter and as upload module.
const QList<FilesView::ModuleEntry> FilesView::MODULES = {
    {u"Tất cả"_s, {}},
    {u"Học sinh"_s, u"student"_s},
    {u"Giáo viên"_s, u"teacher"_s},
    {u"Lớp học"_s, u"class"_s},
    {u"Bài tập"_s, u"assignment"_s},
    {u"Test"_s, u"test"_s},
    {u"Tuyển sinh"_s, u"admission"_s},
    {u"Báo cáo"_s, u"report"_s},
    {u"Chứng nhận"_s, u"certificate"_s},
    {u"Ảnh"_s, u"image"_s},
    {u"Video"_s, u"video"_s},
    {u"Tài liệu"_s, u"document"_s},
};

FilesView::FilesView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(make_page_title(u"Quản lý tài liệu"_s, this));

    auto *toolbar = new QHBoxLayout();
    _search = new QLineEdit(this);
    _search->setObjectName(u"searchEdit"_s);
    _search->setPlaceholderText(u"Tìm kiếm file..."_s);
    toolbar->addWidget(_search, 1);
    auto *search_button = new QPushButton(u"Tìm"_s, this);
    search_button->setObjectName(u"searchButton"_s);
    style_button(search_button, u"outline"_s);
    toolbar->addWidget(search_button);
    module_filter_ = new QComboBox(this);
    module_filter_->setObjectName(u"moduleFilter"_s);
    // Filled before its signal is connected: adding the first item changes the current index and
    // would already trigger a refresh.
    for (const ModuleEntry &entry : MODULES)
        module_filter_->addItem(entry.label, entry.value);
    toolbar->addWidget(module_filter_);
    layout->addLayout(toolbar);

    auto *upload_row = new QHBoxLayout();
    upload_picker_ = new FilePickerWidget(u"Chọn file upload"_s);
    upload_picker_->setObjectName(u"uploadPicker"_s);
    upload_row->addWidget(upload_picker_, 1);
    auto *upload_button = new QPushButton(u"Upload"_s, this);
    upload_button->setObjectName(u"uploadButton"_s);
    upload_row->addWidget(upload_button);
    layout->addLayout(upload_row);

    table_ = new QTableWidget(0, 5, this);
    table_->setObjectName(u"filesTable"_s);
    table_->setHorizontalHeaderLabels(
        {u"Tên file"_s, u"Loại"_s, u"Kích thước"_s, u"Module"_s, u"Thao tác"_s});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(false);
    layout->addWidget(table_);

    connect(_search, &QLineEdit::returnPressed, this, guarded(this, &FilesView::_search_files));
    connect(search_button, &QPushButton::clicked, this, guarded(this, &FilesView::_search_files));
    // A new module loads the plain list again, dropping any search result while the typed keyword
    // stays in the field.
    connect(module_filter_, &QComboBox::currentIndexChanged, this,
            guarded(this, &FilesView::refresh));
    connect(upload_button, &QPushButton::clicked, this, guarded(this, &FilesView::_upload));
}

QString FilesView::_format_size(std::int64_t size)
{
    // 1536 bytes give "1.5 KB" and 0 gives "0.0 KB". One byte under the limit rounds to "1024.0
    // KB", and there is no unit above MB, so 1073741824 bytes read "1024.0 MB".
    if (size < MEBIBYTE)
        return u"%1 KB"_s.arg(QString::number(static_cast<double>(size) / 1024.0, 'f', 1));
    return u"%1 MB"_s.arg(QString::number(static_cast<double>(size) / MEBIBYTE, 'f', 1));
}

void FilesView::refresh()
{
    const QString center_id = auth_.get_center_id();
    // Without a center the service is not asked, and the table is emptied so that no earlier list
    // remains.
    if (center_id.isEmpty()) {
        _show_files({});
        return;
    }
    _show_files(file_service_.get_files(center_id, module_filter_->currentData().toString()));
}

void FilesView::_search_files()
{
    const QString keyword = _search->text().trimmed();
    const QString center_id = auth_.get_center_id();
    // A blank keyword goes back to the plain list, which is how a user leaves a search. With a
    // keyword, the selected module is not passed on, so the search is not narrowed by it.
    if (center_id.isEmpty() || keyword.isEmpty()) {
        refresh();
        return;
    }
    _show_files(file_service_.search_files(center_id, keyword));
}

void FilesView::_show_files(const std::vector<store::Document> &files)
{
    // Going through zero rows removes the old items and button cells; setting the new count
    // directly would keep the widgets of rows that exist in both lists.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(files.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const store::Document &file = files[static_cast<std::size_t>(row)];
        const QStringList texts = {file.text(u"file_name"_s), file.text(u"file_type"_s),
                                   _format_size(file.get(u"file_size"_s).as_int64()),
                                   file.text(u"module"_s)};
        for (int column = 0; column < texts.size(); ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));

        auto *actions = new ActionCell();
        // Decides which buttons the row gets. The lambdas below copy the id or path, because the
        // file list is gone by the time a button is clicked.
        const QString file_id = id_text(file.get(u"_id"_s));
        if (file_id.isEmpty()) {
            // A data-folder match has no record: it can be opened by its path, nothing more.
            const QString path = file.text(u"file_path"_s);
            actions->add_button(u"Mở"_s, u"outline"_s, [this, path] { _open_path(path); });
        } else {
            actions->add_button(u"Mở"_s, u"outline"_s, [this, file_id] { _open(file_id); });
            actions->add_button(u"Xóa"_s, u"danger"_s, [this, file_id] { _delete(file_id); });
        }
        actions->place_in(table_, row, ACTIONS_COLUMN);
    }
}

void FilesView::_upload()
{
    // The checks run in order, file first and then center, and the first one to fail shows its
    // warning and ends the upload.
    const QString path = upload_picker_->file_path();
    if (path.isEmpty()) {
        show_warning(this, ERROR_TITLE, u"Vui lòng chọn file trước khi upload."_s);
        return;
    }
    const QString center_id = auth_.get_center_id();
    if (center_id.isEmpty()) {
        show_warning(this, ERROR_TITLE, u"Không xác định được trung tâm."_s);
        return;
    }
    // The upload goes to the module being viewed: with "Ảnh" selected the file is stored under
    // "image", with "Tất cả" under "document".
    QString module = module_filter_->currentData().toString();
    if (module.isEmpty())
        module = DEFAULT_UPLOAD_MODULE;

    const Actor actor = auth_.current_actor();
    const auto result = file_service_.upload_file(path, center_id, module, actor.id, actor.name);
    // After a failure the picker keeps its file, so the user can try again without choosing it
    // anew. After a success it is cleared, and the plain list replaces any search result.
    if (!show_result(this, result))
        return;
    upload_picker_->_clear();
    refresh();
}

// Silent on success; the user gets a message just when opening fails.
void FilesView::_open(const QString &file_id)
{
    const Result result = file_service_.open_file(file_id);
    if (!result.ok)
        show_warning(this, ERROR_TITLE, result.message);
}

// Goes straight to the file manager, since the file service's open_file() needs a record id and
// these rows have none.
void FilesView::_open_path(const QString &file_path)
{
    const Result result = FileManager::instance().open_file(file_path);
    if (!result.ok)
        show_warning(this, ERROR_TITLE, result.message);
}

void FilesView::_delete(const QString &file_id)
{
    if (!confirm(this, u"Xác nhận"_s, u"Bạn có chắc muốn xóa file này?"_s))
        return;
    const Actor actor = auth_.current_actor();
    // The actor's center and the super-admin flag go along with the request; this page makes no
    // permission check of its own.
    const Result result = file_service_.delete_file(file_id, actor.id, actor.name, actor.center_id,
                                                    actor.role == UserRole::SUPER_ADMIN);
    // A refused delete leaves the table as it was, search results included.
    if (show_result(this, result))
        refresh();
}

} // namespace vantora
