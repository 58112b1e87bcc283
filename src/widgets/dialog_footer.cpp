/*
 * Builds a right-aligned pair of buttons and wires them to a dialog. The constructor sets the
 * looks and the default button but connects nothing; the caller then picks connect_dialog or
 * connect_save, or connect_cancel with its own handling of the confirm button. set_banded may
 * restyle the row.
 */
#include "widgets/dialog_footer.h"

#include "utils/guarded.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vantora {

DialogFooter::DialogFooter(const QString &cancel_text, const QString &confirm_text, Look look,
                           int confirm_min_width, QWidget *parent)
    : QFrame(parent)
    , cancel_(new QPushButton(cancel_text, this))
    , confirm_(new QPushButton(confirm_text, this))
{
    // A plain row of buttons: the global rule would otherwise paint it grey on white dialogs.
    setObjectName(u"dialogButtonRow"_s);
    setStyleSheet(u"#dialogButtonRow { background: transparent; }"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(cancel_);
    row->addWidget(confirm_);
    if (look == Look::dialog) {
        style_outline_button(cancel_);
        style_primary_button(confirm_, confirm_min_width);
    } else {
        style_button(cancel_, u"outline"_s);
    }
    // Only the confirming button answers Enter.
    cancel_->setAutoDefault(false);
    confirm_->setDefault(true);
}

void DialogFooter::connect_dialog(QDialog *dialog)
{
    connect_cancel(dialog);
    connect(confirm_, &QPushButton::clicked, dialog, &QDialog::accept);
}

void DialogFooter::connect_cancel(QDialog *dialog)
{
    connect(cancel_, &QPushButton::clicked, dialog, &QDialog::reject);
}

// Used in place of connect_dialog: with both, confirm would accept the dialog whatever `save`
// returned.
void DialogFooter::connect_save(QDialog *dialog, std::function<Result()> save)
{
    connect_cancel(dialog);
    // The connection owns the moved-in `save` and, with the dialog as its context, ends when
    // either the dialog or the button is destroyed.
    connect(confirm_, &QPushButton::clicked, dialog, guarded([dialog, save = std::move(save)] {
                if (show_result(dialog, save()))
                    dialog->accept();
            }));
}

void DialogFooter::set_banded()
{
    // The name and the style sheet change together, since the constructor's rule matches only the
    // old name.
    setObjectName(u"dialogFooter"_s);
    setStyleSheet(u"#dialogFooter { background-color: #F8FAFC; border-top: 1px solid #E2E8F0; }"_s);
    layout()->setContentsMargins(24, 16, 24, 16);
    layout()->setSpacing(12);
}

} // namespace vantora
