/*
 * Explains the CSV format for importing students, with a table of the columns and an example of
 * each, and offers a sample file. No file is chosen, read or written in here: the sample is saved
 * by a callback from the caller, and the footer ends the dialog.
 */
#include "views/students/import_csv_dialog.h"

#include "services/student_import.h"
#include "utils/guarded.h"
#include "widgets/data_table.h"
#include "widgets/dialog_footer.h"
#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

// save_sample must hold a function, since it is called unchecked on each click; an empty
// std::function would throw.
ImportCsvDialog::ImportCsvDialog(std::function<void(QWidget *)> save_sample, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Nhập từ CSV"_s);
    setObjectName(u"importCsvDialog"_s);
    // Every column in view without scrolling, inside the smallest window (750 high).
    setMinimumSize(600, 680);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    // The outer layout has no margins so that the footer spans the full width; the body sets its
    // own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 16);
    body->setSpacing(12);
    auto *hint = new QLabel(
        u"File CSV UTF-8, các cột cách nhau bằng dấu phẩy hoặc chấm phẩy; dòng đầu là tiêu đề "
        u"cột, theo thứ tự bất kỳ. Chỉ cột \"Họ tên\" là bắt buộc; ngày dạng dd/MM/yyyy, giới "
        u"tính \"Nam\" hoặc \"Nữ\". Nếu có dòng lỗi, chưa học sinh nào được nhập."_s,
        this);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: %1; background: transparent;"_s.arg(TEXT_SECONDARY));
    body->addWidget(hint);

    QTableWidget *columns = make_data_table({u"Cột"_s, u"Ví dụ"_s}, 1, u"csvColumnsTable"_s, this);
    columns->setRowCount(int(STUDENT_CSV_HEADERS.size()));
    // Row 0 gets the star and the red colour by position, so the required column "Họ tên" has to
    // stay first in STUDENT_CSV_HEADERS.
    for (int row = 0; row < columns->rowCount(); ++row) {
        const QString header = STUDENT_CSV_HEADERS[row];
        columns->setItem(row, 0,
                         make_table_item(row == 0 ? header + u" *"_s : header,
                                         row == 0 ? DANGER_COLOR : QString()));
        // value() gives an empty text if the example has fewer entries than there are headers.
        columns->setItem(row, 1, make_table_item(STUDENT_CSV_EXAMPLES[0].value(row)));
    }
    fit_columns_to_contents(columns, {0});
    columns->verticalHeader()->hide();
    // The table is only for reading, so the Tab key passes over it.
    columns->setFocusPolicy(Qt::NoFocus);
    body->addWidget(columns, 1);

    auto *sample_row = new QHBoxLayout;
    auto *sample = new QPushButton(u"Lưu file mẫu"_s, this);
    sample->setObjectName(u"saveCsvSampleButton"_s);
    style_outline_button(sample, 130);
    // Buttons in a QDialog are auto-default, so without this Enter could save the sample when it
    // has the focus.
    sample->setAutoDefault(false);
    // The dialog passes itself as the parent for whatever the callback opens, and it stays open
    // afterwards so that the user can go on to choose a file.
    connect(sample, &QPushButton::clicked, this,
            guarded([this, save_sample = std::move(save_sample)] { save_sample(this); }));
    sample_row->addWidget(sample);
    auto *sample_hint = new QLabel(u"Tiêu đề cột và hai học sinh mẫu, mở được bằng Excel."_s, this);
    sample_hint->setStyleSheet(u"color: %1; background: transparent;"_s.arg(TEXT_MUTED));
    sample_row->addWidget(sample_hint, 1);
    body->addLayout(sample_row);
    layout->addLayout(body, 1);

    auto *footer =
        new DialogFooter(u"Đóng"_s, u"Chọn file CSV"_s, DialogFooter::Look::dialog, 140, this);
    footer->set_banded();
    footer->connect_dialog(this);
    layout->addWidget(footer);
}

} // namespace vantora
