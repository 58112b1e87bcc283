#pragma once

#include "models/student.h"
#include "services/student_service.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vantora {

class OptionalDateEdit;

// A student's record: empty for a new student; for a stored one also its classes and its
// attendance. The dialog stays open until `save` accepts the values, so nothing typed is lost
// to a refusal; read-only, it only shows.
class StudentDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const models::StudentData &)>;

    StudentDialog(const std::optional<StudentDetails> &existing, bool read_only, Save save,
                  QWidget *parent = nullptr);
    // A new student with its values filled beforehand (from another record), and a group of
    // the caller's under the form (the class to join, say); the dialog owns it.
    StudentDialog(const models::StudentData &filled, QWidget *extra, Save save,
                  QWidget *parent = nullptr);

    models::StudentData get_data() const;
    // "Chuyên cần: 18/20 buổi (90%)", or that no lesson was marked yet.
    static QString attendance_text(std::int64_t attended, std::int64_t marked);

private:
    StudentDialog(const std::optional<StudentDetails> &existing, const models::StudentData &data,
                  bool read_only, QWidget *extra, Save save, QWidget *parent);

    Save save_;
    QLineEdit *full_name_;
    OptionalDateEdit *date_of_birth_;
    QComboBox *gender_;
    QLineEdit *phone_;
    QLineEdit *email_;
    QLineEdit *school_;
    QLineEdit *grade_;
    QLineEdit *address_;
    QComboBox *status_;
    QDateEdit *enrolled_at_;
    QLineEdit *parent_name_;
    QLineEdit *parent_phone_;
    QLineEdit *parent_email_;
    QPlainTextEdit *note_;
};

} // namespace vantora
