#pragma once

#include "models/honor.h"
#include "services/honor_service.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace vantora {

class FilePickerWidget;
class MonthEdit;

// "+ Thêm vinh danh", also filled from a suggestion: the class (or none), the student, the
// month, the category, the title, a description and a photo.
class HonorDialog : public QDialog
{
    Q_OBJECT

public:
    // The data and the chosen photo's path (empty: none).
    using Save = std::function<Result(const models::HonorData &, const QString &photo_path)>;

    HonorDialog(const HonorChoices &choices, const models::HonorData &start, const QDate &today,
                Save save, QWidget *parent = nullptr);

    models::HonorData get_data() const;
    QString photo_path() const;

private:
    void _list_students(const QString &keep_id);

    const HonorChoices choices_;
    QComboBox *class_;
    QComboBox *student_;
    MonthEdit *month_;
    QComboBox *category_;
    QLineEdit *title_;
    QPlainTextEdit *description_;
    FilePickerWidget *photo_;
};

} // namespace vantora
