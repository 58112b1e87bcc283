/*
 * Loads a class's grade book for one month or a calendar year and shows it as a table whose width
 * follows the number of graded items. refresh() and changes of class, month or year box run
 * _load(), which keeps the book in book_ and has _fill_table() rebuild the table from it.
 * _save_comments() later compares the cells with that same book_, so table rows and book_->rows
 * must stay in the same order. Export, printing and sending take the class and period from the
 * filter widgets, not from the table.
 */
#include "views/learning/learning_view.h"

#include "documents/letterhead.h"
#include "documents/report_card_document.h"
#include "models/assignment.h"
#include "services/auth_service.h"
#include "services/message_service.h"
#include "services/server_time.h"
#include "utils/clean_text.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/marks.h"
#include "views/messages/send_messages.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/month_edit.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"
#include "widgets/xlsx_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The columns around the items: code and name before them, the figures after.
constexpr int CODE = 0, NAME = 1, FIRST_ITEM = 2;
// These titles stand in the order of Tail and must change together with it: cells are placed by
// Tail, titles by their position in this list.
const QStringList TAIL_HEADERS = {u"Điểm TB"_s, u"Chuyên cần"_s, u"Bài tập"_s, u"Nhận xét"_s,
                                  u"Thao tác"_s};
// Offsets from the first column after the items, not absolute columns. With three items that
// column is FIRST_ITEM + 3 = 5, so COMMENT is column 8 and ACTIONS column 9.
enum Tail { AVERAGE, ATTENDANCE, HOMEWORK, COMMENT, ACTIONS };

// Puts the title on one line, the day and the maximum score on the next. An item assigned on 5
// March whose maximum formats as "10" reads "05/03 · /10"; without a day or a maximum, that part
// is left out.
QString item_header(const store::Document &item)
{
    const auto day = item.get(u"assigned_on"_s).as_date();
    const auto max = models::max_score_of(item);
    // One arg() call fills all three places in a single pass; with chained calls a "%2" typed in a
    // title would be taken for a place to fill.
    return u"%1\n%2%3"_s.arg(item.text(u"title"_s),
                             day ? day->to_qdate().toString(u"dd/MM"_s) : QString(),
                             max ? u" · /"_s + marks::format(*max) : QString());
}

} // namespace

// Only builds the widgets and their connections; the table stays empty until refresh() runs. The
// filters are connected last, so setting them up here triggers no load.
LearningView::LearningView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar = new ToolbarCard(
        u"Học tập"_s, u"Bảng điểm, nhận xét hằng tháng và phiếu liên lạc của lớp."_s, this);
    export_button_ =
        toolbar->add_button(u"Xuất Excel"_s, u"exportGradeBookButton"_s, u"outline"_s, 130);
    print_button_ =
        toolbar->add_button(u"In phiếu liên lạc"_s, u"printReportCardsButton"_s, u"outline"_s, 170);
    send_button_ =
        toolbar->add_button(u"Gửi phiếu liên lạc"_s, u"sendReportCardsButton"_s, u"outline"_s, 170);
    send_button_->setToolTip(u"Gửi phiếu liên lạc tháng đang chọn cho phụ huynh mọi học sinh "
                             u"của lớp, mỗi phụ huynh phiếu của con mình."_s);
    save_button_ = toolbar->add_button(u"Lưu nhận xét"_s, u"saveCommentsButton"_s);
    save_button_->setShortcut(QKeySequence::Save);
    save_button_->setToolTip(u"Ctrl+S"_s);
    layout->addWidget(toolbar);

    auto *filters = new QHBoxLayout;
    class_combo_ = new QComboBox;
    class_combo_->setObjectName(u"learningClassCombo"_s);
    class_combo_->setMinimumWidth(320);
    add_captioned(this, filters, u"Lớp học"_s, class_combo_);
    month_ = new MonthEdit(server_today());
    month_->setObjectName(u"learningMonthEdit"_s);
    add_captioned(this, filters, u"Tháng"_s, month_);
    year_box_ = new QCheckBox(u"Cả năm"_s, this);
    year_box_->setObjectName(u"wholeYearBox"_s);
    filters->addWidget(year_box_);
    filters->addStretch(1);
    layout->addLayout(filters);

    empty_label_ = new QLabel(u"Chưa có lớp học nào để xem kết quả học tập."_s, this);
    empty_label_->setObjectName(u"learningEmptyLabel"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(TEXT_SECONDARY));
    // This label and content_ get the same stretch because they take turns in one area: _load()
    // shows exactly one of them.
    layout->addWidget(empty_label_, 1);

    content_ = new QWidget(this);
    auto *body = new QVBoxLayout(content_);
    body->setContentsMargins(0, 0, 0, 0);
    table_ = make_data_table({u"Mã HS"_s, u"Họ và tên"_s}, NAME, u"gradeBookTable"_s, content_);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->verticalHeader()->hide();
    // The triggers hold for the whole table; whether a given cell opens for typing depends on its
    // item's flags, which _fill_table() sets.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    body->addWidget(table_, 1);
    hint_ = new QLabel(content_);
    hint_->setObjectName(u"gradeBookHint"_s);
    hint_->setWordWrap(true);
    hint_->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(TEXT_SECONDARY));
    body->addWidget(hint_);
    layout->addWidget(content_, 1);

    connect(class_combo_, &QComboBox::currentIndexChanged, this,
            guarded([this] { _load(_chosen_class_id()); }));
    connect(month_, &MonthEdit::dateChanged, this, guarded([this] { _load(_chosen_class_id()); }));
    connect(year_box_, &QCheckBox::toggled, this, guarded([this] { _load(_chosen_class_id()); }));
    connect(save_button_, &QPushButton::clicked, this,
            guarded(this, &LearningView::_save_comments));
    connect(export_button_, &QPushButton::clicked, this, guarded(this, &LearningView::_export));
    // The empty id asks for the whole class; the buttons in the rows pass one student's id to the
    // same method.
    attach_print_menu(print_button_, [this] { return report_cards_job({}); });
    // Class, month and actor are read when the inner callback runs, not when it is connected, so
    // the queued cards follow the filters as they stand then.
    connect(send_button_, &QPushButton::clicked, this, guarded([this] {
                queue_and_offer_sending(
                    this, auth_, u"Gửi phiếu liên lạc"_s, [this](const QString &channel) {
                        return MessageService().queue_report_cards(_chosen_class_id(),
                                                                   month_->month_key(), channel,
                                                                   auth_.current_actor());
                    });
            }));
}

