#include "views/audit/audit_view.h"

#include "services/auth_service.h"
#include "utils/guarded.h"
#include "widgets/data_table.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/optional_date_edit.h"
#include "widgets/pager.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"
#include "widgets/xlsx_export.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

enum Column { TIME, USER, ACTION, MODULE };

constexpr int TYPING_PAUSE_MS = 350;

QLineEdit *make_search(QWidget *parent, const QString &object_name, const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(object_name);
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(true);
    return edit;
}

} // namespace

AuditView::AuditView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();

    auto *toolbar =
        new ToolbarCard(u"Nhật ký hoạt động"_s,
                        u"Mọi thao tác thay đổi dữ liệu, mới nhất trước; chỉ để xem."_s, this);
    QPushButton *export_button =
        toolbar->add_button(u"Xuất Excel"_s, u"exportAuditButton"_s, u"outline"_s, 120);
    connect(export_button, &QPushButton::clicked, this, guarded(this, &AuditView::_export));
    layout->addWidget(toolbar);

    // Two rows, so that the page fits a dialog on a small screen: the period and the module,
    // then the texts and the total.
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    from_ = new OptionalDateEdit(u"Từ ngày"_s);
    from_->setObjectName(u"auditFromDate"_s);
    filters->addWidget(from_);
    to_ = new OptionalDateEdit(u"Đến ngày"_s);
    to_->setObjectName(u"auditToDate"_s);
    filters->addWidget(to_);
    module_ = add_filter_combo(this, filters, u"Chức năng"_s, u"auditModuleFilter"_s, 180);
    for (const AuditModule &module : AuditService::modules())
        module_->addItem(module.label, module.key);
    filters->addStretch();
    layout->addLayout(filters);

    auto *texts = new QHBoxLayout;
    texts->setSpacing(8);
    user_ = make_search(this, u"auditUserEdit"_s, u"Người thực hiện"_s);
    user_->setMinimumWidth(200);
    texts->addWidget(user_);
    text_ = make_search(this, u"auditTextEdit"_s, u"Tìm trong nội dung..."_s);
    text_->setMinimumWidth(260);
    texts->addWidget(text_, 1);
    total_ = new QLabel(this);
    total_->setObjectName(u"auditTotalLabel"_s);
    total_->setStyleSheet(u"color: %1; font-size: 13px;"_s.arg(TEXT_SECONDARY));
    texts->addWidget(total_);
    layout->addLayout(texts);

    table_ = make_data_table({u"Thời gian"_s, u"Người thực hiện"_s, u"Hoạt động"_s, u"Chức năng"_s},
                             ACTION, u"auditTable"_s, this);
    table_->verticalHeader()->hide();
    layout->addWidget(table_, 1);

    empty_ = new QLabel(this);
    empty_->setObjectName(u"auditEmptyLabel"_s);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(u"color: %1; font-size: 14px; padding: 8px;"_s.arg(TEXT_SECONDARY));
    empty_->hide();
    layout->addWidget(empty_, 1);

    pager_ = new Pager(this);
    connect(pager_, &Pager::page_requested, this, guarded(this, &AuditView::_show_page));
    layout->addWidget(pager_);

    // Shown in a dialog, Enter in a filter must filter, not press "Xuất Excel" or a page button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // Typing filters once the user pauses; the other filters at once.
    typing_pause_ = new QTimer(this);
    typing_pause_->setSingleShot(true);
    typing_pause_->setInterval(TYPING_PAUSE_MS);
    connect(typing_pause_, &QTimer::timeout, this, guarded([this] { _show_page(1); }));
    for (QLineEdit *edit : {user_, text_}) {
        connect(edit, &QLineEdit::textChanged, typing_pause_, qOverload<>(&QTimer::start));
        connect(edit, &QLineEdit::returnPressed, this, guarded([this] {
                    typing_pause_->stop();
                    _show_page(1);
                }));
    }
    connect(module_, &QComboBox::currentIndexChanged, this, guarded([this] { _show_page(1); }));
    for (OptionalDateEdit *edit : {from_, to_})
        connect(edit, &OptionalDateEdit::changed, this, guarded([this] { _show_page(1); }));
}

AuditFilter AuditView::_filter() const
{
    AuditFilter filter;
    const std::optional<QDate> from = from_->date();
    const std::optional<QDate> to = to_->date();
    if (from || to)
        filter.period = Period{from.value_or(QDate(2000, 1, 1)), to.value_or(QDate(9999, 12, 31))};
    filter.user = user_->text();
    filter.module = module_->currentData().toString();
    filter.text = text_->text();
    return filter;
}

void AuditView::refresh()
{
    _show_page(pager_->page());
}

void AuditView::_show_page(int page)
{
    const AuditFilter filter = _filter();
    table_->setRowCount(0);
    if (filter.period && !filter.period->is_valid()) {
        total_->clear();
        pager_->set_page(1, 1);
        empty_->setText(u"Ngày bắt đầu phải trước ngày kết thúc."_s);
        empty_->show();
        table_->hide();
        return;
    }
    const auto result = service_.get_page(auth_.current_actor(), filter, page);
    if (!result.ok) {
        show_error(this, u"Lỗi"_s, result.message);
        return;
    }
    const AuditLogRepository::Page &found = *result.value;
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    total_->setText(u"%1 bản ghi"_s.arg(vietnamese.toString(qlonglong(found.total))));
    const int pages = Pager::pages_for(found.total, int(AuditService::PAGE_SIZE));
    pager_->set_page(std::min(std::max(page, 1), pages), pages);

    QHash<QString, QString> module_labels;
    for (const AuditModule &module : AuditService::modules())
        module_labels.insert(module.key, module.label);
    table_->setRowCount(int(found.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        QStringList cells = AuditService::row(found.rows[std::size_t(row)]);
        cells[MODULE] = module_labels.value(cells[MODULE], cells[MODULE]);
        for (int column = TIME; column <= MODULE; ++column)
            table_->setItem(row, column, make_table_item(cells[column]));
    }
    fit_columns_to_contents(table_, {TIME, USER, MODULE});

    const bool filtered = filter.period || !filter.user.trimmed().isEmpty() ||
                          !filter.module.isEmpty() || !filter.text.trimmed().isEmpty();
    empty_->setText(filtered ? u"Không có bản ghi nào phù hợp."_s
                             : u"Chưa có nhật ký hoạt động."_s);
    empty_->setVisible(found.rows.empty());
    table_->setVisible(!found.rows.empty());
}

void AuditView::_export()
{
    const QString path =
        choose_xlsx_path(this, u"Xuất nhật ký hoạt động"_s,
                         u"nhat_ky_%1.xlsx"_s.arg(QDate::currentDate().toString(u"yyyyMMdd"_s)));
    if (path.isEmpty())
        return;
    show_result(this, service_.export_xlsx(auth_.current_actor(), _filter(), path));
}

} // namespace vantora
