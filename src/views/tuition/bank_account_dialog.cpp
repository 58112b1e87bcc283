/*
 * Loads the stored receiving account into a small form and saves it through the service. The
 * constructor keeps the revision it read, or 0 when nothing is stored, and _on_save sends it along
 * with the bank, number and holder. Without a stored account the fields start from what the
 * service proposes. A refused save leaves the form open with its values; a successful one closes
 * it.
 */
#include "views/tuition/bank_account_dialog.h"

#include "utils/guarded.h"
#include "utils/vietqr.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

BankAccountDialog::BankAccountDialog(const Actor &actor, QWidget *parent)
    : QDialog(parent)
    , actor_(actor)
{
    setWindowTitle(u"Tài khoản nhận tiền"_s);
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(
        u"Thông báo học phí in tài khoản này, và mã QR trên thông báo chuyển tiền vào đây."_s,
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    const std::optional<BankAccount> stored = service_.get_account(actor_);
    revision_ = stored ? stored->revision : 0;
    auto *form = new QFormLayout;
    bank_ = new QComboBox(this);
    bank_->setObjectName(u"bankCombo"_s);
    bank_->addItem(u"— Chọn ngân hàng —"_s, QString());
    // The bin is the item's value: it finds the stored bank again below and is what _on_save
    // sends. The label is for reading only.
    for (const vietqr::Bank &bank : vietqr::BANKS)
        bank_->addItem(u"%1 (%2)"_s.arg(bank.name, bank.bin), bank.bin);
    if (stored)
        bank_->setCurrentIndex(std::max(0, bank_->findData(stored->bin)));
    form->addRow(u"Ngân hàng *"_s, bank_);
    number_ =
        add_line_edit_row(form, u"Số tài khoản *"_s, stored ? stored->account_number : QString());
    number_->setObjectName(u"accountNumberEdit"_s);
    // This limit is wider than MAX_ACCOUNT_DIGITS by eight characters, so it does not prove that
    // the number is valid; the text goes to the service as typed.
    number_->setMaxLength(vietqr::MAX_ACCOUNT_DIGITS + 8);
    name_ =
        add_line_edit_row(form, u"Chủ tài khoản *"_s, stored ? stored->account_name : QString());
    name_->setObjectName(u"accountNameEdit"_s);
    name_->setPlaceholderText(u"VD: TRUNG TAM ANH NGU ANH DUONG"_s);
    layout->addLayout(form);
    if (!stored) {
        // A first account: what the center information already says about its bank.
        const vietqr::ProposedAccount proposed = service_.proposed_account(actor_);
        // findData gives -1 for a bin that is not in the list, or whatever the placeholder's own
        // value matches. Raising it to 0 selects the placeholder, so an unknown bank shows as not
        // chosen.
        bank_->setCurrentIndex(std::max(0, bank_->findData(proposed.bin)));
        number_->setText(proposed.account_number);
        name_->setText(proposed.account_name);
        // One proposed part is enough for the hint; with all three empty the form simply starts
        // blank.
        if (!proposed.bin.isEmpty() || !proposed.account_number.isEmpty() ||
            !proposed.account_name.isEmpty()) {
            auto *from_center = new QLabel(u"Đề xuất từ thông tin ngân hàng của trung tâm: vui "
                                           u"lòng kiểm tra trước khi lưu."_s,
                                           this);
            from_center->setObjectName(u"proposedAccountHint"_s);
            from_center->setWordWrap(true);
            from_center->setStyleSheet(u"color: %1; background: transparent;"_s.arg(WARNING_COLOR));
            layout->addWidget(from_center);
        }
    }

    auto *footer = new DialogFooter(u"Hủy"_s, u"Lưu"_s, DialogFooter::Look::variants);
    footer->connect_cancel(this);
    // Connected directly to the button, so _on_save has to show the messages and close the dialog
    // itself.
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &BankAccountDialog::_on_save));
    layout->addWidget(footer);
}

void BankAccountDialog::_on_save()
{
    const ResultWith<BankAccount> saved = service_.save_account(
        {bank_->currentData().toString(), number_->text(), name_->text()}, revision_, actor_);
    // Returning without accept() keeps the dialog open, and the revision stays the one that was
    // read. The saved value is used only past this check.
    if (!saved.ok) {
        show_warning(this, u"Lỗi"_s, saved.message);
        return;
    }
    revision_ = saved.value->revision;
    show_info(this, u"Thành công"_s, saved.message);
    accept();
}

} // namespace vantora
