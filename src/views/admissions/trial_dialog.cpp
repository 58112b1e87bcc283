/*
 * Asks for the class and day of a trial lesson, passes both to the caller's `save` from the
 * footer's callback and returns its Result to the footer.
 */
#include "views/admissions/trial_dialog.h"

#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

TrialDialog::TrialDialog(const QString &lead_name, const std::vector<ClassChoice> &classes,
                         const QDate &first_day, Save save, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Học thử"_s);
    setMinimumWidth(480);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto *form = new QFormLayout;
    add_label_row(form, u"Hồ sơ"_s, lead_name, true);
    class_ = new QComboBox(this);
    class_->setObjectName(u"trialClassCombo"_s);
    // The label is only for display; the class id travels as item data, which the save callback
    // reads back.
    for (const ClassChoice &choice : classes)
        class_->addItem(choice.label, choice.class_id);
    form->addRow(u"Lớp học thử"_s, class_);
    day_ = add_date_row(form, u"Ngày học thử"_s, u"trialDayEdit"_s, first_day);
    layout->addLayout(form);
    auto *footer = new DialogFooter(u"Hủy"_s, u"Lưu"_s, DialogFooter::Look::dialog, 120, this);
    // Both widgets are read at the moment of saving. An empty `classes` leaves no current item, so
    // `save` would then receive an empty class_id.
    footer->connect_save(this, [this, save = std::move(save)] {
        return save(class_->currentData().toString(), day_->date());
    });
    layout->addWidget(footer);
}

} // namespace vantora
