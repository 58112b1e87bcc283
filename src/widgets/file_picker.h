#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantora {

// Asks for one local file and remembers its path; copying it is the caller's job.
class FilePickerWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString DEFAULT_FILTER = QStringLiteral("Tất cả (*.*)");
    static constexpr int PREVIEW_SIZE = 120;

    explicit FilePickerWidget(const QString &label = QStringLiteral("Chọn file"),
                              const QString &file_filter = DEFAULT_FILTER,
                              bool show_preview = false, QWidget *parent = nullptr);

    const QString &file_path() const { return file_path_; }
    // Shows an already known path (for example a stored one) without any check; an empty path
    // changes nothing.
    void set_file_path(const QString &path);
    // Forgets the choice.
    void _clear();

Q_SIGNALS:
    // Only for a choice made through the dialog.
    void file_selected(const QString &path);

private:
    void _choose();
    void _take(const QString &path);
    void _update_preview(const QString &path);

    QString file_path_;
    QString file_filter_;
    bool show_preview_;
    QLabel *path_label_;
    QPushButton *choose_button_;
    QPushButton *clear_button_;
    QLabel *preview_ = nullptr;
};

} // namespace vantora
