/*
 * Lists one page of the outbox at a time and runs the sending of queued messages. Each change of
 * filter goes back to page 1, and refresh() then asks the service for that page and rebuilds the
 * table, including the resend buttons. Sending runs in an OutboxWorker thread whose signals update
 * the progress label and finally call _sending_done(), which frees the worker and reloads the
 * list. A non-null worker_ means a sending is under way: it blocks a second start, and the
 * destructor deletes it if the dialog goes first.
 */
#include "views/messages/outbox_dialog.h"

#include "documents/message_attachment.h"
#include "models/message.h"
#include "services/auth_service.h"
#include "services/message_service.h"
#include "services/outbox_worker.h"
#include "services/server_time.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/pager.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order must match the headings passed to make_data_table() in the constructor; ACTIONS is the
// column with the empty heading.
enum Column { TIME, KIND, CHANNEL, TO, CONTENT, STATE, TRIES, ERROR, ACTIONS, COLUMN_COUNT };
// Used here only to turn the total into a number of pages, so it has to equal the number of rows
// the service returns for a page. At 100 a page, 250 messages need 3 pages.
constexpr int PAGE_SIZE = 100;

struct StateLabel
{
    QString status;
    QString label;
    QString color;
};
// The status filter and the table both read this list, so a status added here appears in both with
// the same label.
const QList<StateLabel> &state_labels()
{
    static const QList<StateLabel> labels = {
        {models::MESSAGE_QUEUED, u"Đang chờ"_s, TEXT_SECONDARY},
        {models::MESSAGE_SENDING, u"Đang gửi"_s, WARNING_COLOR},
        {models::MESSAGE_SENT, u"Đã gửi"_s, SUCCESS_COLOR},
        {models::MESSAGE_FAILED, u"Lỗi"_s, DANGER_COLOR},
    };
    return labels;
}

// Shown in the center's time zone, whatever zone this machine is set to. For a center seven hours
// ahead of UTC, 17:30 UTC reads 00:30 on the next day. A value that is not a date and time gives
// an empty cell.
QString local_text(const store::Value &value)
{
    const auto at = value.as_datetime();
    return at ? at->to_qdatetime().toTimeZone(clock::center_zone()).toString(u"dd/MM/yyyy HH:mm"_s)
              : QString();
}

QDateEdit *make_day(const QString &name, const QDate &day)
{
    auto *edit = new QDateEdit(day);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    return edit;
}

} // namespace

OutboxDialog::OutboxDialog(AuthService &auth, QWidget *parent)
    : QDialog(parent)
    , auth_(auth)
{
    setObjectName(u"outboxDialog"_s);
    setWindowTitle(u"Hộp tin đã gửi"_s);
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QHBoxLayout;
    kind_ = add_filter_combo(this, filters, u"Loại"_s, u"outboxKindCombo"_s);
    for (const QString &kind : models::message_kinds())
        kind_->addItem(models::message_kind_title(kind), kind);
    status_ = add_filter_combo(this, filters, u"Trạng thái"_s, u"outboxStatusCombo"_s, 140);
    for (const StateLabel &state : state_labels())
        status_->addItem(state.label, state.status);
    // The server's date sets the starting period, which covers 31 days with both ends counted: on
    // 31 March it runs from 1 March to 31 March.
    const QDate today = server_today();
    from_ = make_day(u"outboxFromEdit"_s, today.addDays(-30));
    to_ = make_day(u"outboxToEdit"_s, today);
    add_captioned(this, filters, u"Từ ngày"_s, from_);
    add_captioned(this, filters, u"Đến ngày"_s, to_);
    filters->addStretch();
    send_ = new QPushButton(u"Gửi các tin đang chờ"_s, this);
    send_->setObjectName(u"sendQueuedButton"_s);
    filters->addWidget(send_);
    layout->addLayout(filters);

    progress_ = new QLabel(this);
    progress_->setObjectName(u"outboxProgressLabel"_s);
    progress_->hide();
    layout->addWidget(progress_);

    table_ = make_data_table({u"Thời gian"_s, u"Loại"_s, u"Kênh"_s, u"Người nhận"_s, u"Nội dung"_s,
                              u"Trạng thái"_s, u"Lần gửi"_s, u"Lỗi"_s, QString()},
                             CONTENT, u"outboxTable"_s, this);
    layout->addWidget(table_, 1);
    pager_ = new Pager(this);
    layout->addWidget(pager_);

    // Connected only after the combos are filled and the dates set, since those steps would
    // otherwise call refresh() before the table and pager exist. A new filter may have fewer pages
    // than the old one, so the list starts again at page 1.
    for (QComboBox *combo : {kind_, status_})
        connect(combo, &QComboBox::currentIndexChanged, this, guarded([this] {
                    page_ = 1;
                    refresh();
                }));
    for (QDateEdit *edit : {from_, to_})
        connect(edit, &QDateEdit::dateChanged, this, guarded([this] {
                    page_ = 1;
                    refresh();
                }));
    connect(pager_, &Pager::page_requested, this, guarded(this, &OutboxDialog::_show_page));
    connect(send_, &QPushButton::clicked, this, guarded(this, &OutboxDialog::send_queued));
    if (parent && parent->window())
        resize(parent->window()->size() * 0.9);
    refresh();
}

