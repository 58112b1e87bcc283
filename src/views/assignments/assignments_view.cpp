/*
 * Shows the assignments of one class and runs the actions on them. _load() is the central path: it
 * asks the service for a page, keeps it in page_, rebuilds the class combo and then the table, and
 * the other methods read page_ or the documents copied from it. Each action calls the service with
 * the actor current at that moment and goes through _load() again, so the table shows stored
 * values instead of being patched in place. The constructor only builds widgets; nothing is listed
 * until refresh() or a class change loads a page.
 */
#include "views/assignments/assignments_view.h"

#include "services/auth_service.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/marks.h"
#include "utils/study_constants.h"
#include "views/assignments/assignment_dialog.h"
#include "views/assignments/marking_dialog.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order must match HEADERS and the `texts` array in _fill_table(), since both are used by
// position. ACTIONS stays last because it holds buttons and has no entry in `texts`.
enum Column { TITLE, KIND, GIVEN, DUE, DONE, AVERAGE, STATUS, ACTIONS };
const QStringList HEADERS = {u"Tên bài"_s, u"Loại"_s,    u"Ngày giao"_s,  u"Hạn nộp"_s,
                             u"Đã nộp"_s,  u"Điểm TB"_s, u"Trạng thái"_s, u"Thao tác"_s};

QString day_text(const store::Document &item, const QString &key)
{
    const auto day = item.get(key).as_date();
    return day ? day->to_qdate().toString(u"dd/MM/yyyy"_s) : u"—"_s;
}

// The two-argument arg() substitutes in one pass, so a class code that happens to contain "%2" is
// not replaced by the name.
QString class_label(const store::Document &klass)
{
    return u"%1 – %2"_s.arg(klass.text(u"code"_s), klass.text(u"name"_s));
}

} // namespace

AssignmentsView::AssignmentsView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar =
        new ToolbarCard(u"Bài tập"_s, u"Giao bài tập, bài kiểm tra cho lớp và chấm điểm."_s, this);
    give_button_ = toolbar->add_button(u"+ Giao bài"_s, u"giveAssignmentButton"_s);
    layout->addWidget(toolbar);

    auto *filters = new QHBoxLayout;
    class_combo_ = new QComboBox;
    class_combo_->setObjectName(u"assignmentClassCombo"_s);
    class_combo_->setMinimumWidth(320);
    add_captioned(this, filters, u"Lớp học"_s, class_combo_);
    filters->addStretch(1);
    layout->addLayout(filters);

    empty_label_ = new QLabel(u"Chưa có lớp học nào để giao bài."_s, this);
    empty_label_->setObjectName(u"assignmentsEmptyLabel"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(TEXT_SECONDARY));
    layout->addWidget(empty_label_, 1);

    content_ = new QWidget(this);
    auto *body = new QVBoxLayout(content_);
    body->setContentsMargins(0, 0, 0, 0);
    table_ = make_data_table(HEADERS, TITLE, u"assignmentsTable"_s, content_);
    table_->setToolTip(u"Nhấn đúp để chấm bài"_s);
    table_->verticalHeader()->hide();
    columns_ = new ColumnFit(table_, {KIND, GIVEN, DUE, DONE, AVERAGE, STATUS}, {TITLE});
    body->addWidget(table_, 1);
    layout->addWidget(content_, 1);

    // Fires when the user picks another class. _load() blocks this signal while it rebuilds the
    // combo, otherwise each load would start another.
    connect(class_combo_, &QComboBox::currentIndexChanged, this,
            guarded([this] { _load(_chosen_class_id()); }));
    connect(give_button_, &QPushButton::clicked, this, guarded(this, &AssignmentsView::_give));
    // The table row is used directly as an index into page_.rows, which relies on the rows staying
    // in the order _fill_table() gave them. The bounds check covers a row that no longer has an
    // entry.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < int(page_.rows.size()))
            guarded([&] { open_marking(id_text(page_.rows[row].item.get(u"_id"_s))); })();
    });
}

void AssignmentsView::refresh()
{
    _load(_chosen_class_id());
}

