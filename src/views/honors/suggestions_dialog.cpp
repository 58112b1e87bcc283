/*
 * Shows one month's honor suggestions in a table and lets the user add them one at a time. The
 * dialog holds its own list, and a table row's number is the index into that list, so the rows
 * must stay in list order. A click goes through add_row to the caller's callback; when that
 * returns true, the entry is marked as honored and its row is written again.
 */
#include "views/honors/suggestions_dialog.h"

#include "models/honor.h"
#include "utils/guarded.h"
#include "utils/period.h"
#include "utils/study_constants.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/styles.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
// The order must match the header texts given to make_data_table and the texts built in _fill_row.
// ACTIONS has to stay last, because the loop over the texts stops just before it.
enum Column { CATEGORY, STUDENT, CLASS, REASON, ACTIONS };
} // namespace

SuggestionsDialog::SuggestionsDialog(const QString &month, std::vector<HonorSuggestion> suggestions,
                                     Add add, QWidget *parent)
    : QDialog(parent)
    , suggestions_(std::move(suggestions))
    , add_(std::move(add))
{
    setWindowTitle(u"Gợi ý vinh danh tháng %1"_s.arg(month_label(month)));
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    auto *note = new QLabel(
        u"Đi học đầy đủ (ít nhất %1 buổi), điểm trung bình cao nhất mỗi lớp (ít nhất %2 bài) và "
        "tiến bộ nhiều nhất so với tháng trước."_s.arg(HonorService::MIN_LESSONS)
            .arg(HonorService::MIN_MARKS),
        this);
    note->setWordWrap(true);
    note->setStyleSheet(u"color: %1;"_s.arg(TEXT_SECONDARY));
    layout->addWidget(note);

    table_ = make_data_table({u"Hạng mục"_s, u"Học sinh"_s, u"Lớp"_s, u"Căn cứ"_s, u"Thao tác"_s},
                             REASON, u"suggestionsTable"_s, this);
    table_->verticalHeader()->hide();
    // The rows must exist before they are filled, since setItem cannot place an item in a missing
    // row.
    table_->setRowCount(int(suggestions_.size()));
    for (int row = 0; row < table_->rowCount(); ++row)
        _fill_row(row);
    fit_columns_to_contents(table_, {CATEGORY, STUDENT, CLASS});
    // The table and the empty label take opposite visibility from the same test, so one of them
    // fills the space between the note and the footer.
    table_->setVisible(!suggestions_.empty());
    layout->addWidget(table_, 1);
    auto *empty = new QLabel(
        u"Tháng %1 chưa có học sinh nào đủ điều kiện gợi ý."_s.arg(month_label(month)), this);
    empty->setObjectName(u"suggestionsEmptyLabel"_s);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(u"color: %1; font-size: 14px; padding: 24px;"_s.arg(TEXT_SECONDARY));
    empty->setVisible(suggestions_.empty());
    layout->addWidget(empty, 1);

    auto *footer = new DialogFooter(u"Đóng"_s, u"Xong"_s, DialogFooter::Look::dialog, 120, this);
    footer->connect_dialog(this);
    // Each addition takes effect at its own click, so closing the dialog has nothing to undo and
    // one button is enough.
    footer->cancel_button()->hide();
    layout->addWidget(footer);
    size_within_window(this, QSize(920, 560));
}

// Writes the row from its list entry, both at the first filling and again after an addition. The
// already_honored flag alone decides between the button and the closing text.
void SuggestionsDialog::_fill_row(int row)
{
    const HonorSuggestion &suggestion = suggestions_[std::size_t(row)];
    const QStringList texts = {
        option_label(models::HONOR_CATEGORIES, suggestion.category),
        u"%1 (%2)"_s.arg(suggestion.student_name, suggestion.student_code),
        suggestion.class_code.isEmpty() ? u"—"_s : suggestion.class_code,
        suggestion.description,
    };
    for (int column = CATEGORY; column < ACTIONS; ++column)
        table_->setItem(row, column, make_table_item(texts[column]));
    if (suggestion.already_honored) {
        // A cell widget lies over the item of its cell, so the old button has to go or it would
        // cover the new text.
        table_->removeCellWidget(row, ACTIONS);
        table_->setItem(row, ACTIONS, make_table_item(u"Đã vinh danh"_s, SUCCESS_COLOR));
        return;
    }
    auto *cell = new ActionCell(4);
    // The click keeps the row number, which stays right because the list is neither reordered nor
    // resized after construction.
    cell->add_button(u"Thêm"_s, u"primary"_s, guarded([this, row] { add_row(row); }));
    cell->place_in(table_, row, ACTIONS);
}

// Ignores a row outside the list and one already honored: with three suggestions, 0 to 2 are
// accepted, -1 and 3 are not. The negative test comes before the cast, which would turn -1 into a
// huge index. When the callback returns false, the row keeps its button and can be tried again.
void SuggestionsDialog::add_row(int row)
{
    if (row < 0 || std::size_t(row) >= suggestions_.size() ||
        suggestions_[std::size_t(row)].already_honored)
        return;
    if (!add_(suggestions_[std::size_t(row)]))
        return;
    // The flag is set before the row is written, as _fill_row reads it to choose what to show.
    suggestions_[std::size_t(row)].already_honored = true;
    _fill_row(row);
}

} // namespace vantora
