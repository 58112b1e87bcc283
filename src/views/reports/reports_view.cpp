/*
 * Shows the report of a month or a year as titled sections of charts and tables, and exports it as
 * PDF or workbook. A change of filter runs refresh, which has the service build the report, keeps
 * it in report_, clears the old sections and lets _show lay out the new ones. Both exports work
 * from the kept report_ and not from a new build, so they write the report last loaded. When a
 * build yields no report, just the message is shown and the exports return at once.
 */
#include "views/reports/reports_view.h"

#include "documents/report_document.h"
#include "services/auth_service.h"
#include "services/server_time.h"
#include "utils/guarded.h"
#include "views/reports/report_pdf.h"
#include "widgets/bar_chart.h"
#include "widgets/data_table.h"
#include "widgets/document_output.h"
#include "widgets/file_chooser.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Used both for the rows themselves and for the table height worked out in section_table; the two
// must agree, or rows would be cut off or leave a gap.
constexpr int ROW_HEIGHT = 34;

QTableWidgetItem *cell_item(const ReportCell &cell, bool bold)
{
    QTableWidgetItem *item = make_table_item(cell.display());
    if (cell.is_numeric())
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold)
        set_bold(item);
    return item;
}

// While everything fits, the text column takes the spare width. A year's tables carry a column
// per month and may not fit a narrow window: then every column keeps its contents' width (no
// name cut short), the table scrolls sideways and grows by the scroll bar, so that the bar does
// not cover the totals row.
class SidewaysFit : public QObject
{
public:
    // The table is the QObject parent, so this helper lives and dies with it. Cells must be filled
    // and the other columns sized before it is made, because natural_ is measured once here and
    // fit() adds up the current widths. height is the table's height without a horizontal scroll
    // bar.
    SidewaysFit(QTableWidget *table, int stretch, int height)
        : QObject(table)
        , table_(table)
        , stretch_(stretch)
        , height_(height)
    {
        const QAbstractItemView *view = table; // QTableView hides this size hint
        // Takes the wider of header and contents, so that neither is cut when the column falls
        // back to this width.
        natural_ = std::max(table->horizontalHeader()->sectionSizeHint(stretch),
                            view->sizeHintForColumn(stretch));
        table->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // fit() changes the height and so can cause another resize. Its choice depends on widths
        // alone, so that second pass at the same width sets the same height and the chain ends.
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        // Counts the stretch column at its natural width, not its current one, which may already
        // be stretched. For example, 160 natural plus twelve columns of 70 need 1000; a table 900
        // wide with a frame of 1 offers 898, so it scrolls.
        int needed = natural_;
        for (int column = 0; column < table_->columnCount(); ++column)
            if (column != stretch_)
                needed += table_->columnWidth(column);
        const bool fits = needed <= table_->width() - 2 * table_->frameWidth();
        // A stretched section ignores widths set by code, so the mode has to change to Interactive
        // before setColumnWidth can take effect.
        table_->horizontalHeader()->setSectionResizeMode(stretch_, fits ? QHeaderView::Stretch
                                                                        : QHeaderView::Interactive);
        if (!fits)
            table_->setColumnWidth(stretch_, natural_);
        table_->setFixedHeight(height_ +
                               (fits ? 0 : table_->horizontalScrollBar()->sizeHint().height()));
    }

    QTableWidget *table_;
    int stretch_;
    int height_;
    int natural_ = 0;
};

