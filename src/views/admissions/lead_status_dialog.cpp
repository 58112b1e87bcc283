/*
 * Offers the states a lead can be moved to and turns the choice into a LeadStatusChange. The
 * constructor fills the combo and ties the reason row's visibility to it. On save, the footer's
 * callback reads the form through get_change(), hands the result to the caller's `save` and
 * returns its Result to the footer.
 */
#include "views/admissions/lead_status_dialog.h"

#include "models/lead.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

LeadStatusDialog::LeadStatusDialog(const QString &lead_name, const QString &current, Save save,
                                   QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Đổi trạng thái"_s);
    setMinimumWidth(460);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto *form = new QFormLayout;
    add_label_row(form, u"Hồ sơ"_s, lead_name, true);
    add_label_row(form, u"Hiện tại"_s, option_label(models::LEAD_STATUSES, current));
    status_ = new QComboBox(this);
    status_->setObjectName(u"statusCombo"_s);
    // Enrolling goes through "Chuyển thành học sinh"; the service judges the rest.
    for (const StatusOption &option : models::LEAD_STATUSES)
        if (option.value != current && option.value != models::LEAD_ENROLLED)
            status_->addItem(option.label, option.value);
    form->addRow(u"Chuyển sang"_s, status_);
    reason_ = add_line_edit_row(form, u"Lý do"_s);
    reason_->setObjectName(u"reasonEdit"_s);
    reason_->setPlaceholderText(u"Khi không theo học: học phí, xa nhà, chọn nơi khác..."_s);
    // Compares the item data, not the visible label, so labels can be reworded without changing
    // this test. The whole row is hidden, caption included.
    const auto show_reason = [this, form] {
        const bool lost = status_->currentData().toString() == models::LEAD_LOST;
        form->setRowVisible(reason_, lost);
    };
    connect(status_, &QComboBox::currentIndexChanged, this, show_reason);
    // The combo was filled before the signal was connected, so the state selected at opening has
    // not set the row's visibility yet.
    show_reason();
    layout->addLayout(form);
    auto *footer = new DialogFooter(u"Hủy"_s, u"Lưu"_s, DialogFooter::Look::dialog, 120, this);
    footer->connect_save(this, [this, save = std::move(save)] { return save(get_change()); });
    layout->addWidget(footer);
}

LeadStatusChange LeadStatusDialog::get_change() const
{
    return {status_->currentData().toString(), reason_->text().trimmed()};
}

} // namespace vantora
