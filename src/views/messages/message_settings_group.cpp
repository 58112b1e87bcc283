/*
 * Builds the settings form, fills it from the stored settings and hands what is typed back to the
 * service. The constructor only creates and connects the widgets, so refresh() has to run before
 * the fields hold stored values. One subject field and one text field serve every kind of message:
 * templates_ holds the words of all kinds, shown_kind_ tells whose words are in the two fields,
 * and switching kinds first puts the typed words back. Saving and test sending both read the form
 * through _typed(). The revision read by refresh() goes back with the next save, and a successful
 * save replaces it.
 */
#include "views/messages/message_settings_group.h"

#include "models/message.h"
#include "services/auth_service.h"
#include "services/message_settings_service.h"
#include "utils/guarded.h"
#include "views/messages/outbox_dialog.h"
#include "widgets/background_call.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Word wrap lets a long note grow in height instead of forcing the whole form wider.
QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(TEXT_SECONDARY));
    return label;
}

} // namespace

MessageSettingsGroup::MessageSettingsGroup(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , auth_(auth)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QGroupBox *group = make_form_group(u"Tin nhắn cho phụ huynh"_s, -1, this);
    group->setObjectName(u"messageSettingsGroup"_s);
    QFormLayout *form = group_form(group);

    host_ = add_line_edit_row(form, u"Máy chủ thư (SMTP):"_s);
    host_->setObjectName(u"smtpHostEdit"_s);
    host_->setPlaceholderText(u"smtp.gmail.com"_s);
    port_ = new QSpinBox(group);
    port_->setObjectName(u"smtpPortSpin"_s);
    // The spin box clamps what it is given: a stored port of 0 would appear as 1, and the next
    // save would write 1.
    port_->setRange(1, 65535);
    security_ = new QComboBox(group);
    security_->setObjectName(u"smtpSecurityCombo"_s);
    // The second argument is the value that is stored and looked up again by refresh(); the first
    // is only the label, so a label can change without touching stored settings.
    security_->addItem(u"STARTTLS"_s, u"starttls"_s);
    security_->addItem(u"SSL/TLS"_s, u"smtps"_s);
    auto *port_row = new QHBoxLayout;
    port_row->addWidget(port_);
    port_row->addWidget(new QLabel(u"Bảo mật:"_s, group));
    port_row->addWidget(security_);
    port_row->addStretch();
    form->addRow(u"Cổng:"_s, port_row);
    user_ = add_line_edit_row(form, u"Tên đăng nhập:"_s);
    user_->setObjectName(u"smtpUserEdit"_s);
    sender_name_ = add_line_edit_row(form, u"Tên người gửi:"_s);
    sender_name_->setObjectName(u"senderNameEdit"_s);
    sender_address_ = add_line_edit_row(form, u"Địa chỉ gửi:"_s);
    sender_address_->setObjectName(u"senderAddressEdit"_s);
    form->addRow(QString(), hint(u"Mật khẩu máy chủ thư được đọc từ SMTP_PASSWORD trong file .env "
                                 "của máy này, không lưu trong cơ sở dữ liệu."_s,
                                 group));

    gateway_url_ = add_line_edit_row(form, u"Cổng tin nhắn (HTTPS):"_s);
    gateway_url_->setObjectName(u"gatewayUrlEdit"_s);
    gateway_url_->setPlaceholderText(u"https://…"_s);
    gateway_body_ = add_plain_text_row(form, u"Mẫu nội dung JSON:"_s, 60);
    gateway_body_->setObjectName(u"gatewayBodyEdit"_s);
    // A raw string keeps the JSON quotes unescaped. It is placeholder text only: a field left
    // blank still reads as an empty string in _typed().
    gateway_body_->setPlaceholderText(uR"({"to": "{phone}", "message": "{text}"})"_s);
    form->addRow(QString(), hint(u"Mã truy cập của cổng tin nhắn được đọc từ SMS_GATEWAY_TOKEN "
                                 "trong file .env."_s,
                                 group));

    absence_alerts_ = new QCheckBox(u"Báo phụ huynh khi học sinh vắng không phép"_s, group);
    absence_alerts_->setObjectName(u"absenceAlertsCheck"_s);
    absence_channel_ = new QComboBox(group);
    absence_channel_->setObjectName(u"absenceChannelCombo"_s);
    absence_channel_->addItem(u"Tin nhắn"_s, models::CHANNEL_SMS);
    absence_channel_->addItem(u"Email"_s, models::CHANNEL_EMAIL);
    auto *absence_row = new QHBoxLayout;
    absence_row->addWidget(absence_alerts_);
    absence_row->addWidget(absence_channel_);
    absence_row->addStretch();
    form->addRow(u"Báo vắng:"_s, absence_row);
    per_minute_ = new QSpinBox(group);
    per_minute_->setObjectName(u"perMinuteSpin"_s);
    per_minute_->setRange(1, 600);
    form->addRow(u"Số tin mỗi phút:"_s, per_minute_);

    template_kind_ = new QComboBox(group);
    template_kind_->setObjectName(u"templateKindCombo"_s);
    // The kind itself is the item's data, and _show_template() uses it as the key into templates_.
    for (const QString &kind : models::message_kinds())
        template_kind_->addItem(models::message_kind_title(kind), kind);
    form->addRow(u"Mẫu tin:"_s, template_kind_);
    template_subject_ = add_line_edit_row(form, u"Tiêu đề thư:"_s);
    template_subject_->setObjectName(u"templateSubjectEdit"_s);
    template_text_ = add_plain_text_row(form, u"Nội dung:"_s, 90);
    template_text_->setObjectName(u"templateTextEdit"_s);
    form->addRow(QString(),
                 hint(u"Chỗ điền: {ten_hoc_sinh}, {lop}, {thang}, {so_tien}, {han_nop}, {ngay}, "
                      "{ten_trung_tam}."_s,
                      group));

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(u"Lưu cài đặt tin nhắn"_s, group);
    save->setObjectName(u"saveMessageSettingsButton"_s);
    test_to_ = new QLineEdit(group);
    test_to_->setObjectName(u"testToEdit"_s);
    test_to_->setPlaceholderText(u"Email hoặc số điện thoại nhận thử"_s);
    auto *test = new QPushButton(u"Gửi thử"_s, group);
    test->setObjectName(u"sendTestButton"_s);
    style_button(test, u"outline"_s);
    auto *outbox = new QPushButton(u"Hộp tin đã gửi"_s, group);
    outbox->setObjectName(u"openOutboxButton"_s);
    style_button(outbox, u"outline"_s);
    buttons->addWidget(save);
    buttons->addSpacing(16);
    buttons->addWidget(test_to_, 1);
    buttons->addWidget(test);
    buttons->addWidget(outbox);
    form->addRow(QString(), buttons);
    layout->addWidget(group);

    // Connected after the combo is filled, because adding the first item moves the current index
    // from -1 to 0. An earlier connection would run _show_template() before the subject and text
    // fields exist.
    connect(template_kind_, &QComboBox::currentIndexChanged, this,
            guarded(this, &MessageSettingsGroup::_show_template));
    connect(save, &QPushButton::clicked, this, guarded(this, &MessageSettingsGroup::_save));
    connect(test, &QPushButton::clicked, this, guarded(this, &MessageSettingsGroup::_send_test));
    connect(outbox, &QPushButton::clicked, this,
            guarded(this, &MessageSettingsGroup::_open_outbox));
}

