#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace vantora {

// File and folder dialogs go through one chooser so tests can answer them.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Empty text when cancelled.
    virtual QString open_file(QWidget *parent, const QString &caption, const QString &dir,
                              const QString &filter) = 0;
    virtual QString existing_directory(QWidget *parent, const QString &caption,
                                       const QString &dir) = 0;
    // A new or existing file to write; `path` proposes folder and name.
    virtual QString save_file(QWidget *parent, const QString &caption, const QString &path,
                              const QString &filter) = 0;
};

// Installs a chooser (nullptr restores the QFileDialog one); returns the previous one.
std::unique_ptr<FileChooser> set_file_chooser(std::unique_ptr<FileChooser> chooser);
FileChooser &file_chooser();

} // namespace vantora
