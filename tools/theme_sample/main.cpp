// Shows the light theme with Vietnamese text and emoji so it can be looked at (and screenshot by
// scripts/screenshot-theme). Prints "ready" once the window has been painted.

#include "config/settings.h"
#include "utils/constants.h"
#include "widgets/action_cell.h"
#include "widgets/dialog_footer.h"
#include "widgets/file_picker.h"
#include "widgets/form_rows.h"
#include "widgets/page_title.h"
#include "widgets/sidebar_button.h"
#include "widgets/stat_card.h"
#include "widgets/styles.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vantora;

namespace {

// Returns a widget without a parent; the layout it is added to in main() gives it one, and with
// that an owner. The same goes for the other make_ functions here.
QWidget *make_sidebar()
{
    auto *sidebar = new QWidget;
    sidebar->setObjectName(u"sidebarRoot"_s);
    // Has Qt paint the background that a style sheet sets for this plain container.
    sidebar->setAttribute(Qt::WA_StyledBackground);
    sidebar->setFixedWidth(250);
    auto *layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(10, 16, 10, 8);
    layout->setSpacing(4);
    auto *brand = new QLabel(u"📚  Vantora"_s);
    brand->setStyleSheet(
        u"color: #FFFFFF; font-size: 17px; font-weight: 700; background: transparent;"_s);
    brand->setContentsMargins(10, 0, 10, 16);
    layout->addWidget(brand);
    for (const MenuItem &item : MENU_ITEMS) {
        auto *entry = new SidebarButton(item.key, item.label, item.icon);
        // Marks the entry with the key "files" as the current page; if MENU_ITEMS had no such key,
        // no entry would be marked.
        entry->set_active(item.key == u"files"_s);
        layout->addWidget(entry);
    }
    // Takes the spare height, so the entries stay together at the top.
    layout->addStretch();
    return sidebar;
}

// Lines up the button variants, a disabled button and a dialog footer in one row, so that their
// looks can be compared side by side.
QWidget *make_buttons()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, QString> variants[] = {{u"Lưu thông tin"_s, u"primary"_s},
                                                    {u"Khóa"_s, u"secondary"_s},
                                                    {u"Xóa"_s, u"danger"_s},
                                                    {u"Chọn thư mục"_s, u"outline"_s}};
    for (const auto &[text, variant] : variants) {
        auto *button = new QPushButton(text);
        style_button(button, variant);
        layout->addWidget(button);
    }
    // Gets no variant from style_button(), so it shows how the application's style draws a
    // disabled button.
    auto *disabled = new QPushButton(u"Đã tắt"_s);
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    // The stretch takes the free width and pushes the footer to the right edge.
    layout->addStretch();
    auto *footer = new DialogFooter(u"Hủy"_s, u"Tạo trung tâm"_s, DialogFooter::Look::dialog, 160);
    layout->addWidget(footer);
    return row;
}

// Shows one row for each kind of form field. make_form_group() creates the group together with its
// form, and group_form() fetches that form for the rows to be added to.
QGroupBox *make_inputs()
{
    QGroupBox *group = make_form_group(u"Thông tin cơ bản"_s, 12);
    QFormLayout *form = group_form(group);
    add_line_edit_row(form, u"Tên trung tâm *"_s, u"Trung tâm Ánh Dương – Hà Nội"_s);
    add_read_only_row(form, u"Mã trung tâm"_s, u"HN01"_s);
    // The field is left empty because Qt shows a placeholder only while there is no text.
    add_line_edit_row(form, u"Email"_s)
        ->setPlaceholderText(u"Tìm kiếm học sinh, giáo viên, lớp..."_s);
    // Filled in, so that the masked characters are visible in the sample.
    add_password_row(form, u"Mật khẩu *"_s)->setText(u"bí-mật"_s);
    auto *roles = new QComboBox;
    roles->addItems({u"Giáo viên"_s, u"Kế toán"_s, u"Nhân viên"_s});
    form->addRow(u"Vai trò *"_s, roles);
    form->addRow(u"Số lớp"_s, new QSpinBox);
    form->addRow(u"Ngày khai giảng"_s, new QDateEdit(QDate(2025, 9, 5)));
    auto *notes = new QTextEdit(u"Thông tin ngân hàng: Vietcombank – chi nhánh Đống Đa"_s);
    // A text edit would otherwise grow into the free height and push the other rows apart.
    notes->setMaximumHeight(80);
    form->addRow(u"Ghi chú"_s, notes);
    form->addRow(u"Logo"_s, new FilePickerWidget(u"Chọn logo"_s, u"Ảnh (*.png *.jpg)"_s, true));
    return group;
}

