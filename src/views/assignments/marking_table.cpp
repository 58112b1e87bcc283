/*
 * Shows one row per student, lets a status, a mark and a comment be set, and works out which rows
 * differ from what was loaded. set_rows() keeps the loaded rows in shown_, and changes() compares
 * the cells with them by row index, so the rows must stay in the order they were loaded. The
 * status key lives in the status cell's UserRole data, its text being only the label. While
 * loading_ is set, item changes and set_status() stay silent; afterwards a typed mark or a status
 * key ends in marks_changed.
 */
#include "views/assignments/marking_table.h"

#include "utils/clean_text.h"
#include "utils/marks.h"
#include "utils/study_constants.h"
#include "widgets/styles.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// In the order of Column, whose values serve as column indexes; the constructor takes the column
// count from this list, so the two change together.
const QStringList HEADERS = {u"Mã HS"_s, u"Họ và tên"_s, u"Trạng thái"_s, u"Điểm"_s, u"Nhận xét"_s};

// The status keys, in the order of SUBMISSION_STATUSES: a digit or the label's first letter.
const QList<QPair<QString, QList<int>>> STATUS_KEYS = {
    {SUBMISSION_DONE, {Qt::Key_1, Qt::Key_D}},
    {SUBMISSION_LATE, {Qt::Key_2, Qt::Key_M}},
    {SUBMISSION_MISSING, {Qt::Key_3, Qt::Key_K}},
    {SUBMISSION_EXCUSED, {Qt::Key_4, Qt::Key_P}},
};

// Without ItemIsEditable a typed key opens no editor, which leaves the digits and letters of the
// status column to keyPressEvent().
QTableWidgetItem *fixed_item(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString status_color(const QString &status)
{
    if (status == SUBMISSION_DONE)
        return SUCCESS_COLOR;
    if (status == SUBMISSION_LATE)
        return WARNING_COLOR;
    if (status == SUBMISSION_MISSING)
        return DANGER_COLOR;
    return TEXT_SECONDARY;
}

} // namespace

MarkingTable::MarkingTable(QWidget *parent)
    : QTableWidget(0, int(HEADERS.size()), parent)
{
    setObjectName(u"markingTable"_s);
    setHorizontalHeaderLabels(HEADERS);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setAlternatingRowColors(true);
    horizontalHeader()->setSectionResizeMode(CODE, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(NAME, QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(COMMENT, QHeaderView::Stretch);
    setColumnWidth(NAME, 240);
    setColumnWidth(STATUS, 130);
    setColumnWidth(SCORE, 90);
    connect(this, &QTableWidget::itemChanged, this, &MarkingTable::_on_item_changed);
}

// Repeats STATUS_KEYS in words, so a key changed there must be changed here too.
QString MarkingTable::key_hint()
{
    return u"Phím tắt: ↑/↓/←/→ di chuyển · gõ điểm rồi Enter · cột Trạng thái: 1 hoặc Đ: Đã nộp, "
           "2 hoặc M: Nộp muộn, 3 hoặc K: Không nộp, 4 hoặc P: Được miễn, Delete: chưa chấm"_s;
}

void MarkingTable::set_rows(const QList<MarkingRow> &rows, std::optional<double> max,
                            bool read_only)
{
    // Filling the cells fires itemChanged; the flag makes _on_item_changed() ignore it and lets
    // set_status() write even in a read-only table.
    loading_ = true;
    shown_ = rows;
    max_ = max;
    read_only_ = read_only;
    setRowCount(0);
    setRowCount(int(rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const MarkingRow &shown = rows[row];
        setItem(row, CODE, fixed_item(shown.code));
        QString name = shown.full_name;
        if (!shown.enrolled)
            name += u" (đã rời lớp)"_s;
        setItem(row, NAME, fixed_item(name));
        setItem(row, STATUS, fixed_item(QString()));
        auto *score = new QTableWidgetItem(shown.score ? marks::format(*shown.score) : QString());
        score->setTextAlignment(Qt::AlignCenter);
        if (!max || read_only)
            score->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, SCORE, score);
        auto *comment = new QTableWidgetItem(shown.comment);
        if (read_only)
            comment->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, COMMENT, comment);
        // Comes after the status cell is in place, since set_status() does nothing for a row
        // without one.
        set_status(row, shown.status);
    }
    loading_ = false;
    // Starts on the mark when marks can be given, otherwise on the status.
    if (rowCount() > 0)
        setCurrentCell(0, max && !read_only ? SCORE : STATUS);
    Q_EMIT marks_changed();
}

void MarkingTable::set_status(int row, const QString &status)
{
    QTableWidgetItem *cell = item(row, STATUS);
    if (!cell || (read_only_ && !loading_))
        return;
    cell->setData(Qt::UserRole, status);
    cell->setText(status.isEmpty() ? u"Chưa chấm"_s : option_label(SUBMISSION_STATUSES, status));
    cell->setForeground(QColor(status.isEmpty() ? TEXT_SECONDARY : status_color(status)));
    if (!loading_)
        Q_EMIT marks_changed();
}

QString MarkingTable::status_at(int row) const
{
    const QTableWidgetItem *cell = item(row, STATUS);
    return cell ? cell->data(Qt::UserRole).toString() : QString();
}

int MarkingTable::handed_in() const
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row)
        if (const QString status = status_at(row);
            status == SUBMISSION_DONE || status == SUBMISSION_LATE)
            ++count;
    return count;
}

