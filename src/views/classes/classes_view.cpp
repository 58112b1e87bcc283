/*
 * Shows one page of classes in a table and opens the dialogs that create, edit, delete, message or
 * list students. The constructor builds the widgets without loading; refresh(), a filter change or
 * the pager leads to _load_page, which queries the service with the filter's text and status and
 * rebuilds the rows through _fill_row. Row buttons carry a copy of their class into the handlers
 * below. After an accepted change the handlers call refresh(), which loads the pager's current
 * page again. Rights are read from auth_ at each load and each action rather than stored.
 */
#include "views/classes/classes_view.h"

#include "services/auth_service.h"
#include "utils/display_format.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/study_constants.h"
#include "views/classes/class_dialog.h"
#include "views/classes/roster_dialog.h"
#include "views/messages/custom_message_dialog.h"
#include "views/messages/send_messages.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/filter_bar.h"
#include "widgets/pager.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order must match COLUMN_HEADERS: the caption at index 3 heads TEACHER, and the cells are
// placed by these same numbers. A new column needs an entry at the same position in both.
enum Column { CODE, NAME, SUBJECT, TEACHER, SCHEDULE, HEAD_COUNT, FEE, STATUS, ACTIONS };

const QStringList COLUMN_HEADERS = {u"Mã lớp"_s,    u"Tên lớp"_s,    u"Môn học"_s,
                                    u"Giáo viên"_s, u"Lịch học"_s,   u"Sĩ số"_s,
                                    u"Học phí"_s,   u"Trạng thái"_s, u"Thao tác"_s};

QString status_color(const QString &status)
{
    if (status == CLASS_ACTIVE)
        return SUCCESS_COLOR;
    if (status == CLASS_UPCOMING)
        return PRIMARY_COLOR;
    // Any other status, an empty or unknown one included, ends here and gets the subdued colour.
    return TEXT_SECONDARY;
}

} // namespace

ClassesView::ClassesView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();

    auto *toolbar = new ToolbarCard(u"Quản lý lớp học"_s,
                                    u"Lớp, giáo viên phụ trách, lịch học và sĩ số."_s, this);
    create_button_ =
        toolbar->add_button(u"+  Tạo lớp học"_s, u"createClassButton"_s, u"primary"_s, 180);
    connect(create_button_, &QPushButton::clicked, this,
            guarded(this, &ClassesView::open_create_dialog));
    // Hidden until the first load, when _load_page has asked _can_manage().
    create_button_->hide();
    layout->addWidget(toolbar);

    filter_ = new FilterBar(u"Tìm theo mã lớp, tên lớp, môn học..."_s, CLASS_STATUSES, this);
    // A new filter starts at page 1, since the page now shown may lie past the end of a shorter
    // result.
    connect(filter_, &FilterBar::filter_changed, this, guarded([this] { _load_page(1); }));
    layout->addWidget(filter_);

    empty_label_ = new QLabel(this);
    empty_label_->setObjectName(u"classesEmptyState"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(
        u"color: #64748B; font-size: 14px; padding: 8px; background: transparent;"_s);
    empty_label_->hide();
    layout->addWidget(empty_label_);

    table_ = make_data_table(COLUMN_HEADERS, NAME, u"classesTable"_s, this);
    // ACTIONS is in neither list because it holds button cells instead of text items.
    columns_ =
        new ColumnFit(table_, {CODE, HEAD_COUNT, FEE, STATUS}, {NAME, SUBJECT, TEACHER, SCHEDULE});
    layout->addWidget(table_, 1);

    auto *footer = new QHBoxLayout;
    count_label_ = new QLabel(this);
    count_label_->setObjectName(u"classCountLabel"_s);
    count_label_->setStyleSheet(u"color: %1; font-size: 13px;"_s.arg(TEXT_SECONDARY));
    footer->addWidget(count_label_);
    footer->addStretch();
    pager_ = new Pager(this);
    connect(pager_, &Pager::page_requested, this, guarded(this, &ClassesView::_load_page));
    footer->addWidget(pager_);
    layout->addLayout(footer);
}

