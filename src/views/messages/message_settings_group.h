#pragma once

#include "models/message_settings.h"

#include <QHash>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace vantora {

class AuthService;

// "Tin nhắn cho phụ huynh" of the settings page, for the center's administrator: the mail server
// and the text-message gateway (their password and token come from .env), the absence alerts,
// the pace, the words of each kind of message, a test message, and the outbox.
class MessageSettingsGroup : public QWidget
{
    Q_OBJECT
public:
    explicit MessageSettingsGroup(AuthService &auth, QWidget *parent = nullptr);

    void refresh();

private:
    models::MessageSettingsData _typed() const;
    void _show_template(int index);
    void _keep_template();
    void _save();
    void _send_test();
    void _open_outbox();

    AuthService &auth_;
    std::int64_t revision_ = 0;
    QLineEdit *host_;
    QSpinBox *port_;
    QComboBox *security_;
    QLineEdit *user_;
    QLineEdit *sender_name_;
    QLineEdit *sender_address_;
    QLineEdit *gateway_url_;
    QPlainTextEdit *gateway_body_;
    QCheckBox *absence_alerts_;
    QComboBox *absence_channel_;
    QSpinBox *per_minute_;
    QComboBox *template_kind_;
    QLineEdit *template_subject_;
    QPlainTextEdit *template_text_;
    QLineEdit *test_to_;
    QHash<QString, models::MessageTemplate> templates_;
    QString shown_kind_;
};

} // namespace vantora