// A table as tall as its rows, so the page scrolls instead of each table.
QTableWidget *section_table(const ReportTable &table, QWidget *parent)
{
    // One row stands for all when telling text columns from numeric ones; the totals serve when
    // there are no other rows.
    const QList<ReportCell> &shape = table.rows.isEmpty() ? table.totals : table.rows.first();
    // The last text column (a class's name) takes the spare width; numbers stay as wide as
    // they need, next to each other.
    int stretch = 0;
    // Later text columns overwrite earlier ones: text, text, number, number gives 1. With no text
    // column the first one stretches.
    for (int column = 0; column < shape.size(); ++column)
        if (!shape[column].is_numeric())
            stretch = column;
    QTableWidget *widget = make_data_table(table.columns, stretch, u"reportTable"_s, parent);
    widget->setAccessibleName(table.title);
    widget->verticalHeader()->hide();
    // Totals take one extra row at the end: five rows with totals make 6, and the totals go to
    // index 5.
    const int rows = int(table.rows.size()) + (table.totals.isEmpty() ? 0 : 1);
    widget->setRowCount(rows);
    for (int row = 0; row < int(table.rows.size()); ++row)
        for (int column = 0; column < int(table.rows[row].size()); ++column)
            widget->setItem(row, column, cell_item(table.rows[row][column], false));
    if (!table.totals.isEmpty())
        for (int column = 0; column < int(table.totals.size()); ++column)
            widget->setItem(rows - 1, column, cell_item(table.totals[column], true));
    for (int column = 0; column < shape.size(); ++column)
        if (shape[column].is_numeric())
            if (QTableWidgetItem *header = widget->horizontalHeaderItem(column))
                header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    widget->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needs the items in place, and must come before SidewaysFit, which sums these widths. The
    // stretch column is left to that class.
    for (int column = 0; column < widget->columnCount(); ++column)
        if (column != stretch)
            widget->resizeColumnToContents(column);
    // No pointer is kept, as the table owns the object. The height adds the header, the rows (six
    // make 204), both frame edges and 2 spare pixels.
    new SidewaysFit(widget, stretch,
                    widget->horizontalHeader()->sizeHint().height() + rows * ROW_HEIGHT +
                        2 * widget->frameWidth() + 2);
    return widget;
}

// A section's chart above its table, as wide as the page.
BarChart *chart_widget(const ReportChart &chart, QWidget *parent)
{
    auto *widget = new BarChart({}, parent);
    widget->setObjectName(u"reportChart"_s);
    widget->setAccessibleName(chart.title);
    widget->setFixedHeight(280);
    widget->set_series(chart.labels, report_chart_series(chart));
    return widget;
}

} // namespace

ReportsView::ReportsView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QWidget *content = make_scrolled_content();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    auto *toolbar = new ToolbarCard(
        u"Báo cáo"_s,
        u"Thu chi, học phí, học sinh, chuyên cần và giáo viên của trung tâm theo tháng hoặc năm."_s,
        content);
    QPushButton *pdf = toolbar->add_button(u"Xuất PDF"_s, u"exportPdfButton"_s);
    QPushButton *excel = toolbar->add_button(u"Xuất Excel"_s, u"exportExcelButton"_s);
    layout->addWidget(toolbar);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    kind_ = new QComboBox;
    kind_->setObjectName(u"reportKindCombo"_s);
    kind_->addItem(u"Tháng"_s);
    kind_->addItem(u"Năm"_s);
    add_captioned(content, filters, u"Kỳ báo cáo"_s, kind_);
    month_ = new QComboBox;
    month_->setObjectName(u"reportMonthCombo"_s);
    // The item data carries the month number from 1 to 12, which _request reads; the index is one
    // lower.
    for (int month = 1; month <= 12; ++month)
        month_->addItem(u"Tháng %1"_s.arg(month), month);
    filters->addWidget(month_);
    year_ = new QSpinBox;
    year_->setObjectName(u"reportYearSpin"_s);
    year_->setRange(2000, 2100);
    add_captioned(content, filters, u"Năm"_s, year_);
    filters->addStretch();
    layout->addLayout(filters);

    // Set before the signals are connected below, so choosing today's month and year does not
    // start a reload. March, for instance, is index 2.
    const QDate today = server_today();
    month_->setCurrentIndex(today.month() - 1);
    year_->setValue(today.year());

    message_ = new QLabel(content);
    message_->setObjectName(u"reportMessage"_s);
    message_->setStyleSheet(
        u"color: %1; font-size: 14px; padding: 8px; background: transparent;"_s.arg(
            TEXT_SECONDARY));
    message_->hide();
    layout->addWidget(message_);

    sections_ = new QVBoxLayout;
    sections_->setSpacing(8);
    layout->addLayout(sections_);
    layout->addStretch();

    const auto reload = guarded(this, &ReportsView::refresh);
    // The month combo is hidden for a yearly report but keeps its choice, so switching back to
    // months returns to the same one.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this, reload] {
        month_->setVisible(kind_->currentIndex() == 0);
        reload();
    });
    connect(month_, &QComboBox::currentIndexChanged, this, reload);
    connect(year_, &QSpinBox::valueChanged, this, reload);
    connect(pdf, &QPushButton::clicked, this, guarded(this, &ReportsView::_export_pdf));
    connect(excel, &QPushButton::clicked, this, guarded(this, &ReportsView::_export_xlsx));
}

