/*
 * Lets the user write a message to the parents of one class and puts it in the sending queue. The
 * constructor builds the form and fixes the send id; _queue() hands the fields to MessageService
 * and closes the dialog only on success, leaving the outcome in queued_.
 */
#include "views/messages/custom_message_dialog.h"

#include "models/message.h"
#include "services/auth_service.h"
#include "utils/guarded.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

// send_id_ is made once per dialog, not per click: if the first attempt is refused and the user
// presses again, the second carries the same id. A new dialog gets a new one.
CustomMessageDialog::CustomMessageDialog(AuthService &auth, const QString &class_id,
                                         const QString &class_code, QWidget *parent)
    : QDialog(parent)
    , auth_(auth)
    , class_id_(class_id)
    , send_id_(QUuid::createUuid().toString(QUuid::Id128))
{
    setObjectName(u"customMessageDialog"_s);
    setWindowTitle(u"Nhắn phụ huynh lớp %1"_s.arg(class_code));
    setMinimumWidth(520);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    channel_ = new QComboBox(this);
    channel_->setObjectName(u"customChannelCombo"_s);
    // The item data, not the visible label, is what _queue() passes on as the channel.
    channel_->addItem(u"Email"_s, models::CHANNEL_EMAIL);
    channel_->addItem(u"Tin nhắn"_s, models::CHANNEL_SMS);
    form->addRow(u"Gửi qua"_s, channel_);
    subject_ = add_line_edit_row(form, u"Tiêu đề thư"_s, u"Thông báo từ {ten_trung_tam}"_s);
    subject_->setObjectName(u"customSubjectEdit"_s);
    text_ = add_plain_text_row(form, u"Nội dung *"_s, 160);
    text_->setObjectName(u"customTextEdit"_s);
    // Only a hint in the empty field: it is not part of toPlainText(), so leaving the field
    // untouched sends an empty text to the service.
    text_->setPlaceholderText(u"Kính gửi phụ huynh em {ten_hoc_sinh}, …"_s);
    layout->addLayout(form);
    auto *places = new QLabel(
        u"Chỗ điền: {ten_hoc_sinh}, {lop}, {ngay}, {ten_trung_tam}. Tin nhắn không dùng tiêu đề."_s,
        this);
    places->setWordWrap(true);
    places->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(TEXT_SECONDARY));
    layout->addWidget(places);

    auto *footer =
        new DialogFooter(u"Hủy"_s, u"Xếp vào hàng gửi"_s, DialogFooter::Look::variants, 160);
    footer->connect_cancel(this);
    footer->confirm_button()->setObjectName(u"queueCustomButton"_s);
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &CustomMessageDialog::_queue));
    layout->addWidget(footer);
}

// The fields go to the service as typed, with places such as {lop} not yet filled in. A refusal
// shows its message and keeps the dialog open with the text intact.
void CustomMessageDialog::_queue()
{
    const ResultWith<QueueOutcome> queued = MessageService().queue_custom(
        class_id_, channel_->currentData().toString(), subject_->text(), text_->toPlainText(),
        send_id_, auth_.current_actor());
    if (!queued.ok) {
        show_warning(this, u"Lỗi"_s, queued.message);
        return;
    }
    // Stored before accept(), which announces the result, so a receiver of that signal already
    // finds the outcome.
    queued_ = queued;
    accept();
}

} // namespace vantora
