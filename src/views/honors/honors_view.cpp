/*
 * Shows the honors of one month as a grid of cards, with adding, suggestions, removal and two
 * kinds of print. refresh() loads the month into cards_ and makes one widget per card in the same
 * order, so an index means the same in cards_, card_widgets_ and selected_. The grid is laid out
 * again when the number of columns that fit changes. Honors entered by hand and those from a
 * suggestion share open_honor_dialog(), and the print jobs are built from the cards already
 * loaded.
 */
#include "views/honors/honors_view.h"

#include "documents/honor_board_document.h"
#include "documents/honor_certificate_document.h"
#include "documents/letterhead.h"
#include "models/base.h"
#include "services/auth_service.h"
#include "services/server_time.h"
#include "utils/guarded.h"
#include "views/honors/honor_card_widget.h"
#include "views/honors/honor_dialog.h"
#include "views/honors/suggestions_dialog.h"
#include "widgets/message_box.h"
#include "widgets/month_edit.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
const QString ERROR_TITLE = u"Lỗi"_s;
// The gap in the grid and a term in _columns(); both have to use the same value for the cards to
// fit.
constexpr int CARD_SPACING = 16;
} // namespace

// Builds an empty page; the cards come with the first refresh().
HonorsView::HonorsView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar = new ToolbarCard(
        u"Vinh danh"_s, u"Bảng vinh danh học sinh tiêu biểu mỗi tháng và giấy khen."_s, this);
    QPushButton *suggest =
        toolbar->add_button(u"Gợi ý"_s, u"suggestHonorsButton"_s, u"outline"_s, 100);
    connect(suggest, &QPushButton::clicked, this, guarded(this, &HonorsView::open_suggestions));
    QPushButton *certificates =
        toolbar->add_button(u"In giấy khen"_s, u"printCertificatesButton"_s, u"outline"_s, 130);
    // The menu gets a function instead of a finished job, because what is printed depends on the
    // month and the selection at that moment.
    attach_print_menu(certificates, [this] { return certificates_job(); });
    QPushButton *board =
        toolbar->add_button(u"In bảng vinh danh"_s, u"printHonorBoardButton"_s, u"outline"_s, 160);
    attach_print_menu(board, [this] { return board_job(); });
    QPushButton *add =
        toolbar->add_button(u"+  Thêm vinh danh"_s, u"addHonorButton"_s, u"primary"_s, 170);
    connect(add, &QPushButton::clicked, this, guarded([this] { open_honor_dialog(); }));
    layout->addWidget(toolbar);

    auto *filters = new QHBoxLayout;
    auto *caption = new QLabel(u"Tháng"_s, this);
    caption->setStyleSheet(u"font-weight: 600;"_s);
    filters->addWidget(caption);
    month_ = new MonthEdit(server_today(), this);
    month_->setObjectName(u"honorsMonthEdit"_s);
    filters->addWidget(month_);
    summary_ = new QLabel(this);
    summary_->setObjectName(u"honorsSummaryLabel"_s);
    summary_->setStyleSheet(u"color: %1; padding-left: 12px;"_s.arg(TEXT_SECONDARY));
    filters->addWidget(summary_);
    filters->addStretch();
    layout->addLayout(filters);
    connect(month_, &QDateEdit::dateChanged, this, guarded([this] { refresh(); }));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(u"honorsBoard"_s);
    // Lets the board follow the width of the viewport, on which _columns() bases its count.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    board_ = new QWidget;
    board_->setObjectName(u"honorsBoardContent"_s);
    board_->setStyleSheet(u"#honorsBoardContent { background: transparent; }"_s);
    grid_ = new QGridLayout(board_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(CARD_SPACING);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll_->setWidget(board_);
    // The viewport is watched instead of the page, since it also changes width when the vertical
    // scroll bar comes or goes.
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);

    // Shares the room with the board: refresh() shows one of the two, depending on whether there
    // are cards.
    empty_label_ = new QLabel(this);
    empty_label_->setObjectName(u"honorsEmptyLabel"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setWordWrap(true);
    empty_label_->setStyleSheet(u"color: %1; font-size: 14px; padding: 8px;"_s.arg(TEXT_SECONDARY));
    layout->addWidget(empty_label_, 1);
}

QString HonorsView::month() const
{
    return month_->month_key();
}

