#pragma once

#include "services/cash_book_service.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace vantora {

// "+ Thêm khoản thu" / "+ Thêm khoản chi": category, amount, day, method and description. The
// dialog stays open while the service refuses what was typed; what is saved again unchanged
// (after a lost connection) goes under the same id, so it is never recorded twice.
class CashEntryDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const CashEntryInput &)>;
    CashEntryDialog(const QString &kind, Save save, QWidget *parent = nullptr);

    CashEntryInput input() const;

private:
    void _on_confirm();

    QString kind_;
    QComboBox *category_;
    QLineEdit *amount_;
    QDateEdit *date_;
    QComboBox *method_;
    QPlainTextEdit *description_;
    Save save_;
    CashEntryInput tried_;
};

// The reason of voiding an entry, which voids it; the dialog stays open with what was typed while
// the void is refused.
class VoidReasonDialog : public QDialog
{
    Q_OBJECT

public:
    using Void = std::function<Result(const QString &reason)>;
    VoidReasonDialog(const QString &what, Void void_entry, QWidget *parent = nullptr);
    QString reason() const;

private:
    QLineEdit *reason_;
};

} // namespace vantora
