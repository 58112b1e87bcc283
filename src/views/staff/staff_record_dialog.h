#pragma once

#include "models/staff_record.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vantora {

class OptionalDateEdit;

// A person's staff record: empty, filled from an account, or a stored one. The dialog stays
// open with what was typed until `save` accepts the values.
class StaffRecordDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const models::StaffRecordData &)>;

    // account_name: the linked account as shown ("" for none).
    StaffRecordDialog(const models::StaffRecordData &data, bool existing,
                      const QString &account_name, Save save, QWidget *parent = nullptr);

    // Nothing when the salary typed is no amount.
    std::optional<models::StaffRecordData> get_data() const;

private:
    void _save();
    void _show_salary_caption();

    Save save_;
    QString user_id_;
    QLineEdit *full_name_;
    QLineEdit *position_;
    QLineEdit *phone_;
    QLineEdit *email_;
    QLineEdit *id_number_;
    OptionalDateEdit *date_of_birth_;
    QLineEdit *address_;
    QDateEdit *start_on_;
    OptionalDateEdit *end_on_;
    QComboBox *contract_;
    QLabel *salary_caption_;
    QLineEdit *salary_;
    QLineEdit *bank_bin_;
    QLineEdit *bank_account_;
    QPlainTextEdit *note_;
};

} // namespace vantora