// Replaces the cards and their widgets together. A failed load counts as an empty month, except
// that the label shows the reason instead of the hint.
void HonorsView::refresh()
{
    const auto board = service_.board(month(), auth_.current_actor());
    cards_ = board.ok ? std::move(*board.value) : std::vector<HonorCard>();
    // The old index could point to a different honor in the new list, so the selection is dropped.
    selected_ = -1;
    // Deleting a widget also takes it out of the grid, so clearing the list of pointers is all
    // that remains.
    qDeleteAll(card_widgets_);
    card_widgets_.clear();
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        auto *widget = new HonorCardWidget(cards_[i], board_);
        // Captured by value as the card's position in cards_; it stays right until the next
        // refresh, which replaces the widgets as well.
        const int index = int(i);
        connect(widget, &HonorCardWidget::clicked, this,
                guarded([this, index] { select_card(index); }));
        connect(widget, &HonorCardWidget::remove_requested, this,
                guarded([this, index] { remove_card(index); }));
        card_widgets_.append(widget);
    }
    // _columns() is at least 1, so 0 never equals it and the layout below always runs. Without
    // this, new cards would not be placed while the width stays the same.
    laid_columns_ = 0;
    _lay_out_cards();
    const QString label = month_label(month());
    summary_->setText(cards_.empty() ? QString()
                                     : u"%1 học sinh được vinh danh"_s.arg(cards_.size()));
    empty_label_->setText(board.ok ? u"Tháng %1 chưa có vinh danh nào. Bấm \"Gợi ý\" để xem học "
                                     "sinh tiêu biểu của tháng."_s.arg(label)
                                   : board.message);
    empty_label_->setVisible(cards_.empty());
    scroll_->setVisible(!cards_.empty());
}

// Since n cards need n widths but just n - 1 gaps, one gap is added to the width before dividing.
// With cards of 240 and gaps of 16, a width of 1008 gives 1024 / 256 = 4 columns, while 1007 gives
// 3. A very narrow board still gets one.
int HonorsView::_columns() const
{
    const int width = scroll_->viewport()->width();
    return std::max(1, (width + CARD_SPACING) / (HonorCardWidget::WIDTH + CARD_SPACING));
}

// Places the cards row by row. It returns at once when the column count is unchanged, which keeps
// the many resize events while a window is dragged cheap.
void HonorsView::_lay_out_cards()
{
    const int columns = _columns();
    if (columns == laid_columns_)
        return;
    laid_columns_ = columns;
    for (HonorCardWidget *widget : std::as_const(card_widgets_))
        grid_->removeWidget(widget);
    // The grid keeps its rows even when fewer are used, so a stretch left from an earlier layout
    // would pull the cards apart.
    for (int row = 0; row < grid_->rowCount(); ++row)
        grid_->setRowStretch(row, 0);
    // With 3 columns, card 4 goes to row 1, column 1. Seven cards fill rows 0 to 2, and the
    // stretch below goes to row (7 + 2) / 3 = 3, the first one without cards.
    for (int i = 0; i < card_widgets_.size(); ++i)
        grid_->addWidget(card_widgets_[i], i / columns, i % columns);
    // The rows keep their cards' height; what is left of the board stays below them.
    grid_->setRowStretch(int((card_widgets_.size() + columns - 1) / columns), 1);
}

bool HonorsView::eventFilter(QObject *watched, QEvent *event)
{
    // The number of cards a row holds follows the board's width.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        _lay_out_cards();
    return Page::eventFilter(watched, event);
}

// Selecting the selected card again clears the selection, and so does an index outside the list.
// The selection decides whether certificates_job() prints one certificate or one for each card.
void HonorsView::select_card(int index)
{
    selected_ = (index == selected_ || index < 0 || index >= card_widgets_.size()) ? -1 : index;
    for (int i = 0; i < card_widgets_.size(); ++i)
        card_widgets_[i]->set_selected(i == selected_);
}

