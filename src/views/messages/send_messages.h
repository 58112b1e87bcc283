#pragma once

#include "services/message_service.h"

#include <functional>

class QWidget;

namespace vantora {

class AuthService;

// A sending point's steps, shared by every page that sends to families: the channel asked
// (e-mail or text message), the messages queued through `queue`, the outcome shown, and the
// outbox opened to send them now when the user wants.
void queue_and_offer_sending(
    QWidget *parent, AuthService &auth, const QString &what,
    const std::function<ResultWith<QueueOutcome>(const QString &channel)> &queue);

// What was queued said (or why nothing was), with the offer to open the outbox and send now.
void offer_sending(QWidget *parent, AuthService &auth, const QString &what,
                   const ResultWith<QueueOutcome> &queued);

// After attendance is saved: the families of the students marked absent told, when the center
// turned absence alerts on, by a sender in the background; a channel not set up is said.
void alert_absences(QWidget *parent, AuthService &auth, const QString &lesson_id);

// The outbox's queued messages sent by a background worker that ends by itself, owned by
// `owner` (stopped between two messages if the owner goes first).
void send_in_background(QObject *owner, AuthService &auth);

} // namespace vantora
