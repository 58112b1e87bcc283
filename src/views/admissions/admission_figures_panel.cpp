/*
 * Shows the admission statistics for a date range on cards, charts and tables, and fills them from
 * a single service call. The constructor lays out empty widgets and queries nothing; figures
 * appear once refresh() runs, from the button or from a caller. refresh() reads the two date
 * edits, keeps the answer in shown_ and draws from that copy, so cards, charts and tables describe
 * the same range. set_range() moves the dates without querying, so a caller has to follow it with
 * refresh().
 */
#include "views/admissions/admission_figures_panel.h"

#include "models/lead.h"
#include "services/auth_service.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "widgets/bar_chart.h"
#include "widgets/data_table.h"
#include "widgets/message_box.h"
#include "widgets/stat_card.h"
#include "widgets/styles.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

QDateEdit *make_day_edit(const QDate &day, const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(day, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    edit->setCalendarPopup(true);
    return edit;
}

// Replaces the whole content: going through zero rows drops the items of the previous fill, and an
// empty list leaves an empty table. Counts are aligned right so that their digits line up.
void fill_counts(QTableWidget *table, const QList<std::pair<QString, std::int64_t>> &rows)
{
    table->setRowCount(0);
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        table->setItem(row, 0, make_table_item(rows[row].first));
        auto *count = make_table_item(QString::number(rows[row].second));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, count);
    }
}

} // namespace

