#pragma once

#include "services/bank_account_service.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace vantora {

// "Tài khoản nhận tiền": the bank, number and holder that tuition notices print and their QR
// codes pay into. Stays open while the service refuses the values.
class BankAccountDialog : public QDialog
{
    Q_OBJECT

public:
    BankAccountDialog(const Actor &actor, QWidget *parent = nullptr);

private:
    void _on_save();

    Actor actor_;
    BankAccountService service_;
    std::int64_t revision_ = 0;
    QComboBox *bank_;
    QLineEdit *number_;
    QLineEdit *name_;
};

} // namespace vantora