OutboxDialog::~OutboxDialog()
{
    // The worker stops between two messages; what is still queued stays queued.
    delete worker_;
}

// Whole days in the center's zone. The upper bound is the midnight that ends the last chosen day,
// so that day is covered in full: 1 to 31 March becomes 1 March 00:00 to 1 April 00:00.
MessageRepository::Filter OutboxDialog::_filter() const
{
    MessageRepository::Filter filter;
    filter.kind = kind_->currentData().toString();
    filter.status = status_->currentData().toString();
    filter.from = QDateTime(from_->date(), QTime(0, 0), clock::center_zone());
    filter.to = QDateTime(to_->date().addDays(1), QTime(0, 0), clock::center_zone());
    return filter;
}

void OutboxDialog::refresh()
{
    // page_ counts from 1 as the pager shows it, while the service counts from 0: page 3 on screen
    // asks for page 2.
    const auto listed = MessageService().outbox(_filter(), page_ - 1, auth_.current_actor());
    // Emptied before the result is checked, so a failed listing leaves no rows from the earlier
    // filter under the new one. It also removes the old action cells.
    table_->setRowCount(0);
    if (!listed.ok) {
        show_result(this, listed);
        return;
    }
    const std::vector<store::Document> &rows = listed.value->rows;
    // Read once, so every row of the listing is judged stale or not against the same moment.
    const QDateTime now = server_now();
    table_->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const store::Document &message = rows[std::size_t(row)];
        const QString status = message.text(u"status"_s);
        // A status missing from state_labels() is shown as its raw text in the neutral color
        // instead of leaving the cell blank.
        StateLabel state{status, status, TEXT_SECONDARY};
        for (const StateLabel &known : state_labels())
            if (known.status == status)
                state = known;
        const QString id = id_text(message.get(u"_id"_s));
        table_->setItem(row, TIME, make_table_item(local_text(message.get(u"created_at"_s))));
        table_->setItem(row, KIND,
                        make_table_item(models::message_kind_title(message.text(u"kind"_s))));
        table_->setItem(row, CHANNEL,
                        make_table_item(message.text(u"channel"_s) == models::CHANNEL_EMAIL
                                            ? u"Email"_s
                                            : u"Tin nhắn"_s));
        table_->setItem(row, TO, make_table_item(message.text(u"to"_s)));
        const QString subject = message.text(u"subject"_s);
        // An e-mail is recognized by its subject; a text message shows its body instead.
        table_->setItem(row, CONTENT,
                        make_table_item(message.text(u"channel"_s) == models::CHANNEL_EMAIL
                                            ? subject
                                            : message.text(u"text"_s)));
        table_->setItem(row, STATE, make_table_item(state.label, state.color));
        table_->setItem(row, TRIES,
                        make_table_item(QString::number(message.get(u"attempts"_s).as_int64())));
        table_->setItem(row, ERROR, make_table_item(message.text(u"last_error"_s), DANGER_COLOR));
        set_row_id(table_, row, id);
        // A queued message gets no button because it is still waiting to be sent. One being sent
        // gets it only when stale, since a running sender may still be working on a recent one.
        if (status == models::MESSAGE_FAILED || status == models::MESSAGE_SENT ||
            (status == models::MESSAGE_SENDING && _stale(message, now))) {
            // The button captures the id and status, not the row number, so it keeps to its
            // message wherever the row stands.
            auto *cell = new ActionCell;
            cell->add_button(u"Gửi lại"_s, u"outline"_s,
                             guarded([this, id, status] { _resend(id, status); }));
            cell->place_in(table_, row, ACTIONS);
        }
    }
    // The action cells size their own column.
    fit_columns_to_contents(table_, {TIME, KIND, CHANNEL, TO, STATE, TRIES});
    pager_->set_page(page_, Pager::pages_for(listed.value->total, PAGE_SIZE));
}

