#pragma once

#include "services/pay_service.h"
#include "utils/result.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace vantora {

// The rates of one teacher: the default and one per class; a blank field has no rate. The
// dialog stays open while the service refuses what was typed.
class RateDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const QList<RateInput> &)>;
    RateDialog(const TeacherRates &rates, Save save, QWidget *parent = nullptr);

    QList<RateInput> inputs() const;

private:
    void _on_confirm();

    struct RateField
    {
        QString class_id; // empty: the default
        std::optional<std::int64_t> shown;
        QLineEdit *edit = nullptr;
    };
    QList<RateField> fields_;
    Save save_;
};

// "Chốt lương": the computed lessons and amount, the bonus, the deduction and a note.
class CloseMonthDialog : public QDialog
{
    Q_OBJECT

public:
    using Save =
        std::function<Result(const QString &bonus, const QString &deduction, const QString &note)>;
    CloseMonthDialog(const PayslipRecord &record, Save save, QWidget *parent = nullptr);

private:
    void _on_confirm();

    QLineEdit *bonus_;
    QLineEdit *deduction_;
    QPlainTextEdit *note_;
    Save save_;
};

// "Đã trả lương": the payslip's teacher, month and total, and how it is paid ("Hình thức"). The
// dialog stays open while the service refuses.
class PayDialog : public QDialog
{
    Q_OBJECT

public:
    using Pay = std::function<Result(const QString &method)>;
    PayDialog(const PayslipRecord &record, Pay pay, QWidget *parent = nullptr);
    // Anyone's payslip: person_caption "Giáo viên" or "Nhân viên".
    PayDialog(const QString &person_caption, const QString &name, const QString &month,
              std::int64_t total, Pay pay, QWidget *parent = nullptr);

private:
    QComboBox *method_;
};

// The text of a rate: "150.000 đ" or "Chưa có đơn giá".
QString rate_text(const std::optional<std::int64_t> &rate);

} // namespace vantora
