#pragma once

#include "repositories/message_repository.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantora {

class AuthService;
class OutboxWorker;
class Pager;

// "Hộp tin đã gửi": the center's outbox, newest first, filtered by kind, state and period, with
// "Gửi lại" on a row and the queued messages sent in the background ("Gửi các tin đang chờ").
class OutboxDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OutboxDialog(AuthService &auth, QWidget *parent = nullptr);
    ~OutboxDialog() override;

    void refresh();
    // Starts the background sending of the queued messages, unless it runs already.
    void send_queued();

private:
    MessageRepository::Filter _filter() const;
    void _show_page(int page);
    // A "sending" message claimed so long ago that its installation must have stopped.
    static bool _stale(const store::Document &message, const QDateTime &now);
    void _resend(const QString &id, const QString &status);
    void _sending_done(int sent, int failed, const QString &error);

    AuthService &auth_;
    QComboBox *kind_;
    QComboBox *status_;
    QDateEdit *from_;
    QDateEdit *to_;
    QTableWidget *table_;
    Pager *pager_;
    QLabel *progress_;
    QPushButton *send_;
    OutboxWorker *worker_ = nullptr;
    int page_ = 1;
};

} // namespace vantora