void MessageSettingsGroup::refresh()
{
    const std::optional<MessageSettings> stored =
        MessageSettingsService().get_settings(auth_.current_actor());
    // With nothing stored, the form shows the defaults of MessageSettings, and the first save
    // sends the default revision with them.
    const MessageSettings settings = stored.value_or(MessageSettings{});
    const models::MessageSettingsData &data = settings.data;
    revision_ = settings.revision;
    host_->setText(data.smtp_host);
    port_->setValue(data.smtp_port);
    // findData() returns -1 for a value the combo does not know, and max() turns that into 0, the
    // first entry. An unknown security value therefore shows as STARTTLS, and saving the form
    // would store "starttls".
    security_->setCurrentIndex(std::max(0, security_->findData(data.smtp_security)));
    user_->setText(data.smtp_user);
    sender_name_->setText(data.sender_name);
    sender_address_->setText(data.sender_address);
    gateway_url_->setText(data.gateway_url);
    gateway_body_->setPlainText(data.gateway_body_template);
    absence_alerts_->setChecked(data.absence_alerts);
    absence_channel_->setCurrentIndex(
        std::max(0, absence_channel_->findData(data.absence_channel)));
    per_minute_->setValue(data.per_minute);
    // Rebuilt from the stored data, so words typed but not saved are dropped on every refresh().
    templates_.clear();
    for (const QString &kind : models::message_kinds())
        templates_.insert(kind, data.template_of(kind));
    // Clearing the shown kind first makes _keep_template() do nothing inside the call below.
    // Otherwise the old text still in the two fields would overwrite the words just loaded for
    // that kind. The combo keeps its selection, so the user stays on the same kind.
    shown_kind_.clear();
    _show_template(template_kind_->currentIndex());
}