// Empty while the combo has no items, as on the first load; page_.class_doc then decides which
// class is selected.
QString AssignmentsView::_chosen_class_id() const
{
    return class_combo_->currentData().toString();
}

// Replaces page_ as a whole, so references into the former page_.rows must not be used after this
// call. Without classes, the notice takes the place of the table and giving is disabled.
void AssignmentsView::_load(const QString &class_id)
{
    page_ = service_.load_page(auth_.current_actor(), class_id);
    const bool has_classes = !page_.classes.empty();
    empty_label_->setVisible(!has_classes);
    content_->setVisible(has_classes);
    give_button_->setEnabled(has_classes);
    {
        // clear(), the first addItem() and setCurrentIndex() can all change the current index;
        // unblocked, they would call _load() again from inside itself. The blocker ends with this
        // scope, before the table is filled.
        const QSignalBlocker blocker(class_combo_);
        class_combo_->clear();
        for (const store::Document &klass : page_.classes)
            class_combo_->addItem(class_label(klass), id_text(klass.get(u"_id"_s)));
        // Selects the class the service actually loaded, which need not be the one asked for. If
        // it is not in the list, findData gives -1 and the first entry is selected.
        if (page_.class_doc)
            class_combo_->setCurrentIndex(
                std::max(0, class_combo_->findData(id_text(page_.class_doc->get(u"_id"_s)))));
    }
    _fill_table();
}