// A teacher may not manage classes even when holding the "classes" permission; any other role
// needs that permission.
bool ClassesView::_can_manage() const
{
    return auth_.get_role() != UserRole::TEACHER && auth_.has_permission(u"classes"_s);
}

void ClassesView::refresh()
{
    _load_page(pager_->page());
}

// Fetches and shows one page. The query comes first, because its total decides how many pages
// there are and so whether the requested page still exists. The pager is set afterwards with the
// page really shown, which is what a later refresh() reads back.
void ClassesView::_load_page(int page)
{
    // Read once per load, so that the create button, the empty text and the row buttons agree with
    // each other.
    const bool manage = _can_manage();
    create_button_->setVisible(manage);
    table_->setColumnHidden(ACTIONS, false);

    const Actor actor = auth_.current_actor();
    ClassPage result =
        service_.list_classes({filter_->search_text(), filter_->status(), page}, actor);
    const int page_count = Pager::pages_for(result.total, ClassService::PAGE_SIZE);
    // A page emptied by others' deletions: go back to the last one that has rows.
    if (page > page_count) {
        // For example, page 4 is asked for while the rows now fill 3 pages: page 3 is fetched with
        // the same filter and shown instead. The total still comes from a query, the second one
        // this time.
        page = page_count;
        result = service_.list_classes({filter_->search_text(), filter_->status(), page}, actor);
    }
    pager_->set_page(page, page_count);
    // The locale groups digits the Vietnamese way, so 1234 classes read "1.234 lớp học" whatever
    // the system's language.
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    count_label_->setText(u"%1 lớp học"_s.arg(vietnamese.toString(qlonglong(result.total))));

    // An empty table has three texts: nothing matches the filter, no class yet with the hint to
    // press the create button, and no class yet without it. The last is for users who cannot
    // manage, as the button is hidden from them.
    const bool filtered = !filter_->search_text().isEmpty() || !filter_->status().isEmpty();
    empty_label_->setText(filtered ? u"Không có lớp học phù hợp."_s
                          : manage ? u"Chưa có lớp học nào. Nhấn \"Tạo lớp học\" để bắt đầu."_s
                                   : u"Chưa có lớp học nào."_s);
    empty_label_->setVisible(result.rows.empty());

    // Going through zero rows drops the items and button cells of the previous page; resizing
    // alone would keep those in the rows that remain.
    table_->setRowCount(0);
    table_->setRowCount(int(result.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row)
        _fill_row(row, result.rows[std::size_t(row)], manage);
    // Runs after the rows are filled, since the widths are to fit the new contents.
    columns_->apply();
}

// Fills every column of one row. The button handlers capture klass by copy: entry belongs to the
// result in _load_page, which is gone by the time a button is clicked.
void ClassesView::_fill_row(int row, const ClassRow &entry, bool manage)
{
    const store::Document &klass = entry.klass;
    const QString status = klass.text(u"status"_s);
    table_->setItem(row, CODE, make_table_item(klass.text(u"code"_s)));
    table_->setItem(row, NAME, make_table_item(klass.text(u"name"_s)));
    table_->setItem(row, SUBJECT, make_table_item(klass.text(u"subject"_s)));
    table_->setItem(row, TEACHER,
                    entry.teacher_name.isEmpty()
                        ? make_table_item(u"— Chưa phân công —"_s, TEXT_MUTED)
                        : make_table_item(entry.teacher_name));
    table_->setItem(
        row, SCHEDULE,
        make_table_item(schedule_summary(models::class_slots(klass.get(u"schedule"_s)))));
    const std::int64_t capacity = klass.get(u"capacity"_s).as_int64();
    // The head count turns to the danger colour once the class is full: 20/20 and 21/20 are
    // coloured, 19/20 is not.
    table_->setItem(row, HEAD_COUNT,
                    make_table_item(u"%1/%2"_s.arg(entry.enrolled).arg(capacity),
                                    entry.enrolled >= capacity ? DANGER_COLOR : QString()));
    table_->setItem(row, FEE,
                    make_table_item(money::format(klass.get(u"tuition_fee"_s).as_int64())));
    table_->setItem(row, STATUS,
                    make_table_item(option_label(CLASS_STATUSES, status), status_color(status)));

    // The administrator's four buttons stand two by two, so that the column fits the window.
    const bool administrator = auth_.get_role() == UserRole::CENTER_ADMIN;
    auto *cell = administrator ? new ActionCell(4, 2) : new ActionCell(4);
    cell->add_button(u"Học sinh"_s, u"outline"_s, [this, klass] { _open_roster(klass); });
    if (manage) {
        cell->add_button(u"Sửa"_s, u"outline"_s, [this, klass] { _edit_class(klass); });
        cell->add_button(u"Xóa"_s, u"danger"_s, [this, klass] { _delete_class(klass); });
    }
    if (administrator)
        cell->add_button(u"Nhắn tin"_s, u"outline"_s,
                         [this, klass] { _message_parents(klass); });
    cell->place_in(table_, row, ACTIONS);
}

// Checks the right again because the method is public and can be reached without the button. The
// same actor lists the teachers and saves, so both steps run under one identity. The save callback
// reduces the service's answer to the success flag and message that ClassDialog expects.
void ClassesView::open_create_dialog()
{
    if (!_can_manage())
        return;
    const Actor actor = auth_.current_actor();
    ClassDialog dialog(
        service_.get_teachers(actor), std::nullopt,
        [this, actor](const models::ClassData &data) {
            const auto created = service_.create_class(data, actor);
            return Result{created.ok, created.message};
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// Opens a class by id alone, which may no longer exist or not be found for this actor. Managers
// land in the edit dialog, others in the read-only roster.
void ClassesView::open_record(const QString &id)
{
    const auto klass = service_.get_class(id, auth_.current_actor());
    if (!klass) {
        show_result(this, false, u"Không tìm thấy lớp học."_s);
        return;
    }
    if (_can_manage())
        _edit_class(*klass);
    else
        _open_roster(*klass);
}

// Sending is offered only when the dialog was accepted and has something queued; the check on
// queued() must stay before the dereference.
void ClassesView::_message_parents(const store::Document &klass)
{
    CustomMessageDialog dialog(auth_, id_text(klass.get(u"_id"_s)), klass.text(u"code"_s), this);
    if (dialog.exec() == QDialog::Accepted && dialog.queued())
        offer_sending(this, auth_, u"Nhắn phụ huynh"_s, *dialog.queued());
}

void ClassesView::_edit_class(const store::Document &klass)
{
    const Actor actor = auth_.current_actor();
    // The row may be stale: edit the class as it is now.
    const auto current = service_.get_class(id_text(klass.get(u"_id"_s)), actor);
    // The class is gone, so after the message the table is reloaded to drop its row as well.
    if (!current) {
        show_result(this, false, u"Không tìm thấy lớp học."_s);
        refresh();
        return;
    }
    // The callback owns its copy of the id and does not depend on klass, which belongs to the
    // caller.
    const QString class_id = id_text(klass.get(u"_id"_s));
    ClassDialog dialog(
        service_.get_teachers(actor), current,
        [this, actor, class_id](const models::ClassData &data) {
            return service_.update_class(class_id, data, actor);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// The roster is read-only for whoever cannot manage at this moment. The way the dialog was closed
// does not matter: changed() tells whether enrollments were written, in which case the head counts
// here are out of date.
void ClassesView::_open_roster(const store::Document &klass)
{
    RosterDialog dialog(service_, klass, auth_.current_actor(), !_can_manage(), this);
    dialog.exec();
    if (dialog.changed())
        refresh();
}

// Nothing is sent to the service unless the question is confirmed. The two-argument arg() fills
// both places in one pass, so a class name that itself contains "%2" is shown as it is. _report
// then reloads the table only if show_result returns true.
void ClassesView::_delete_class(const store::Document &klass)
{
    if (!confirm(
            this, u"Xác nhận xóa"_s,
            u"Bạn có chắc muốn xóa lớp '%1' (%2)?\n\nDanh sách học sinh của lớp sẽ bị xóa.\n"
            "Thao tác này không thể hoàn tác."_s.arg(klass.text(u"name"_s), klass.text(u"code"_s))))
        return;
    _report(service_.delete_class(id_text(klass.get(u"_id"_s)), auth_.current_actor()));
}

} // namespace vantora
