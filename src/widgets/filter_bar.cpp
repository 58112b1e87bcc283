/*
 * Combines a search field and a status list and reports changes to either through the single
 * signal filter_changed; search_text() and status() then give the current values. Typing is
 * reported once it pauses, while Enter and a status choice are reported at once.
 */
#include "widgets/filter_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace vantora {

FilterBar::FilterBar(const QString &placeholder, const QList<StatusOption> &statuses,
                     QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    search_ = new QLineEdit(this);
    search_->setObjectName(u"searchEdit"_s);
    search_->setPlaceholderText(placeholder);
    search_->setClearButtonEnabled(true);
    search_->setMinimumHeight(38);
    layout->addWidget(search_, 1);
    status_ = new QComboBox(this);
    status_->setObjectName(u"statusFilter"_s);
    status_->setMinimumHeight(38);
    status_->setMinimumWidth(160);
    // The empty value stands for no restriction, and status() returns it as an empty string.
    status_->addItem(u"Tất cả"_s, QString());
    for (const StatusOption &option : statuses)
        status_->addItem(option.label, option.value);
    layout->addWidget(status_);

    typing_pause_.setSingleShot(true);
    typing_pause_.setInterval(TYPING_PAUSE_MS);
    // Each edit restarts the timer, so a quick run of letters gives one signal.
    connect(search_, &QLineEdit::textEdited, &typing_pause_, qOverload<>(&QTimer::start));
    connect(&typing_pause_, &QTimer::timeout, this, &FilterBar::filter_changed);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        // Otherwise the pending pause would report the same text a second time.
        typing_pause_.stop();
        Q_EMIT filter_changed();
    });
    // The clear button empties the field without an edit signal.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        // With the timer running, its timeout will report the emptied field, so no signal is
        // needed here.
        if (text.isEmpty() && !typing_pause_.isActive())
            Q_EMIT filter_changed();
    });
    // Connected after the items are added, because the first item moves the index from -1 to 0.
    connect(status_, &QComboBox::currentIndexChanged, this, &FilterBar::filter_changed);
}

QString FilterBar::search_text() const
{
    return search_->text().trimmed();
}

QString FilterBar::status() const
{
    return status_->currentData().toString();
}

} // namespace vantora
