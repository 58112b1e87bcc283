/*
 * Lets the user search for students, tick several and enroll them with one joining date. The
 * search text goes to the search_students_ callback, whose result replaces the list, while the
 * ticks live apart from it in checked_ and checked_order_. That is why a student ticked under one
 * search stays chosen under the next, even when not listed. Confirming passes the ticked ids and
 * the date to the enroll callback.
 */
#include "views/classes/enroll_dialog.h"

#include "services/server_time.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "widgets/dialog_footer.h"
#include "widgets/styles.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Each further keystroke restarts this wait, so a word typed quickly costs one search.
constexpr int SEARCH_PAUSE_MS = 300;

// Builds "code · name · 05/03/2015 · PH: phone". A missing birth date or phone leaves out its part
// together with the separator, so no empty gap shows.
QString student_line(const store::Document &student)
{
    QString line = u"%1 · %2"_s.arg(student.text(u"code"_s), student.text(u"full_name"_s));
    if (const auto born = student.get(u"date_of_birth"_s).as_date())
        line += u" · "_s + born->to_qdate().toString(u"dd/MM/yyyy"_s);
    if (const QString phone = student.text(u"parent_phone"_s); !phone.isEmpty())
        line += u" · PH: "_s + phone;
    return line;
}

} // namespace

EnrollDialog::EnrollDialog(const QString &class_code, std::int64_t seats_left, Search search,
                           Enroll enroll, QWidget *parent)
    : QDialog(parent)
    , search_students_(std::move(search))
    , seats_left_(seats_left)
    , search_timer_(new QTimer(this))
{
    setWindowTitle(u"Xếp lớp %1"_s.arg(class_code));
    setMinimumSize(560, 520);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 16);
    body->setSpacing(12);
    auto *hint = new QLabel(u"Chọn học sinh đang học của trung tâm để xếp vào lớp."_s, this);
    hint->setStyleSheet(u"color: %1;"_s.arg(TEXT_SECONDARY));
    body->addWidget(hint);
    search_ = new QLineEdit(this);
    search_->setObjectName(u"studentSearchEdit"_s);
    search_->setPlaceholderText(u"Tìm theo tên, mã, số điện thoại..."_s);
    search_->setClearButtonEnabled(true);
    search_->setMinimumHeight(38);
    // Typing searches once the user pauses; Enter or clearing the field searches at once.
    search_timer_->setSingleShot(true);
    search_timer_->setInterval(SEARCH_PAUSE_MS);
    connect(search_timer_, &QTimer::timeout, this, guarded(this, &EnrollDialog::run_search));
    connect(search_, &QLineEdit::returnPressed, this, guarded(this, &EnrollDialog::run_search));
    // Each start() restarts the single-shot timer, so the search runs 300 ms after the last
    // change. Clearing the field skips the wait, and run_search stops a timer still pending.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            run_search();
        else
            search_timer_->start();
    });
    body->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setObjectName(u"studentList"_s);
    list_->setAlternatingRowColors(true);
    // Keeps checked_ and checked_order_ holding the same ids: the set answers quickly whether a
    // student is ticked, the list remembers the order of ticking. The signal also fires for
    // changes other than the tick, so an id already in the set is not added a second time.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const QString id = item->data(Qt::UserRole).toString();
        if (item->checkState() == Qt::Checked) {
            if (!checked_.contains(id)) {
                checked_.insert(id);
                checked_order_ << id;
            }
        } else {
            checked_.remove(id);
            checked_order_.removeAll(id);
        }
        _update_count();
    });
    body->addWidget(list_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(u"checkedCount"_s);
    body->addWidget(count_);
    auto *joined_row = new QHBoxLayout;
    joined_row->addWidget(new QLabel(u"Ngày vào lớp"_s, this));
    joined_at_ = new QDateEdit(server_today(), this);
    joined_at_->setObjectName(u"joinedAtEdit"_s);
    joined_at_->setDisplayFormat(u"dd/MM/yyyy"_s);
    joined_at_->setCalendarPopup(true);
    // The latest day allowed is the server's today, the same source as the default, so a wrong
    // clock on this computer does not open up future days.
    joined_at_->setMaximumDate(server_today());
    joined_row->addWidget(joined_at_);
    joined_row->addStretch();
    body->addLayout(joined_row);
    layout->addLayout(body, 1);

    auto *footer = new DialogFooter(u"Hủy"_s, u"Xếp lớp"_s, DialogFooter::Look::dialog, 140, this);
    footer->set_banded();
    // The ids and the date are read when the user confirms, not when the dialog is built. The
    // callback is moved into the lambda, as the constructor's parameter ends with the constructor.
    footer->connect_save(
        this, [this, enroll = std::move(enroll)] { return enroll(checked_ids(), joined_at()); });
    confirm_ = footer->confirm_button();
    // Enter runs the search in the field, not the enrollment.
    confirm_->setAutoDefault(false);
    confirm_->setDefault(false);
    layout->addWidget(footer);

    // The first search has an empty text and fills the list before anything is typed.
    // _update_count needs count_ and confirm_, so it can run only after both are set.
    run_search();
    _update_count();
    search_->setFocus();
}

QDate EnrollDialog::joined_at() const
{
    return joined_at_->date();
}

// Rebuilds the list for the trimmed text and restores the ticks from checked_. Stopping the timer
// first keeps Enter from being followed by a second, delayed search for the same text.
void EnrollDialog::run_search()
{
    search_timer_->stop();
    // Without this, setData below would fire itemChanged while the item has no check state yet.
    // The handler would read that as unticked and drop the id from checked_, losing the user's
    // choice.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const store::Document &student : search_students_(search_->text().trimmed())) {
        auto *item = new QListWidgetItem(student_line(student), list_);
        const QString id = id_text(student.get(u"_id"_s));
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked_.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
    // This line carries no id and no check state, so it shows no box and cannot be ticked.
    if (list_->count() == 0)
        list_->addItem(u"Không có học sinh phù hợp."_s);
}

// With 5 seats left, 3 ticks read "còn 2 chỗ", while 6 ticks read "chỉ còn 5 chỗ" in the danger
// colour. Ticking too many only warns: the button stays enabled with at least one tick, and the
// answer is left to the enroll callback.
void EnrollDialog::_update_count()
{
    const auto chosen = std::int64_t(checked_.size());
    // The seats the ticked students would leave, or, past them, the few there are.
    count_->setText(
        chosen > seats_left_
            ? u"Đã chọn %1 học sinh · Lớp chỉ còn %2 chỗ"_s.arg(chosen).arg(seats_left_)
            : u"Đã chọn %1 học sinh · Lớp còn %2 chỗ"_s.arg(chosen).arg(seats_left_ - chosen));
    count_->setStyleSheet(chosen > seats_left_ ? u"color: %1;"_s.arg(DANGER_COLOR) : QString());
    confirm_->setEnabled(!checked_.isEmpty());
}

// The ids in the order they were ticked, including those the current search does not list.
QStringList EnrollDialog::checked_ids() const
{
    return checked_order_;
}

} // namespace vantora