// Blank text is valid and gives no mark, text that parses gives its mark, and other text gives
// none with *valid false. Without a maximum, text that is not blank is invalid. The cell must
// exist, as it does for each row set_rows() filled.
std::optional<double> MarkingTable::_score_at(int row, bool *valid) const
{
    const QString text = item(row, SCORE)->text();
    *valid = true;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto score = max_ ? marks::parse(text, *max_) : std::nullopt;
    *valid = score.has_value();
    return score;
}

ResultWith<QList<MarkInput>> MarkingTable::changes() const
{
    using R = ResultWith<QList<MarkInput>>;
    QList<MarkInput> changed;
    for (int row = 0; row < rowCount(); ++row) {
        bool valid = true;
        const std::optional<double> score = _score_at(row, &valid);
        // One bad mark ends the whole call, so no partial list reaches the caller.
        if (!valid) {
            return R::failure(
                u"%1: %2"_s.arg(shown_[row].full_name, marks::invalid_message(max_.value_or(0))));
        }
        const MarkingRow &shown = shown_[row];
        MarkInput input{shown.student_id, status_at(row), score, item(row, COMMENT)->text(),
                        shown.revision};
        // A mark typed without a status is handed in.
        if (input.status.isEmpty() && score)
            input.status = SUBMISSION_DONE;
        // The typed comment is cleaned first, so a difference that clean_text() removes is no
        // change. An 8 typed in a row loaded empty gives status done and score 8, and the row is
        // sent. To take a row back to not marked, both its status and its mark must be emptied.
        if (input.status == shown.status && input.score == shown.score &&
            clean_text(input.comment) == shown.comment)
            continue;
        changed.append(input);
    }
    return R::success({}, changed);
}

void MarkingTable::_on_item_changed(QTableWidgetItem *changed)
{
    if (loading_ || changed->column() != SCORE)
        return;
    const int row = changed->row();
    bool valid = true;
    const auto score = _score_at(row, &valid);
    changed->setForeground(QColor(valid ? TEXT_PRIMARY : DANGER_COLOR));
    changed->setToolTip(valid ? QString() : marks::invalid_message(max_.value_or(0)));
    if (valid && score) {
        // Shown as it is stored: "8.5" becomes "8,5".
        const QSignalBlocker blocker(this);
        // The blocker also holds back the marks_changed of set_status(), leaving the single one at
        // the end.
        changed->setText(marks::format(*score));
        // A mark means the work was handed in, so missing becomes done, while late stays late.
        if (status_at(row).isEmpty() || status_at(row) == SUBMISSION_MISSING ||
            status_at(row) == SUBMISSION_EXCUSED)
            set_status(row, SUBMISSION_DONE);
    }
    Q_EMIT marks_changed();
}

void MarkingTable::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor before the current cell moves. Enter ends an edit with
    // SubmitModelCache; Tab and Escape bring other hints and do not step down here.
    QTableWidget::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache && currentRow() + 1 < rowCount())
        setCurrentCell(currentRow() + 1, currentColumn());
}

void MarkingTable::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    // Enter steps down here only outside an edit; during one, closeEditor() takes that step.
    if (row >= 0 && state() != QAbstractItemView::EditingState) {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            row + 1 < rowCount()) {
            setCurrentCell(row + 1, currentColumn());
            return;
        }
        if (currentColumn() == STATUS && !read_only_) {
            for (const auto &[status, keys] : STATUS_KEYS)
                if (keys.contains(event->key())) {
                    set_status(row, status);
                    if (row + 1 < rowCount())
                        setCurrentCell(row + 1, STATUS);
                    return;
                }
            // Unlike choosing a status, clearing one stays on the same row.
            if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
                set_status(row, {});
                return;
            }
        }
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace vantora