// Returns true only when an honor was saved, which is what the suggestions dialog learns through
// its callback. Without a suggestion the form starts with just the month on screen.
bool HonorsView::open_honor_dialog(const std::optional<HonorSuggestion> &from)
{
    const Actor actor = auth_.current_actor();
    auto choices = service_.choices(actor);
    if (!choices.ok) {
        show_warning(this, ERROR_TITLE, choices.message);
        return false;
    }
    models::HonorData start;
    start.month = month();
    if (from) {
        start.student_id = from->student_id;
        start.class_id = from->class_id;
        start.category = from->category;
        start.title = from->title;
        start.description = from->description;
        // A suggested student who is paused, or a class finished since, is still offered.
        const auto has = [](const QList<HonorChoices::Option> &options, const QString &id) {
            return std::any_of(options.begin(), options.end(),
                               [&](const HonorChoices::Option &o) { return o.id == id; });
        };
        // The dialog can select only what is in its choices, so the missing student or class is
        // added to them before it is built.
        if (!has(choices.value->students, from->student_id))
            choices.value->students.append(
                {from->student_id, u"%1 (%2)"_s.arg(from->student_name, from->student_code)});
        if (!from->class_id.isEmpty() && !has(choices.value->classes, from->class_id))
            choices.value->classes.append({from->class_id, from->class_code});
    }
    // Chosen once for the dialog: a save retried after a lost reply finds its own honor.
    const QString honor_id = models::new_id().to_hex();
    HonorDialog dialog(
        *choices.value, start, server_today(),
        [this, honor_id](const models::HonorData &data, const QString &photo) {
            // The service returns its own result type, which is reduced here to the success or
            // failure and the message that the dialog expects.
            const auto created =
                service_.create_honor(data, auth_.current_actor(), honor_id, photo);
            return created.ok ? Result::success(created.message) : Result::failure(created.message);
        },
        this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The month can be changed in the dialog. If the honor went to another one, the page moves
    // there so that the new card is in view.
    if (const auto period = Period::from_month_key(dialog.get_data().month))
        if (period->month_key() != month())
            month_->setDate(period->first);
    // Needed when the month stayed the same, as the month chooser then signals no change.
    refresh();
    return true;
}

// Offers the suggestions for the month on screen. Nothing is refreshed after the dialog, because
// open_honor_dialog() does so itself for each honor saved.
void HonorsView::open_suggestions()
{
    const auto found = service_.suggestions(month(), auth_.current_actor());
    if (!found.ok) {
        show_warning(this, ERROR_TITLE, found.message);
        return;
    }
    SuggestionsDialog dialog(
        month(), *found.value, [this](const HonorSuggestion &s) { return open_honor_dialog(s); },
        this);
    dialog.exec();
}

void HonorsView::remove_card(int index)
{
    if (index < 0 || std::size_t(index) >= cards_.size())
        return;
    // A copy, because the question below runs its own event loop, and a refresh in that time would
    // replace cards_.
    const HonorCard card = cards_[std::size_t(index)];
    if (!confirm(this, u"Xác nhận"_s,
                 u"Xóa vinh danh %1: %2?"_s.arg(card.student_name, card.title)))
        return;
    const Result removed = service_.delete_honor(card.honor_id, auth_.current_actor());
    if (!removed.ok)
        show_warning(this, ERROR_TITLE, removed.message);
    // Runs after a refusal too, so the board shows what is stored now.
    refresh();
}

// Prints one certificate for the selected card, or one for each card when none is selected:
// selected_ = 2 gives just the third, -1 gives the whole month. An empty month shows a warning and
// returns no job.
std::optional<PrintJob> HonorsView::certificates_job()
{
    if (cards_.empty()) {
        show_warning(
            this, ERROR_TITLE,
            u"Tháng %1 chưa có vinh danh nào để in giấy khen."_s.arg(month_label(month())));
        return std::nullopt;
    }
    // Taken once, so that the certificates of one print carry the same day.
    const QDate today = server_today();
    QList<documents::HonorCertificatePrint> prints;
    for (int i = 0; i < int(cards_.size()); ++i)
        if (selected_ < 0 || i == selected_)
            prints.append(documents::honor_print(cards_[std::size_t(i)], month(), today));
    const auto letterhead = documents::Letterhead::for_center(auth_.current_actor().center_id);
    return PrintJob{documents::HonorCertificateDocument::build_many(letterhead, prints),
                    documents::HonorCertificateDocument::file_name(prints), CERTIFICATES_SUBFOLDER};
}

// Prints the whole month on one board, whatever card is selected. Like the certificates, it uses
// the loaded cards and asks the service for nothing.
std::optional<PrintJob> HonorsView::board_job()
{
    if (cards_.empty()) {
        show_warning(this, ERROR_TITLE,
                     u"Tháng %1 chưa có vinh danh nào để in."_s.arg(month_label(month())));
        return std::nullopt;
    }
    documents::HonorBoardPrint print{month(), {}};
    const QDate today = server_today();
    for (const HonorCard &card : cards_)
        print.cards.append(documents::honor_print(card, month(), today));
    return PrintJob{documents::HonorBoardDocument::build(
                        documents::Letterhead::for_center(auth_.current_actor().center_id), print),
                    documents::HonorBoardDocument::file_name(print)};
}

} // namespace vantora
