/*
 * Lets a teacher enter marks for one assignment and saves only what changed. The constructor
 * builds a summary and fills the MarkingTable from the sheet, which it does not keep; from then on
 * the table holds the state. Edits make the table signal marks_changed, which refreshes the count,
 * and the footer's save goes through _save() to the caller's callback.
 */
#include "views/assignments/marking_dialog.h"

#include "models/assignment.h"
#include "utils/marks.h"
#include "utils/study_constants.h"
#include "views/assignments/marking_table.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/styles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

QString day_text(const store::Document &item, const QString &key)
{
    // A missing day shows as a dash, so the summary keeps its shape for an item without a
    // deadline.
    const auto day = item.get(key).as_date();
    return day ? day->to_qdate().toString(u"dd/MM/yyyy"_s) : u"—"_s;
}

} // namespace

MarkingDialog::MarkingDialog(const MarkingSheet &sheet, Save save, QWidget *parent)
    : QDialog(parent)
    , save_(std::move(save))
{
    const store::Document &item = sheet.item;
    const auto max = models::max_score_of(item);
    setWindowTitle(u"Chấm bài: %1"_s.arg(item.text(u"title"_s)));
    style_dialog(this);
    size_within_window(this, QSize(980, 720));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);

    // The label is rich text, so the title and class code are escaped: a title such as "a<b" would
    // otherwise be read as markup. All values go into one arg() call, which leaves a "%3" inside a
    // title untouched.
    auto *summary = new QLabel(
        u"<b>%1</b> · Lớp %2 · %3 · Giao %4 · Hạn nộp %5 · %6 · Hệ số %7"_s.arg(
            item.text(u"title"_s).toHtmlEscaped(), sheet.class_doc.text(u"code"_s).toHtmlEscaped(),
            option_label(ASSIGNMENT_KINDS, item.text(u"kind"_s)), day_text(item, u"assigned_on"_s),
            day_text(item, u"due_on"_s),
            max ? u"Thang điểm %1"_s.arg(marks::format(*max)) : u"Không chấm điểm"_s,
            marks::format(item.get(u"weight"_s).as_double())),
        this);
    summary->setObjectName(u"markingSummaryLabel"_s);
    summary->setWordWrap(true);
    layout->addWidget(summary);
    if (!sheet.read_only_reason.isEmpty()) {
        auto *reason = new QLabel(u"Chỉ xem: %1"_s.arg(sheet.read_only_reason), this);
        reason->setObjectName(u"readOnlyLabel"_s);
        reason->setStyleSheet(u"color: %1;"_s.arg(WARNING_COLOR));
        layout->addWidget(reason);
    }

    table_ = new MarkingTable(this);
    // A non-empty reason makes the table read-only; the same test disables the save button below,
    // and the two must agree.
    table_->set_rows(sheet.rows, max, !sheet.read_only_reason.isEmpty());
    layout->addWidget(table_, 1);
    counts_ = new QLabel(this);
    counts_->setObjectName(u"markingCountsLabel"_s);
    counts_->setStyleSheet(u"font-weight: 600;"_s);
    layout->addWidget(counts_);
    auto *keys = new QLabel(MarkingTable::key_hint() + u" · Ctrl+S: lưu"_s, this);
    keys->setWordWrap(true);
    keys->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(TEXT_SECONDARY));
    layout->addWidget(keys);

    auto *footer =
        new DialogFooter(u"Đóng"_s, u"Lưu điểm"_s, DialogFooter::Look::dialog, 140, this);
    footer->confirm_button()->setObjectName(u"saveMarksButton"_s);
    footer->confirm_button()->setShortcut(QKeySequence::Save);
    // Saving is also disabled for a sheet without students, even if it may be edited.
    footer->confirm_button()->setEnabled(sheet.read_only_reason.isEmpty() && !sheet.rows.isEmpty());
    footer->connect_save(this, [this] { return _save(); });
    layout->addWidget(footer);
    connect(table_, &MarkingTable::marks_changed, this, &MarkingDialog::_update_counts);
    // The rows were set before the signal was connected, so the first count has to be written
    // here.
    _update_counts();
    table_->setFocus();
}

// Marks the table cannot turn into changes return its message and never reach save_. With no
// changes the callback is skipped too, but the result is a success, so pressing save on an
// untouched sheet is no error.
Result MarkingDialog::_save()
{
    const auto changes = table_->changes();
    if (!changes.ok)
        return Result::failure(changes.message);
    if (changes.value->isEmpty())
        return Result::success(u"Không có thay đổi nào để lưu."_s);
    return save_(*changes.value);
}

void MarkingDialog::_update_counts()
{
    // With 30 rows of which 12 are handed in, this reads "Đã nộp: 12/30".
    counts_->setText(u"Đã nộp: %1/%2"_s.arg(table_->handed_in()).arg(table_->rowCount()));
}

} // namespace vantora