void LearningView::refresh()
{
    _load(_chosen_class_id());
}

// The id is kept as item data behind the visible label. An empty combo has no current data and
// gives an empty string, which is what the first refresh() passes on.
QString LearningView::_chosen_class_id() const
{
    return class_combo_->currentData().toString();
}

// With the year box ticked only the year of the month edit counts: July 2024 gives 1 January to 31
// December 2024.
Period LearningView::_period() const
{
    const int year = month_->date().year();
    return year_box_->isChecked() ? Period{QDate(year, 1, 1), QDate(year, 12, 31)}
                                  : month_->period();
}

// Everything on the page is set from one load_page() answer: the buttons, the class list and the
// table. The combo is refilled on each call, so it follows the classes the service returns.
void LearningView::_load(const QString &class_id)
{
    const LearningPage page = service_.load_page(auth_.current_actor(), class_id, _period());
    book_ = page.book;
    const bool has_classes = !page.classes.empty();
    empty_label_->setVisible(!has_classes);
    content_->setVisible(has_classes);
    export_button_->setEnabled(has_classes);
    // Comments and report cards belong to a single month, so these three buttons also need the
    // year box off. The export works for either period and needs only a class.
    for (QPushButton *button : {save_button_, print_button_, send_button_})
        button->setEnabled(has_classes && !year_box_->isChecked());
    {
        // Refilling the combo emits currentIndexChanged, which would call _load() again from
        // within itself. The blocker ends with this scope, so the user's own choices still load.
        const QSignalBlocker blocker(class_combo_);
        class_combo_->clear();
        for (const store::Document &klass : page.classes)
            class_combo_->addItem(u"%1 – %2"_s.arg(klass.text(u"code"_s), klass.text(u"name"_s)),
                                  id_text(klass.get(u"_id"_s)));
        // Selects the class of the book that came back, which differs from class_id when that was
        // empty. findData() gives -1 for a class not in the list, and max() turns that into the
        // first entry.
        if (book_)
            class_combo_->setCurrentIndex(
                std::max(0, class_combo_->findData(id_text(book_->class_doc.get(u"_id"_s)))));
    }
    _fill_table();
}

