#pragma once

#include "services/message_service.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace vantora {

class AuthService;

// "Nhắn phụ huynh": the center's own words to the families of one class, by e-mail or text
// message. The dialog picks its send id once, so that pressing again after an error (or a reply
// lost after the server wrote) queues each family's message only once.
class CustomMessageDialog : public QDialog
{
    Q_OBJECT

public:
    CustomMessageDialog(AuthService &auth, const QString &class_id, const QString &class_code,
                        QWidget *parent = nullptr);

    // What the accepted dialog queued.
    const std::optional<ResultWith<QueueOutcome>> &queued() const { return queued_; }

private:
    void _queue();

    AuthService &auth_;
    QString class_id_;
    QString send_id_;
    QLineEdit *subject_;
    QPlainTextEdit *text_;
    QComboBox *channel_;
    std::optional<ResultWith<QueueOutcome>> queued_;
};

} // namespace vantora