void OutboxDialog::_show_page(int page)
{
    page_ = page;
    refresh();
}

// Staleness starts strictly after the limit: a message claimed exactly STALE_SENDING_SECONDS ago
// is not stale yet. Without a claim time it is never stale, so no button is offered on a guess.
bool OutboxDialog::_stale(const store::Document &message, const QDateTime &now)
{
    const auto claimed = message.get(u"updated_at"_s).as_datetime();
    return claimed && claimed->to_qdatetime().secsTo(now) > MessageService::STALE_SENDING_SECONDS;
}

// A failed message is queued again without a question; the other two states ask first because the
// family may get the same message twice. The status passed on is the one the row showed when the
// user decided, which may have changed in the store since.
void OutboxDialog::_resend(const QString &id, const QString &status)
{
    if (status == models::MESSAGE_SENT &&
        !confirm(this, u"Gửi lại"_s, u"Tin này đã được gửi. Gửi lại lần nữa cho phụ huynh?"_s))
        return;
    if (status == models::MESSAGE_SENDING &&
        !confirm(this, u"Gửi lại"_s,
                 u"Tin này đang gửi dở từ hơn 10 phút trước, có thể máy gửi đã dừng giữa chừng "
                 "và phụ huynh có thể đã nhận được. Gửi lại?"_s))
        return;
    if (show_result(this, MessageService().resend(id, status, auth_.current_actor())))
        refresh();
}

// Other code may call this as well as the button, so the check on worker_ is needed besides
// disabling the button.
void OutboxDialog::send_queued()
{
    if (worker_)
        return;
    // No owner is passed, so the dialog must delete the worker itself, in _sending_done() or in
    // the destructor.
    worker_ = new OutboxWorker(auth_.current_actor(), &documents::message_attachment);
    // Connected before start() so that no early signal is lost. The dialog is the receiver, so
    // signals emitted in the worker's thread are delivered in the GUI thread, where labels may be
    // changed.
    connect(worker_, &OutboxWorker::progressed, this, [this](int sent, int failed) {
        progress_->setText(u"Đang gửi… đã gửi %1 tin, lỗi %2 tin."_s.arg(sent).arg(failed));
    });
    connect(worker_, &OutboxWorker::done, this, guarded(this, &OutboxDialog::_sending_done));
    progress_->setText(u"Đang gửi…"_s);
    progress_->show();
    send_->setEnabled(false);
    worker_->start();
}

void OutboxDialog::_sending_done(int sent, int failed, const QString &error)
{
    // The done signal can be handled before the thread has quite ended, and a running QThread must
    // not be destroyed, hence the wait before the delete.
    worker_->wait();
    delete worker_;
    // Allows the next sending to start and keeps the destructor from deleting the same worker
    // twice.
    worker_ = nullptr;
    send_->setEnabled(true);
    progress_->setText(error.isEmpty() ? u"Đã gửi %1 tin, lỗi %2 tin."_s.arg(sent).arg(failed)
                                       : error);
    refresh();
}

} // namespace vantora