AdmissionFiguresPanel::AdmissionFiguresPanel(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , auth_(auth)
{
    // The figures scroll in the smallest window rather than squeeze the charts.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 12, 8, 0);
    layout->setSpacing(12);

    auto *range = new QHBoxLayout;
    // On 15/03/2025 the range opens as 01/04/2024 to 15/03/2025. Counting back from the first of
    // the month matters, because addMonths() shortens a day that the target month lacks.
    const QDate today = clock::today();
    // A year by default: this month and the eleven before it.
    first_ = make_day_edit(QDate(today.year(), today.month(), 1).addMonths(-11),
                           u"figuresFirstEdit"_s, this);
    last_ = make_day_edit(today, u"figuresLastEdit"_s, this);
    range->addWidget(new QLabel(u"Hồ sơ đến từ ngày"_s, this));
    range->addWidget(first_);
    range->addWidget(new QLabel(u"đến ngày"_s, this));
    range->addWidget(last_);
    auto *show = new QPushButton(u"Xem"_s, this);
    show->setObjectName(u"showFiguresButton"_s);
    style_button(show, u"outline"_s);
    // Editing a date leaves the figures as they are; the query waits for this button, so both ends
    // can be changed before it runs.
    connect(show, &QPushButton::clicked, this, guarded(this, &AdmissionFiguresPanel::refresh));
    range->addWidget(show);
    range->addStretch();
    layout->addLayout(range);

    auto *cards = new QHBoxLayout;
    new_card_ = new StatCard(u"Hồ sơ mới"_s, u"0"_s, u"\U0001F4DD"_s, PRIMARY_COLOR, this);
    enrolled_card_ = new StatCard(u"Đã nhập học"_s, u"0"_s, u"\U0001F393"_s, SUCCESS_COLOR, this);
    rate_card_ = new StatCard(u"Tỉ lệ chuyển đổi"_s, u"—"_s, u"\U0001F4C8"_s, WARNING_COLOR, this);
    days_card_ =
        new StatCard(u"Số ngày đến khi nhập học"_s, u"—"_s, u"\u23F1"_s, TEXT_SECONDARY, this);
    for (StatCard *card : {new_card_, enrolled_card_, rate_card_, days_card_})
        cards->addWidget(card);
    layout->addLayout(cards);

    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    by_month_ = new BarChart(u"Hồ sơ theo tháng"_s, this);
    by_month_->setMinimumHeight(280);
    by_month_->setObjectName(u"leadsByMonthChart"_s);
    by_source_ = new BarChart(u"Hồ sơ theo nguồn"_s, this);
    by_source_->setObjectName(u"leadsBySourceChart"_s);
    by_source_->setMinimumHeight(280);
    states_ = make_data_table({u"Trạng thái đã qua"_s, u"Hồ sơ"_s}, 0, u"statesTable"_s, this);
    lost_ = make_data_table({u"Lý do không theo học"_s, u"Hồ sơ"_s}, 0, u"lostTable"_s, this);
    for (QTableWidget *table : {states_, lost_}) {
        table->verticalHeader()->hide();
        table->setMinimumHeight(230);
    }
    // The months across the whole width: twelve labels do not fit half of the smallest window.
    grid->addWidget(by_month_, 0, 0, 1, 2);
    grid->addWidget(by_source_, 1, 0);
    grid->addWidget(states_, 1, 1);
    grid->addWidget(lost_, 2, 0, 1, 2);
    layout->addLayout(grid, 1);
}

// QDateEdit ignores an invalid date, so passing one leaves that end of the range where it was.
void AdmissionFiguresPanel::set_range(const QDate &first, const QDate &last)
{
    first_->setDate(first);
    last_->setDate(last);
}

void AdmissionFiguresPanel::refresh()
{
    const auto result = service_.figures(first_->date(), last_->date(), auth_.current_actor());
    // A refusal returns before anything is touched: the widgets and shown_ keep the last good
    // figures, although the date edits already show the new range.
    if (!result.ok) {
        show_warning(this, u"Lỗi"_s, result.message);
        return;
    }
    // The two references below point into shown_, so it must not be reassigned while the widgets
    // are being filled.
    shown_ = *result.value;
    const AdmissionFigures &figures = *shown_;
    const LeadFigures &counts = figures.counts;
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    new_card_->set_value(vietnamese.toString(qlonglong(counts.new_leads)));
    enrolled_card_->set_value(vietnamese.toString(qlonglong(counts.enrolled)));
    // The rate is a fraction, so 0.256 is shown as "25,6%" with the Vietnamese decimal comma.
    // Without new leads there is nothing to divide by, and a dash says so where 0% would read as a
    // result.
    rate_card_->set_value(counts.new_leads == 0
                              ? u"—"_s
                              : vietnamese.toString(figures.conversion_rate * 100, 'f', 1) +
                                    u"%"_s);
    // The test is on whether a median exists, not on its value: a median of zero days is shown as
    // "0,0 ngày", and the dash is kept for no median.
    days_card_->set_value(figures.median_days
                              ? vietnamese.toString(*figures.median_days, 'f', 1) + u" ngày"_s
                              : u"—"_s);

    QStringList months;
    // The counts carry no month names, so entry i is labelled as the i-th month from the start of
    // the range. With a first day of 20/11/2024 and three counts the labels are 11/24, 12/24 and
    // 01/25. The range comes from the result, not from the date edits, so labels and counts belong
    // together.
    QDate month(figures.first.year(), figures.first.month(), 1);
    for (std::size_t i = 0; i < counts.new_by_month.size(); ++i, month = month.addMonths(1))
        months << month.toString(u"MM/yy"_s);
    // Both series share these labels, which were counted from new_by_month, so enrolled_by_month
    // has to follow the same months in the same order.
    by_month_->set_series(
        months,
        {{u"Hồ sơ mới"_s,
          QList<std::int64_t>(counts.new_by_month.begin(), counts.new_by_month.end()),
          PRIMARY_COLOR},
         {u"Đã nhập học"_s,
          QList<std::int64_t>(counts.enrolled_by_month.begin(), counts.enrolled_by_month.end()),
          SUCCESS_COLOR}});
    QStringList sources;
    QList<std::int64_t> by_source;
    // Walking the fixed list rather than the counts keeps the bars in one order and gives a source
    // without leads a bar of 0.
    for (const StatusOption &source : models::LEAD_SOURCES) {
        sources << source.label;
        const auto found = counts.by_source.find(source.value);
        by_source << (found == counts.by_source.end() ? 0 : found->second);
    }
    by_source_->set_values(sources, by_source);

    QList<std::pair<QString, std::int64_t>> states;
    // The same walk for the statuses: one row per known status, in list order, with 0 where the
    // counts have no entry.
    for (const StatusOption &state : models::LEAD_STATUSES) {
        const auto found = counts.reached.find(state.value);
        states.append({state.label, found == counts.reached.end() ? 0 : found->second});
    }
    fill_counts(states_, states);
    // The reasons have no fixed list to walk, so the rows come from the counts themselves; the
    // empty reason gets a readable label.
    QList<std::pair<QString, std::int64_t>> reasons;
    for (const auto &[reason, count] : counts.lost_by_reason)
        reasons.append({reason.isEmpty() ? u"(không ghi lý do)"_s : reason, count});
    // Largest count first. std::sort is not stable, so reasons with equal counts have no promised
    // order.
    std::sort(reasons.begin(), reasons.end(),
              [](const auto &a, const auto &b) { return a.second > b.second; });
    fill_counts(lost_, reasons);
}

} // namespace vantora
