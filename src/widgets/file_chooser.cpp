/*
 * Keeps the one FileChooser that file and folder questions go to, with Qt's static QFileDialog
 * functions behind the default. file_chooser returns whichever is installed at the time, and
 * set_file_chooser swaps it and hands the old one to the caller.
 */
#include "widgets/file_chooser.h"

#include "utils/replaceable.h"

#include <QFileDialog>

#include <utility>

namespace vantora {

namespace {

class QFileDialogChooser : public FileChooser
{
public:
    QString open_file(QWidget *parent, const QString &caption, const QString &dir,
                      const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QString existing_directory(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
    }

    QString save_file(QWidget *parent, const QString &caption, const QString &path,
                      const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, path, filter);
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