// Copies the two template fields into templates_ under the kind they belong to. It must run before
// shown_kind_ or the fields change, and before templates_ is read as a whole. An empty shown_kind_
// means the fields belong to no kind yet, and nothing is kept.
void MessageSettingsGroup::_keep_template()
{
    if (!shown_kind_.isEmpty())
        templates_[shown_kind_] = {shown_kind_, template_subject_->text(),
                                   template_text_->toPlainText()};
}

// The order matters: the typed words are kept under the old kind, then shown_kind_ moves on, then
// the fields are filled. Going from kind A to kind B stores the fields under A and loads B. An
// index of -1 has no item data, so the kind becomes empty and both fields go blank.
void MessageSettingsGroup::_show_template(int index)
{
    _keep_template();
    shown_kind_ = template_kind_->itemData(index).toString();
    const models::MessageTemplate words = templates_.value(shown_kind_);
    template_subject_->setText(words.subject);
    template_text_->setPlainText(words.text);
}

models::MessageSettingsData MessageSettingsGroup::_typed() const
{
    // The words of the kind on screen live only in the fields until they are kept, so without this
    // step the latest edit would be missing from a save or a test. The cast is needed because this
    // reader is const while keeping the words changes templates_.
    const_cast<MessageSettingsGroup *>(this)->_keep_template();
    models::MessageSettingsData data;
    data.smtp_host = host_->text();
    data.smtp_port = port_->value();
    data.smtp_security = security_->currentData().toString();
    data.smtp_user = user_->text();
    data.sender_name = sender_name_->text();
    data.sender_address = sender_address_->text();
    data.gateway_url = gateway_url_->text();
    data.gateway_body_template = gateway_body_->toPlainText();
    data.absence_alerts = absence_alerts_->isChecked();
    data.absence_channel = absence_channel_->currentData().toString();
    data.per_minute = per_minute_->value();
    // Only the words the center changed are stored; the rest follow the program's.
    for (const models::MessageTemplate &program : models::default_templates()) {
        // A kind absent from templates_ falls back to the program's own words, compares equal and
        // is not stored. Words edited and then typed back exactly as the program has them drop out
        // the same way.
        const models::MessageTemplate own = templates_.value(program.kind, program);
        if (own.subject != program.subject || own.text != program.text)
            data.templates.append(own);
    }
    return data;
}

// When show_result() returns false, both the revision and the typed text stay as they were, so the
// user can correct the form and press again. After a success the next save starts from the
// revision just returned, with no refresh() in between.
void MessageSettingsGroup::_save()
{
    const auto saved =
        MessageSettingsService().save_settings(_typed(), revision_, auth_.current_actor());
    if (show_result(this, saved))
        revision_ = saved.value->revision;
}

// Tests what is on screen, saved or not, so settings can be tried before they are stored.
// Everything is read from the widgets first and captured by value: the background call works on
// its own copies and touches no widget, which Qt allows only in the GUI thread.
void MessageSettingsGroup::_send_test()
{
    const models::MessageSettingsData data = _typed();
    const QString to = test_to_->text();
    const Actor actor = auth_.current_actor();
    const Result sent = run_in_background(this, u"Đang gửi thử…"_s, [data, to, actor] {
        return MessageSettingsService::send_test(data, to, actor);
    });
    show_result(this, sent);
}

// exec() blocks until the outbox closes, so the dialog can live as a temporary for the length of
// this statement.
void MessageSettingsGroup::_open_outbox()
{
    OutboxDialog(auth_, this).exec();
}

} // namespace vantora
