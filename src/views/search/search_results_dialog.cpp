/*
 * Shows search matches in one list, grouped under bold headings, and remembers the one picked.
 * Each match row carries its group's page and its own id as item data, while headings carry
 * neither, and the open handler uses that to tell them apart. Picking a match stores both values
 * and accepts the dialog, so the caller reads them afterwards; if it is closed without a pick they
 * stay empty.
 */
#include "views/search/search_results_dialog.h"

#include "widgets/dialog_footer.h"
#include "widgets/styles.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr int PAGE_ROLE = Qt::UserRole;
constexpr int ID_ROLE = Qt::UserRole + 1;

// Says so when only part of the matches is listed: 5 hits out of 42 read "(5 đầu tiên trong 42)",
// while a complete group shows just its total.
QString group_caption(const SearchGroup &group)
{
    if (group.total > std::int64_t(group.hits.size()))
        return u"%1 (%2 đầu tiên trong %3)"_s.arg(group.title)
            .arg(group.hits.size())
            .arg(group.total);
    return u"%1 (%2)"_s.arg(group.title).arg(group.total);
}

} // namespace

SearchResultsDialog::SearchResultsDialog(const QString &keyword,
                                         const std::vector<SearchGroup> &groups, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Kết quả tìm kiếm"_s);
    setMinimumSize(560, 480);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 16);
    body->setSpacing(12);
    auto *caption =
        new QLabel(u"Kết quả cho \"%1\". Nhấn vào một dòng để mở."_s.arg(keyword), this);
    caption->setObjectName(u"searchCaption"_s);
    // The keyword is the user's own text, so any markup in it is shown as typed.
    caption->setTextFormat(Qt::PlainText);
    caption->setStyleSheet(u"color: %1;"_s.arg(TEXT_SECONDARY));
    body->addWidget(caption);

    list_ = new QListWidget(this);
    list_->setObjectName(u"searchResults"_s);
    list_->setSpacing(2);
    for (const SearchGroup &group : groups) {
        auto *heading = new QListWidgetItem(group_caption(group), list_);
        // Leaving out the selectable flag keeps a heading from being highlighted like a match.
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        for (const SearchHit &found : group.hits) {
            auto *item = new QListWidgetItem(found.detail.isEmpty()
                                                 ? found.title
                                                 : u"%1  ·  %2"_s.arg(found.title, found.detail),
                                             list_);
            item->setData(PAGE_ROLE, group.page);
            item->setData(ID_ROLE, found.id);
        }
    }
    // Headings and matches without an id are ignored. The choice is stored before accept(), so it
    // is ready when the dialog finishes.
    const auto open = [this](QListWidgetItem *item) {
        if (!item || item->data(ID_ROLE).toString().isEmpty())
            return;
        chosen_page_ = item->data(PAGE_ROLE).toString();
        chosen_id_ = item->data(ID_ROLE).toString();
        accept();
    };
    connect(list_, &QListWidget::itemClicked, this, open);
    // Enter arrives through this signal. Where the platform also activates items on a click, the
    // handler runs twice with the same result.
    connect(list_, &QListWidget::itemActivated, this, open);
    body->addWidget(list_, 1);
    layout->addLayout(body, 1);

    auto *footer = new DialogFooter(u"Đóng"_s, {}, DialogFooter::Look::dialog, 140, this);
    footer->set_banded();
    footer->confirm_button()->hide();
    footer->connect_cancel(this);
    layout->addWidget(footer);
    list_->setFocus();
    // Row 0 is the first heading, so the selection starts on the row below it, and Enter can open
    // the first match straight away when that group has one.
    if (list_->count() > 1)
        list_->setCurrentRow(1);
}

} // namespace vantora