ReportRequest ReportsView::_request() const
{
    // Month 0 asks for the whole year: June 2024 gives 2024 and 6, the year 2024 gives 2024 and 0.
    return {year_->value(), kind_->currentIndex() == 0 ? month_->currentData().toInt() : 0};
}

void ReportsView::refresh()
{
    const ResultWith<Report> result = service_.build(_request(), auth_.current_actor());
    // Also replaces the former report when the build gave none, so an export cannot write a report
    // that is no longer on the page.
    report_ = result.value;
    // takeAt detaches the layout item but deletes neither it nor its widget, so both are deleted
    // here. The rest move up, hence index 0 each time until null comes back.
    while (QLayoutItem *item = sections_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A failure, or what the report left out (records another tool wrote).
    message_->setVisible(!result.message.isEmpty());
    message_->setText(result.message);
    if (report_)
        _show(*report_);
}

void ReportsView::_show(const Report &report)
{
    // sections_ is a nested layout, so this is the page's content widget, which owns the new
    // widgets until refresh deletes them.
    QWidget *parent = sections_->parentWidget();
    for (const ReportTable &table : report.tables) {
        auto *title = new QLabel(table.title, parent);
        title->setObjectName(u"reportSectionTitle"_s);
        title->setStyleSheet(
            u"font-size: 15px; font-weight: 700; color: %1; background: transparent; "
            u"padding-top: 8px;"_s.arg(TEXT_PRIMARY));
        sections_->addWidget(title);
        // A chart belongs to the table with exactly the same title and is placed between the
        // heading and that table.
        for (const ReportChart &chart : report.charts)
            if (chart.title == table.title)
                sections_->addWidget(chart_widget(chart, parent));
        sections_->addWidget(section_table(table, parent));
    }
}

void ReportsView::_export_pdf()
{
    if (!report_)
        return;
    const QString path = choose_pdf_path(this, documents::ReportDocument::file_name(*report_));
    if (path.isEmpty())
        return;
    const Actor actor = auth_.current_actor();
    // The writer must use target, the path the service passes in, rather than assume it equals the
    // chosen path. The same actor goes to the service and to the letterhead.
    show_result(this, service_.export_file(*report_, path, actor, [&](const QString &target) {
        return write_report_pdf(*report_, actor, target);
    }));
}

void ReportsView::_export_xlsx()
{
    if (!report_)
        return;
    QString path = file_chooser().save_file(this, u"Xuất báo cáo ra Excel"_s,
                                            in_reports_folder(report_->file_stem() + u".xlsx"_s),
                                            u"Sổ tính Excel (*.xlsx)"_s);
    if (path.isEmpty())
        return;
    // A name typed without the extension gets it: "thang-6" becomes "thang-6.xlsx", while
    // "thang-6.XLSX" stays as typed.
    if (!path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        path += u".xlsx"_s;
    show_result(this, service_.export_xlsx(*report_, path, auth_.current_actor()));
}

} // namespace vantora
