/*
 * Lays out a count card beside a titled table of leads due for contact, and fills them for one
 * actor at a time. The constructor creates the widgets once; refresh() rewrites their contents
 * from a single AdmissionService::today() result, so the card, title and table describe the same
 * moment. The permission test comes first, and an actor who fails it causes no query for leads.
 */
#include "views/dashboard/admissions_today_panel.h"

#include "models/lead.h"
#include "widgets/data_table.h"
#include "widgets/stat_card.h"
#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

AdmissionsTodayPanel::AdmissionsTodayPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"admissionsToday"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    new_leads_ = new StatCard(u"Hồ sơ tuyển sinh mới tháng này"_s, u"0"_s, u"\U0001F4DD"_s,
                              PRIMARY_COLOR, this);
    new_leads_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    row->addWidget(new_leads_, 1, Qt::AlignTop);

    auto *calls = new QVBoxLayout;
    title_ = new QLabel(this);
    title_->setObjectName(u"dueTitle"_s);
    title_->setStyleSheet(u"font-size: 15px; font-weight: 700; color: %1;"_s.arg(TEXT_PRIMARY));
    calls->addWidget(title_);
    due_ = make_data_table(
        {u"Họ tên"_s, u"Phụ huynh"_s, u"Số điện thoại"_s, u"Trạng thái"_s, u"Hẹn ngày"_s}, 0,
        u"dueTable"_s, this);
    due_->verticalHeader()->hide();
    due_->setMaximumHeight(240);
    calls->addWidget(due_);
    none_ = new QLabel(u"Không có cuộc gọi nào đến hạn."_s, this);
    none_->setObjectName(u"dueNoneLabel"_s);
    none_->setStyleSheet(u"color: %1;"_s.arg(TEXT_SECONDARY));
    calls->addWidget(none_);
    row->addLayout(calls, 3);
    // Starts hidden because no actor is known yet; refresh() is what may show it.
    hide();
}

void AdmissionsTodayPanel::refresh(const Actor &actor)
{
    const bool shown = AdmissionService::can_manage(actor);
    setVisible(shown);
    if (!shown)
        return;
    const AdmissionsToday today = service_.today(actor);
    new_leads_->set_value(QString::number(today.new_this_month));
    // The number is the service's due_total, not the count of rows below, which comes from
    // today.due.
    title_->setText(u"Cần liên hệ hôm nay (%1)"_s.arg(today.due_total));
    // Dropping to zero rows first deletes the old items, so nothing of the previous list survives
    // in a reused row.
    due_->setRowCount(0);
    due_->setRowCount(int(today.due.size()));
    for (int row = 0; row < due_->rowCount(); ++row) {
        const store::Document &lead = today.due[std::size_t(row)];
        // A lead whose next_contact_on holds no date gives no value here, and its last cell stays
        // blank.
        const auto day = lead.get(u"next_contact_on"_s).as_date();
        const QStringList texts = {lead.text(u"full_name"_s), lead.text(u"parent_name"_s),
                                   lead.text(u"parent_phone"_s),
                                   option_label(models::LEAD_STATUSES, lead.text(u"status"_s)),
                                   day ? day->to_qdate().toString(u"dd/MM/yyyy"_s) : QString()};
        for (int column = 0; column < texts.size(); ++column)
            due_->setItem(row, column, make_table_item(texts[column]));
    }
    // Column 0, the name, is left out of the fit.
    fit_columns_to_contents(due_, {1, 2, 3, 4});
    due_->setVisible(!today.due.empty());
    none_->setVisible(today.due.empty());
}

} // namespace vantora