QTableWidget *make_table()
{
    const QStringList headers = {u"Họ tên"_s, u"Tên đăng nhập"_s, u"Vai trò"_s, u"Trạng thái"_s,
                                 u"Thao tác"_s};
    const QStringList rows[] = {
        {u"Nguyễn Thị Hồng Nhung"_s, u"nhung.nguyen"_s, u"Giáo viên"_s, u"✅ Hoạt động"_s},
        {u"Trần Đức Việt"_s, u"viet.tran"_s, u"Kế toán"_s, u"🔒 Đã khóa"_s},
        {u"Lê Phương Thảo"_s, u"thao.le"_s, u"Nhân viên"_s, u"✅ Hoạt động"_s},
    };
    // The row count here and in the loop must match the entries of `rows`. The five columns are
    // the four texts of a row plus the actions.
    auto *table = new QTableWidget(3, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setAlternatingRowColors(true);
    // The name column takes the width the other columns leave, including the fixed 300 pixels of
    // the actions.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int r = 0; r < 3; ++r) {
        // Stops before column 4, which gets a cell widget instead of an item. The table owns the
        // items it is given.
        for (int c = 0; c < 4; ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        auto *cell = new ActionCell(6);
        cell->add_button(u"Sửa"_s, u"outline"_s);
        cell->add_button(u"Mật khẩu"_s, u"outline"_s);
        // Row 1 is the locked account, so its button offers unlocking in the outline look; the
        // other rows offer locking in the secondary look.
        cell->add_button(r == 1 ? u"Mở khóa"_s : u"Khóa"_s, r == 1 ? u"outline"_s : u"secondary"_s);
        cell->place_in(table, r, 4);
    }
    table->setColumnWidth(4, 300);
    table->setMinimumHeight(220);
    return table;
}

// Puts four cards in one grid row. The values are ready-made text, so the sample covers a bare
// zero as well as a long amount with dots and a currency sign.
QWidget *make_cards()
{
    auto *cards = new QWidget;
    auto *grid = new QGridLayout(cards);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(16);
    // This icon and the next are several code points joined into one emoji, so they also show
    // whether the font can combine them.
    grid->addWidget(new StatCard(u"Học sinh"_s, u"0"_s, u"👨‍🎓"_s, u"#2563EB"_s), 0, 0);
    grid->addWidget(new StatCard(u"Giáo viên"_s, u"2"_s, u"👨‍🏫"_s, u"#7C3AED"_s), 0, 1);
    grid->addWidget(new StatCard(u"HP đã thu (tháng)"_s, u"1.234.567 đ"_s, u"💰"_s, u"#16A34A"_s), 0,
                    2);
    grid->addWidget(new StatCard(u"Đã khóa"_s, u"2"_s, u"🔒"_s, u"#DC2626"_s), 0, 3);
    return cards;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before the first widget. The theme and style sheet follow at
    // once, so that the widgets below are built with them in place.
    QApplication app(argc, argv);
    apply_light_theme(app);
    app.setStyleSheet(GLOBAL_STYLE);

    // Lives on the stack and is declared after `app`, so it is destroyed first, along with the
    // child widgets its layouts have handed to it.
    QWidget window;
    window.setObjectName(u"mainWindow"_s);
    window.setWindowTitle(APP_TITLE);
    auto *root = new QHBoxLayout(&window);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(make_sidebar());

    auto *page = new QWidget;
    page->setObjectName(u"pageContainer"_s);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto *title_row = new QHBoxLayout;
    title_row->addWidget(make_page_title(u"Quản lý tài khoản"_s));
    title_row->addWidget(make_page_subtitle(u"Giáo viên · Kế toán · Nhân viên"_s));
    title_row->addStretch();
    layout->addLayout(title_row);
    layout->addWidget(make_buttons());
    layout->addWidget(make_cards());
    auto *middle = new QHBoxLayout;
    // The stretch factors share the width 2 to 3 between form and table, as far as their minimum
    // sizes allow.
    middle->addWidget(make_inputs(), 2);
    middle->addWidget(make_table(), 3);
    layout->addLayout(middle);
    auto *chart = new QLabel(
        u"📊  Chưa có số liệu để vẽ biểu đồ. Biểu đồ học sinh mới theo tháng hiện ra khi trung tâm có học sinh."_s);
    chart->setObjectName(u"chartPlaceholder"_s);
    chart->setAlignment(Qt::AlignCenter);
    layout->addWidget(chart);
    // Keeps the content at the top of the page when the window is taller than it needs.
    layout->addStretch();
    // The stretch of 1 gives the page the width beside the sidebar, which stays at 250 pixels.
    root->addWidget(page, 1);

    window.resize(1600, 1000);
    window.show();
    // The callback can run only once exec() handles events, and the half second leaves time for
    // the first paint. It is a delay and does not watch for the paint itself.
    QTimer::singleShot(500, &app, [] {
        std::puts("ready");
        // Output to a pipe is normally held in a buffer, so a script waiting for "ready" would not
        // see it while the program runs.
        std::fflush(stdout);
    });
    // Keeps the window open after "ready" so that it can be captured; by Qt's default, closing the
    // window ends the loop.
    return app.exec();
}
