/*
 * Builds two dialogs that collect typed values and leave judging and storing them to callbacks
 * given by the caller. OpeningDialog holds its own list of openings and matches it to the combo by
 * index, so both must stay in the same order. DrawerCountDialog works in two steps: check()
 * obtains a DrawerCount and keeps it in count_, and _record() passes on that kept count, not the
 * fields. Editing the day or the amount, or a failed check, empties count_ and disables recording.
 */
#include "views/finance/cash_book_dialogs.h"

#include "models/cash_entry.h"
#include "services/server_time.h"
#include "utils/guarded.h"
#include "utils/money.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Starts at the server's today and accepts no later day. The limit is set at creation and does not
// move while the dialog is open.
QDateEdit *make_day_edit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(server_today(), parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    edit->setCalendarPopup(true);
    edit->setMaximumDate(server_today());
    return edit;
}

QLabel *make_note(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setStyleSheet(u"color: %1; background: transparent;"_s.arg(TEXT_SECONDARY));
    return note;
}

} // namespace

// openings must hold at least one entry, because the constructor itself calls _show_book(), which
// reads one.
OpeningDialog::OpeningDialog(std::vector<CashOpening> openings, Save save, QWidget *parent)
    : QDialog(parent)
    , openings_(std::move(openings))
{
    setWindowTitle(u"Số dư đầu kỳ"_s);
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(make_note(u"Số tiền có trong sổ vào đầu ngày đã chọn. Số dư đầu mỗi kỳ "
                                u"là số này cộng các khoản thu chi từ ngày đó."_s,
                                this));
    auto *form = new QFormLayout;
    book_ = new QComboBox(this);
    book_->setObjectName(u"openingBookCombo"_s);
    for (const CashOpening &opening : openings_)
        book_->addItem(payment_method_label(opening.method), opening.method);
    form->addRow(u"Sổ"_s, book_);
    amount_ = add_line_edit_row(form, u"Số dư đầu kỳ (đ) *"_s);
    amount_->setObjectName(u"openingAmountEdit"_s);
    amount_->setPlaceholderText(u"5.000.000"_s);
    as_of_ = make_day_edit(u"openingDateEdit"_s, this);
    form->addRow(u"Từ ngày *"_s, as_of_);
    layout->addLayout(form);
    // Connected after the combo is filled: adding the first item changes the current index, and
    // _show_book() would then use amount_ and as_of_ before they exist. The direct call below
    // fills the fields for the first book.
    connect(book_, &QComboBox::currentIndexChanged, this, [this] { _show_book(); });
    _show_book();
    auto *footer = new DialogFooter(u"Hủy"_s, u"Lưu"_s, DialogFooter::Look::variants);
    footer->connect_save(this, [this, save = std::move(save)] {
        return save(book_->currentData().toString(), amount_->text(), as_of_->date(), _shown());
    });
    layout->addWidget(footer);
}

const CashOpening &OpeningDialog::_shown() const
{
    // A combo without a selection has index -1, which is raised to 0, the first opening.
    return openings_[std::size_t(std::max(0, book_->currentIndex()))];
}

void OpeningDialog::_show_book()
{
    // Replaces what was typed, so changing the book discards unsaved input. A book with no balance
    // set gets an empty amount and today's date.
    const CashOpening &opening = _shown();
    amount_->setText(opening.set ? money::group_thousands(opening.amount) : QString());
    as_of_->setDate(opening.set ? opening.as_of : server_today());
}

DrawerCountDialog::DrawerCountDialog(Check check, Record record, QWidget *parent)
    : QDialog(parent)
    , check_(std::move(check))
    , record_(std::move(record))
{
    setWindowTitle(u"Kiểm quỹ"_s);
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    day_ = make_day_edit(u"countDateEdit"_s, this);
    form->addRow(u"Ngày kiểm quỹ"_s, day_);
    counted_ = add_line_edit_row(form, u"Tiền mặt đếm được (đ) *"_s);
    counted_->setObjectName(u"countedEdit"_s);
    counted_->setPlaceholderText(u"12.500.000"_s);
    layout->addLayout(form);
    auto *check_button = new QPushButton(u"Đối chiếu với sổ"_s, this);
    check_button->setObjectName(u"checkCountButton"_s);
    style_button(check_button, u"outline"_s);
    layout->addWidget(check_button, 0, Qt::AlignLeft);
    result_ = new QLabel(this);
    result_->setObjectName(u"countResultLabel"_s);
    result_->setTextFormat(Qt::PlainText);
    result_->setWordWrap(true);
    layout->addWidget(result_);
    layout->addWidget(make_note(u"Chênh lệch được ghi vào sổ tiền mặt thành khoản thu hoặc "
                                u"khoản chi \"Chênh lệch kiểm quỹ\"."_s,
                                this));
    auto *footer = new DialogFooter(u"Đóng"_s, u"Ghi chênh lệch"_s, DialogFooter::Look::variants);
    record_button_ = footer->confirm_button();
    record_button_->setObjectName(u"recordCountButton"_s);
    record_button_->setEnabled(false);
    footer->connect_cancel(this);
    layout->addWidget(footer);
    connect(check_button, &QPushButton::clicked, this, guarded(this, &DrawerCountDialog::check));
    connect(counted_, &QLineEdit::returnPressed, this, guarded(this, &DrawerCountDialog::check));
    // textEdited reports typing by the user, dateChanged a change of any origin; either one makes
    // the shown result stale.
    connect(counted_, &QLineEdit::textEdited, this, &DrawerCountDialog::_forget);
    connect(day_, &QDateEdit::dateChanged, this, &DrawerCountDialog::_forget);
    connect(record_button_, &QPushButton::clicked, this,
            guarded(this, &DrawerCountDialog::_record));
}

void DrawerCountDialog::check()
{
    const auto counted = check_(day_->date(), counted_->text());
    // A refused check must not leave an earlier count ready to record, so that count is dropped
    // before the message appears.
    if (!counted.ok) {
        _forget();
        show_result(this, counted);
        return;
    }
    count_ = *counted.value;
    // Above zero means more cash than the book says. For -50000 the text reads "Thiếu" with 50000
    // formatted, the word standing in for the minus.
    const std::int64_t difference = count_->difference();
    const QString verdict = difference == 0 ? u"Khớp với sổ."_s
                            : difference > 0
                                ? u"Thừa %1 so với sổ."_s.arg(money::format(difference))
                                : u"Thiếu %1 so với sổ."_s.arg(money::format(-difference));
    result_->setText(u"Số dư sổ tiền mặt cuối ngày %1: %2\nTiền đếm được: %3\nChênh lệch: %4"_s.arg(
        count_->day.toString(u"dd/MM/yyyy"_s), money::format(count_->book),
        money::format(count_->counted), verdict));
    result_->setStyleSheet(u"font-weight: 600; color: %1; background: transparent;"_s.arg(
        difference == 0 ? SUCCESS_COLOR : DANGER_COLOR));
    // With no difference there is nothing to enter in the book, so the button stays off.
    record_button_->setEnabled(difference != 0);
}

void DrawerCountDialog::_forget()
{
    count_.reset();
    result_->clear();
    record_button_->setEnabled(false);
}

void DrawerCountDialog::_record()
{
    // If recording is refused the dialog stays open and count_ is kept, so the same count can be
    // sent again.
    if (count_ && show_result(this, record_(*count_)))
        accept();
}

} // namespace vantora
