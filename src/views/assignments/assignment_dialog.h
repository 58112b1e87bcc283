#pragma once

#include "models/assignment.h"
#include "store/document.h"
#include "utils/result.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace vantora {

class OptionalDateEdit;

// "Giao bài": a new item of the class with its files, or "Sửa bài": the stored one's details
// (its files stay as they are). The service judges every value and copies the files; the dialog
// stays open until `save` accepts them, so a refusal keeps what was typed.
class AssignmentDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const models::AssignmentData &, const QStringList &)>;

    AssignmentDialog(const QString &class_id, const QString &class_label, const QDate &today,
                     const std::optional<store::Document> &stored, Save save,
                     QWidget *parent = nullptr);

    // A max score that is not a mark comes back as -1, for the service to refuse.
    models::AssignmentData get_data() const;
    QStringList attachment_paths() const;

private:
    void _add_file();

    QString class_id_;
    QLineEdit *title_;
    QComboBox *kind_;
    QPlainTextEdit *description_;
    QDateEdit *assigned_on_;
    OptionalDateEdit *due_on_;
    QLineEdit *max_score_;
    QDoubleSpinBox *weight_;
    QListWidget *files_;
};

} // namespace vantora
