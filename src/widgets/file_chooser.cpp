#include "widgets/file_chooser.h"

#include "utils/replaceable.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Qt's own dialog writes sizes and modified times in the system's language (English month
// names on an English system): they are shown in the program's language instead.
class FileColumnsInVietnamese : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case SIZE_COLUMN:
            if (files->isDir(file))
                break;
            return QLocale().formattedDataSize(files->size(file), 1,
                                               QLocale::DataSizeTraditionalFormat);
        case MODIFIED_COLUMN:
            return QLocale().toString(files->lastModified(file), u"dd/MM/yyyy HH:mm"_s);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int SIZE_COLUMN = 1;
    static constexpr int TYPE_COLUMN = 2;
    static constexpr int MODIFIED_COLUMN = 3;
};

constexpr int COLUMN_PADDING = 24;

QString choose(QWidget *parent, const QString &caption, const QString &path, const QString &filter,
               QFileDialog::AcceptMode mode, QFileDialog::FileMode files,
               QFileDialog::Options options = {})
{
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(files);
    dialog.setOptions(options);
    dialog.setProxyModel(new FileColumnsInVietnamese(&dialog));
    // The columns as wide as their headers and the texts they show (Qt sizes them for English).
    if (auto *list = dialog.findChild<QTreeView *>(u"treeView"_s)) {
        const QFontMetrics text = list->fontMetrics();
        const QFontMetrics header = list->header()->fontMetrics();
        const QAbstractItemModel *model = list->model();
        for (const auto &[column, sample] :
             {std::pair{FileColumnsInVietnamese::SIZE_COLUMN, u"999,9 MB"_s},
              std::pair{FileColumnsInVietnamese::TYPE_COLUMN, u"Bảng tính Excel"_s},
              std::pair{FileColumnsInVietnamese::MODIFIED_COLUMN, u"00/00/0000 00:00"_s}}) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            list->setColumnWidth(
                column, std::max(text.horizontalAdvance(sample), header.horizontalAdvance(title)) +
                            COLUMN_PADDING);
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

class QFileDialogChooser : public FileChooser
{
public:
    QString open_file(QWidget *parent, const QString &caption, const QString &dir,
                      const QString &filter) override
    {
        return choose(parent, caption, dir, filter, QFileDialog::AcceptOpen,
                      QFileDialog::ExistingFile);
    }

    QString existing_directory(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return choose(parent, caption, dir, {}, QFileDialog::AcceptOpen, QFileDialog::Directory,
                      QFileDialog::ShowDirsOnly);
    }

    QString save_file(QWidget *parent, const QString &caption, const QString &path,
                      const QString &filter) override
    {
        return choose(parent, caption, path, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    }
};

Replaceable<FileChooser> &installed_chooser()
{
    // Created at the first call, so it does not depend on the order in which other static objects
    // are built.
    static Replaceable<FileChooser> chooser(
        []() -> std::unique_ptr<FileChooser> { return std::make_unique<QFileDialogChooser>(); });
    return chooser;
}

} // namespace

std::unique_ptr<FileChooser> set_file_chooser(std::unique_ptr<FileChooser> chooser)
{
    return installed_chooser().replace(std::move(chooser));
}

FileChooser &file_chooser()
{
    return installed_chooser().get();
}

} // namespace vantora
