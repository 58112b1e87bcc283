/*
 * Edits the result of one placement test: a table of marks per skill, a level, a suggested class
 * and a comment. The constructor fills the widgets from the stored test, and get_result reads them
 * back, checking the marks on the way. The save callback is reached only when get_result succeeds;
 * otherwise the footer gets its message as a failure.
 */
#include "views/placement_tests/test_result_dialog.h"

#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/marks.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order must match the header labels set in the constructor, since the values serve as column
// indexes.
enum Column { SKILL, SCORE, MAX };

// A new result starts from the skills most tests have.
const QStringList USUAL_SKILLS = {u"Nghe"_s, u"Nói"_s, u"Đọc"_s, u"Viết"_s};

// QTableWidget returns null for a cell that holds no item; such a cell reads as empty text here.
QString cell_text(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

TestResultDialog::TestResultDialog(const PlacementTestRow &test, const QStringList &levels,
                                   const std::vector<ClassChoice> &classes, Save save,
                                   QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Nhập kết quả test"_s);
    setMinimumSize(560, 560);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    auto *title =
        new QLabel(u"%1 · %2"_s.arg(test.person_name, test.test.text(u"subject"_s)), this);
    title->setStyleSheet(u"font-size: 16px; font-weight: 700;"_s);
    layout->addWidget(title);

    scores_ = new QTableWidget(0, 3, this);
    scores_->setObjectName(u"scoresTable"_s);
    scores_->setHorizontalHeaderLabels({u"Kỹ năng"_s, u"Điểm"_s, u"Tối đa"_s});
    scores_->horizontalHeader()->setSectionResizeMode(SKILL, QHeaderView::Stretch);
    scores_->verticalHeader()->hide();
    // Stored scores replace the usual skills entirely. Without any, four rows appear with a max of
    // 10 and no mark, and those left unmarked are skipped by get_result.
    const QList<models::SkillScore> stored = models::placement_scores(test.test);
    if (stored.isEmpty())
        for (const QString &skill : USUAL_SKILLS)
            _add_row(skill, {}, u"10"_s);
    for (const models::SkillScore &score : stored)
        _add_row(score.skill, marks::format(score.score), marks::format(score.max));
    layout->addWidget(scores_, 1);
    auto *rows = new QHBoxLayout;
    auto *add = new QPushButton(u"+ Thêm kỹ năng"_s, this);
    add->setObjectName(u"addSkillButton"_s);
    style_button(add, u"outline"_s);
    connect(add, &QPushButton::clicked, this, guarded([this] { _add_row({}, {}, u"10"_s); }));
    auto *remove = new QPushButton(u"Xóa dòng"_s, this);
    remove->setObjectName(u"removeSkillButton"_s);
    style_button(remove, u"outline"_s);
    connect(remove, &QPushButton::clicked, this, guarded([this] {
                // currentRow is -1 while no cell is current, and then nothing is removed.
                if (scores_->currentRow() >= 0)
                    scores_->removeRow(scores_->currentRow());
            }));
    rows->addWidget(add);
    rows->addWidget(remove);
    rows->addStretch();
    layout->addLayout(rows);

    auto *form = new QFormLayout;
    level_ = new QComboBox(this);
    level_->setObjectName(u"levelCombo"_s);
    // An editable combo accepts a level outside the offered list, so setCurrentText below can also
    // show a stored level that levels does not contain.
    level_->setEditable(true);
    level_->addItems(levels);
    level_->setCurrentText(test.test.text(u"level"_s));
    form->addRow(u"Trình độ"_s, level_);
    class_ = new QComboBox(this);
    class_->setObjectName(u"suggestedClassCombo"_s);
    class_->addItem(u"— Không đề xuất —"_s, QString());
    for (const ClassChoice &choice : classes)
        class_->addItem(choice.label, choice.class_id);
    // findData gives -1 for an id that is not among the choices; max turns that into index 0, the
    // "no suggestion" entry.
    class_->setCurrentIndex(
        std::max(0, class_->findData(id_text(test.test.get(u"suggested_class_id"_s)))));
    form->addRow(u"Lớp đề xuất"_s, class_);
    comment_ = add_plain_text_row(form, u"Nhận xét"_s, 90);
    comment_->setObjectName(u"commentEdit"_s);
    comment_->setPlainText(test.test.text(u"comment"_s));
    layout->addLayout(form);

    auto *footer =
        new DialogFooter(u"Hủy"_s, u"Lưu kết quả"_s, DialogFooter::Look::dialog, 140, this);
    footer->connect_save(this, [this, save = std::move(save)]() -> Result {
        // The typed values are read when saving, so the table may be edited and saved again after
        // a refusal.
        const auto typed = get_result();
        if (!typed.ok)
            return Result::failure(typed.message);
        return save(*typed.value);
    });
    layout->addWidget(footer);
}

void TestResultDialog::_add_row(const QString &skill, const QString &score, const QString &max)
{
    // The old row count is the index of the new last row: with four rows, the fifth goes in at
    // index 4. The row must exist before its items are set.
    const int row = scores_->rowCount();
    scores_->insertRow(row);
    scores_->setItem(row, SKILL, new QTableWidgetItem(skill));
    scores_->setItem(row, SCORE, new QTableWidgetItem(score));
    scores_->setItem(row, MAX, new QTableWidgetItem(max));
}

// Goes through the rows from the top and returns at the first refusal, so scores collected before
// it are dropped and no partial result gets out.
ResultWith<models::PlacementResult> TestResultDialog::get_result() const
{
    using R = ResultWith<models::PlacementResult>;
    models::PlacementResult result;
    for (int row = 0; row < scores_->rowCount(); ++row) {
        const QString skill = cell_text(scores_, row, SKILL);
        const QString score = cell_text(scores_, row, SCORE);
        // A skill left without a mark was not tested.
        if (score.isEmpty())
            continue;
        // The max is read before the mark because it is the limit handed to the second parse. With
        // a max of 10, the mark is parsed against 10 and a refusal names the range 0 – 10. A max
        // of zero or less is refused too. Rows without a mark have been skipped by now, so their
        // max is not checked.
        const QString max_text = cell_text(scores_, row, MAX);
        const auto max = marks::parse(max_text, 1000);
        if (!max || *max <= 0)
            return R::failure(u"Điểm tối đa của %1 không hợp lệ."_s.arg(skill));
        const auto mark = marks::parse(score, *max);
        if (!mark)
            return R::failure(u"Điểm %1 không hợp lệ (0 – %2)."_s.arg(skill, marks::format(*max)));
        result.scores.append({skill, *mark, *max});
    }
    // The level is taken as text, since it may have been typed freely, while the class is taken as
    // the id in the item data, which is empty for "no suggestion".
    result.level = level_->currentText().trimmed();
    result.suggested_class_id = class_->currentData().toString();
    result.comment = comment_->toPlainText().trimmed();
    return R::success({}, result);
}

} // namespace vantora