// Rebuilds the table from nothing, since another class or period can bring another number of
// columns. Without a book it stays without rows.
void LearningView::_fill_table()
{
    table_->clear();
    table_->setRowCount(0);
    if (!book_)
        return;
    const int items = int(book_->items.size());
    const int tail = FIRST_ITEM + items;
    QStringList headers{u"Mã HS"_s, u"Họ và tên"_s};
    for (const store::Document &item : book_->items)
        headers << item_header(item);
    headers << TAIL_HEADERS;
    table_->setColumnCount(int(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(int(book_->rows.size()));
    const bool month = !year_box_->isChecked();
    for (int row = 0; row < table_->rowCount(); ++row) {
        const GradeRow &shown = book_->rows[row];
        table_->setItem(row, CODE, make_table_item(shown.code));
        table_->setItem(row, NAME, make_table_item(shown.full_name));
        set_row_id(table_, row, shown.student_id);
        for (int i = 0; i < items; ++i) {
            // Relies on each row holding one cell per item, in the order of book_->items: the same
            // index picks the header and the cell.
            const GradeCell &cell = shown.cells[i];
            QTableWidgetItem *item = make_table_item(
                grade_cell_text(cell), cell.status == u"missing"_s ? DANGER_COLOR : QString());
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(row, FIRST_ITEM + i, item);
        }
        // The order must be AVERAGE, ATTENDANCE, HOMEWORK as in Tail, because the index serves as
        // column offset below and also picks the figure shown in bold.
        const QString figures[] = {marks::format_average(shown.average),
                                   attendance_percent(shown.attendance),
                                   marks::format_rate(shown.homework)};
        for (int i = 0; i < int(std::size(figures)); ++i) {
            QTableWidgetItem *item = make_table_item(figures[i]);
            item->setTextAlignment(Qt::AlignCenter);
            if (i == AVERAGE) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(row, tail + i, item);
        }
        // Created directly, so it starts with Qt's default flags, which include editing. In the
        // year view that flag is removed, as a comment belongs to one month.
        auto *comment = new QTableWidgetItem(shown.comment);
        comment->setToolTip(shown.comment);
        if (!month)
            comment->setFlags(comment->flags() & ~Qt::ItemIsEditable);
        table_->setItem(row, tail + COMMENT, comment);

        auto *actions = new ActionCell;
        QPushButton *print = actions->add_button(u"In phiếu"_s, u"outline"_s);
        print->setEnabled(month);
        // The id is copied into the lambda because shown is only a reference into book_, which the
        // next _load() replaces.
        attach_print_menu(print, [this, id = shown.student_id] { return report_cards_job(id); });
        actions->place_in(table_, row, tail + ACTIONS);
    }
    // The columns change with the items: the fit is made anew for each book. The comment takes
    // what is left over.
    QList<int> wrapping{tail + COMMENT, NAME};
    for (int i = 0; i < items; ++i)
        wrapping << FIRST_ITEM + i;
    // columns_ is null before the first fill, and deleting null does nothing, so no check is
    // needed.
    delete columns_;
    columns_ =
        new ColumnFit(table_, {CODE, tail + AVERAGE, tail + ATTENDANCE, tail + HOMEWORK}, wrapping);
    columns_->apply();
    hint_->setText(month ? u"Điểm TB: trung bình có hệ số trên thang 10 của các bài giao trong "
                           "tháng. Nhận xét: gõ vào ô (tối đa 1.000 ký tự), rồi \"Lưu nhận "
                           "xét\"."_s
                         : u"Cả năm: nhận xét và phiếu liên lạc theo từng tháng."_s);
}

// Collects the comments that differ from the loaded book and sends them in one call. After a
// success the page is loaded again, so the next comparison starts from the stored texts and
// revisions.
void LearningView::_save_comments()
{
    if (!book_)
        return;
    // Must match tail + COMMENT in _fill_table(): with two items, 2 + 2 + 3 = column 7.
    const int column = FIRST_ITEM + int(book_->items.size()) + COMMENT;
    QList<CommentInput> changed;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const GradeRow &shown = book_->rows[row];
        // _fill_table() puts an item in this column for every row, so item() is not null here.
        const QString typed = table_->item(row, column)->text();
        // Compared after clean_text(), so a difference that it removes does not count as a change.
        // The service receives the text as typed, with the revision that was loaded.
        if (clean_text(typed) != shown.comment)
            changed.append({shown.student_id, typed, shown.comment_revision});
    }
    if (changed.isEmpty()) {
        show_info(this, u"Thông báo"_s, u"Không có nhận xét nào thay đổi."_s);
        return;
    }
    // A refusal keeps what was typed on the page.
    if (show_result(this, service_.save_comments(auth_.current_actor(), _chosen_class_id(),
                                                 month_->month_key(), changed)))
        _load(_chosen_class_id());
}

// The service gets the class and period, not the table's cells, so text typed but not yet saved is
// not handed to it.
void LearningView::_export()
{
    const Period period = _period();
    const QString code = book_ ? book_->class_doc.text(u"code"_s) : QString();
    // For a class with code A1 the suggested name is bang_diem_A1_2024.xlsx for the year 2024; for
    // a month, the month key takes the place of the year.
    const QString path =
        choose_xlsx_path(this, u"Xuất bảng điểm"_s,
                         u"bang_diem_%1_%2.xlsx"_s.arg(
                             code, year_box_->isChecked() ? QString::number(period.first.year())
                                                          : period.month_key()));
    if (path.isEmpty())
        return;
    show_result(
        this, service_.export_grade_book(auth_.current_actor(), _chosen_class_id(), period, path));
}

// Gives the document and its file name, or nullopt after a warning. It goes by the month edit even
// when the year box is ticked; the print buttons are disabled then.
std::optional<PrintJob> LearningView::report_cards_job(const QString &student_id)
{
    const Actor actor = auth_.current_actor();
    // An empty list stands for the whole class; a given id becomes a list of one.
    const auto cards =
        service_.report_cards(actor, _chosen_class_id(), month_->month_key(),
                              student_id.isEmpty() ? QStringList() : QStringList{student_id});
    if (!cards.ok) {
        show_warning(this, u"Lỗi"_s, cards.message);
        return std::nullopt;
    }
    // cards.value is dereferenced only here, after the check of ok above.
    return PrintJob{documents::ReportCardDocument::build(
                        documents::Letterhead::for_center(actor.center_id), *cards.value),
                    documents::ReportCardDocument::file_name(*cards.value)};
}

} // namespace vantora
