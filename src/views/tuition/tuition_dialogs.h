#pragma once

#include "services/tuition_service.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTableWidget;

namespace vantora {

// "Thu học phí": a student found by name, code or phone, that student's open bills with what
// is left (oldest first) and the amounts to collect, the method, payer and note.
class CollectDialog : public QDialog
{
    Q_OBJECT

public:
    CollectDialog(TuitionService &service, const Actor &actor, QWidget *parent = nullptr);

    // The receipt once collected.
    const std::optional<ReceiptRecord> &receipt() const { return receipt_; }
    void choose_student(const QString &student_id);

private:
    void _search();
    void _student_clicked(QListWidgetItem *item);
    void _collect();
    void _update_total();

    TuitionService &service_;
    Actor actor_;
    QLineEdit *search_ = nullptr;
    QListWidget *students_ = nullptr;
    QLabel *student_label_ = nullptr;
    QTableWidget *bills_ = nullptr;
    QLabel *total_ = nullptr;
    QComboBox *method_ = nullptr;
    QLineEdit *payer_ = nullptr;
    QLineEdit *note_ = nullptr;
    QString student_id_;
    std::vector<OpenBill> open_;
    std::optional<ReceiptRecord> receipt_;
    // The collection last tried: typed again unchanged while its receipt is in doubt (a lost
    // connection), it goes under the same receipt id, so it is never recorded twice.
    models::ReceiptData tried_;
};

// The amount, discount (an amount or a percentage of the bill) with its reason and the note of
// one bill, or the discount for all of the student's bills of the month. The dialog stays open,
// with what was typed, while the save is refused.
class BillDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const TuitionService::BillChange &)>;
    // The discount and its reason for every open bill of the student that month.
    using SaveMonth = std::function<Result(const QString &discount, const QString &reason)>;
    // save_month: given when the student has other open bills that month.
    BillDialog(const BillRow &row, Save save, SaveMonth save_month = {}, QWidget *parent = nullptr);
    // nullopt while an amount does not parse.
    std::optional<TuitionService::BillChange> change() const;

private:
    Result _save();

    QLineEdit *amount_ = nullptr;
    QLineEdit *discount_ = nullptr;
    QLineEdit *reason_ = nullptr;
    QLineEdit *note_ = nullptr;
    QCheckBox *whole_month_ = nullptr;
    std::int64_t revision_ = 0;
    Save save_;
    SaveMonth save_month_;
};

// "Hủy phiếu thu": asks for the reason and voids with it, staying open with what was typed while
// the void is refused.
class VoidReceiptDialog : public QDialog
{
    Q_OBJECT

public:
    using Void = std::function<Result(const QString &reason)>;
    VoidReceiptDialog(const QString &number, Void void_receipt, QWidget *parent = nullptr);
    QString reason() const;

private:
    QPlainTextEdit *reason_ = nullptr;
};

} // namespace vantora