void AssignmentsView::_fill_table()
{
    // Dropping to zero rows first removes the old items and button cells, so nothing from the
    // former page remains in a reused row.
    table_->setRowCount(0);
    table_->setRowCount(int(page_.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const AssignmentRow &shown = page_.rows[row];
        const store::Document &item = shown.item;
        const bool closed = item.text(u"status"_s) == ASSIGNMENT_CLOSED;
        const auto max = models::max_score_of(item);
        const qsizetype files = item.get(u"attachments"_s).as_array().size();
        // One text per column from TITLE to STATUS, by position. With 12 of 30 students done, DONE
        // reads "12/30"; AVERAGE needs both a mean and a max score and is a dash otherwise.
        const QString texts[] = {
            item.text(u"title"_s) + (files > 0 ? u"  📎 %1"_s.arg(files) : QString()),
            option_label(ASSIGNMENT_KINDS, item.text(u"kind"_s)),
            day_text(item, u"assigned_on"_s),
            day_text(item, u"due_on"_s),
            u"%1/%2"_s.arg(shown.done).arg(shown.students),
            shown.average && max
                ? u"%1/%2"_s.arg(marks::format(*shown.average), marks::format(*max))
                : u"—"_s,
            closed ? u"Đã đóng"_s : u"Đang mở"_s,
        };
        // Only the status text of a closed item gets the secondary colour; the other cells pass an
        // empty colour.
        for (int column = 0; column < int(std::size(texts)); ++column)
            table_->setItem(row, column,
                            make_table_item(texts[column], column == STATUS && closed
                                                               ? TEXT_SECONDARY
                                                               : QString()));
        set_row_id(table_, row, id_text(item.get(u"_id"_s)));

        auto *actions = new ActionCell;
        const QString id = id_text(item.get(u"_id"_s));
        actions->add_button(u"Chấm bài"_s, u"primary"_s, guarded([this, id] { open_marking(id); }));
        if (files > 0) {
            QPushButton *button = actions->add_button(u"Tệp"_s, u"outline"_s);
            // Connected separately because the handler needs the button itself, to place the file
            // menu beneath it.
            connect(button, &QPushButton::clicked, this,
                    guarded([this, id, button] { _show_files(id, button); }));
        }
        // Capturing `item` by value copies the document, so the handler does not depend on
        // page_.rows, which the next load replaces.
        actions->add_button(u"Sửa"_s, u"outline"_s, guarded([this, item] { _edit(item); }));
        actions->add_button(closed ? u"Mở lại"_s : u"Đóng"_s, u"outline"_s,
                            guarded([this, item] { _toggle_closed(item); }));
        actions->add_button(u"Xóa"_s, u"danger"_s, guarded([this, item] { _delete(item); }));
        actions->place_in(table_, row, ACTIONS);
    }
    columns_->apply();
}

void AssignmentsView::open_marking(const QString &assignment_id)
{
    const auto sheet = service_.get_marking(auth_.current_actor(), assignment_id);
    if (!sheet.ok) {
        show_warning(this, u"Lỗi"_s, sheet.message);
        return;
    }
    MarkingDialog dialog(
        *sheet.value,
        [this, assignment_id](const QList<MarkInput> &marks) -> Result {
            const auto saved = service_.save_marks(auth_.current_actor(), assignment_id, marks);
            return {saved.ok, saved.message};
        },
        this);
    dialog.exec();
    // Reloads however the dialog was closed, unlike _give() and _edit(), which reload only after
    // acceptance.
    _load(_chosen_class_id());
}

void AssignmentsView::_give()
{
    if (!page_.class_doc)
        return;
    // Taken before the dialog opens, so the item is created in this class and the same class is
    // loaded afterwards.
    const QString class_id = id_text(page_.class_doc->get(u"_id"_s));
    AssignmentDialog dialog(
        class_id, class_label(*page_.class_doc), clock::today(), std::nullopt,
        [this](const models::AssignmentData &data, const QStringList &files) -> Result {
            // The service's result carries more than the dialog needs, so only the outcome and
            // message are passed on.
            const auto created = service_.create_assignment(auth_.current_actor(), data, files);
            return {created.ok, created.message};
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        _load(class_id);
}

void AssignmentsView::_edit(const store::Document &item)
{
    if (!page_.class_doc)
        return;
    // The class id comes from the item, while the label comes from the loaded page. The list of
    // files is ignored, since an edit does not change attachments.
    AssignmentDialog dialog(
        id_text(item.get(u"class_id"_s)), class_label(*page_.class_doc), clock::today(), item,
        [this, item](const models::AssignmentData &data, const QStringList &) {
            return service_.update_assignment(auth_.current_actor(), item, data);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        _load(_chosen_class_id());
}

void AssignmentsView::_toggle_closed(const store::Document &item)
{
    // The target state follows from the document copied when the row was built: an open item asks
    // to be closed, a closed one to be reopened.
    const bool closing = item.text(u"status"_s) != ASSIGNMENT_CLOSED;
    if (show_result(
            this, service_.set_closed(auth_.current_actor(), id_text(item.get(u"_id"_s)), closing)))
        _load(_chosen_class_id());
}

void AssignmentsView::_delete(const store::Document &item)
{
    if (!confirm(this, u"Xác nhận"_s,
                 u"Xóa bài \"%1\"? Tệp đính kèm cũng bị xóa."_s.arg(item.text(u"title"_s))))
        return;
    // The list is loaded again only when show_result() returns true; otherwise the current rows
    // stay as they are.
    if (show_result(this,
                    service_.delete_assignment(auth_.current_actor(), id_text(item.get(u"_id"_s)))))
        _load(_chosen_class_id());
}

void AssignmentsView::_show_files(const QString &assignment_id, QWidget *anchor)
{
    const auto files = service_.attachments_of(auth_.current_actor(), assignment_id);
    if (!files.ok) {
        show_warning(this, u"Lỗi"_s, files.message);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(u"attachmentsMenu"_s);
    for (const store::Document &record : *files.value) {
        const QString file_id = id_text(record.get(u"_id"_s));
        // The ids are captured by value because `record` is gone once the loop moves on, while the
        // action runs later, when the entry is chosen.
        menu.addAction(record.text(u"file_name"_s), this, guarded([this, assignment_id, file_id] {
                           const Result opened = service_.open_attachment(auth_.current_actor(),
                                                                          assignment_id, file_id);
                           if (!opened.ok)
                               show_warning(this, u"Lỗi"_s, opened.message);
                       }));
    }
    // An empty list still gives a menu with a disabled line, so the click gets an answer.
    if (menu.isEmpty())
        menu.addAction(u"Không tìm thấy tệp đính kèm."_s)->setEnabled(false);
    // Opens at the button's lower left corner and blocks until the menu closes, which is why the
    // menu can live on the stack.
    menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

} // namespace vantora
