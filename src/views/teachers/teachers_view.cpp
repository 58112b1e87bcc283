/*
 * Shows the center's teachers in a table that refresh() rebuilds from scratch with the rows the
 * service returns for the current actor. The constructor only lays out the heading, the
 * empty-state line and an unfilled table, so no teacher appears before the first refresh(). While
 * filling, each row is tagged with the teacher's id, and open_record() selects by that id; it
 * loads nothing itself, so it can only find a teacher listed by the last refresh.
 */
#include "views/teachers/teachers_view.h"

#include "services/auth_service.h"
#include "utils/id_text.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The values are the column indexes, so their order must match the headings given to
// make_data_table: WEEKLY is 4 and belongs to the fifth heading, "Số buổi/tuần".
enum Column { NAME, USERNAME, EMAIL, CLASSES, WEEKLY, THIS_MONTH, STATUS };

} // namespace

TeachersView::TeachersView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    layout->addWidget(new ToolbarCard(
        u"Giáo viên"_s, u"Giáo viên của trung tâm, lớp phụ trách và số buổi dạy."_s, this));

    empty_label_ = new QLabel(
        u"Chưa có giáo viên nào. Tạo tài khoản giáo viên ở trang \"Tài khoản\"."_s, this);
    empty_label_->setObjectName(u"teachersEmptyState"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(
        u"color: #64748B; font-size: 14px; padding: 8px; background: transparent;"_s);
    // Hidden until refresh() knows there are no teachers; otherwise the message would claim so
    // before anything was loaded.
    empty_label_->hide();
    layout->addWidget(empty_label_);

    table_ = make_data_table({u"Họ tên"_s, u"Tên đăng nhập"_s, u"Email"_s, u"Lớp phụ trách"_s,
                              u"Số buổi/tuần"_s, u"Buổi đã dạy tháng này"_s, u"Trạng thái"_s},
                             CLASSES, u"teachersTable"_s, this);
    // The two lists together name all seven columns, each once.
    columns_ =
        new ColumnFit(table_, {USERNAME, EMAIL, WEEKLY, THIS_MONTH, STATUS}, {CLASSES, NAME});
    layout->addWidget(table_, 1);
}

void TeachersView::refresh()
{
    const std::vector<TeacherRow> rows = service_.list_teachers(auth_.current_actor());
    empty_label_->setVisible(rows.empty());
    // Going through zero rows drops the old items, so nothing of the previous list survives in a
    // row that is reused.
    table_->setRowCount(0);
    table_->setRowCount(int(rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const TeacherRow &entry = rows[std::size_t(row)];
        const store::Document &teacher = entry.teacher;
        const bool active = teacher.get(u"is_active"_s).as_bool();
        table_->setItem(row, NAME, make_table_item(teacher.text(u"full_name"_s)));
        set_row_id(table_, row, id_text(teacher.get(u"_id"_s)));
        table_->setItem(row, USERNAME, make_table_item(teacher.text(u"username"_s)));
        table_->setItem(row, EMAIL, make_table_item(teacher.text(u"email"_s)));
        // A teacher without classes gets a muted dash, so the cell does not look like a value that
        // failed to load.
        table_->setItem(row, CLASSES,
                        entry.class_codes.isEmpty()
                            ? make_table_item(u"—"_s, TEXT_MUTED)
                            : make_table_item(entry.class_codes.join(u", "_s)));
        auto *weekly = make_table_item(QString::number(entry.weekly_lessons));
        weekly->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, WEEKLY, weekly);
        auto *month = make_table_item(QString::number(entry.lessons_this_month));
        month->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, THIS_MONTH, month);
        table_->setItem(row, STATUS,
                        active ? make_table_item(u"✅ Hoạt động"_s, SUCCESS_COLOR)
                               : make_table_item(u"🔒 Đã khóa"_s, DANGER_COLOR));
    }
    columns_->apply();
}

void TeachersView::open_record(const QString &id)
{
    select_row_with_id(table_, id);
}

} // namespace vantora
