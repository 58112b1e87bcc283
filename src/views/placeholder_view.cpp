/*
 * Shows a centred card that names a module and its phase. The constructor looks the key up in
 * PHASE_MAP through phase_entry() and fills three labels from the entry. The main window walks the
 * same table to decide which placeholder pages to create.
 */
#include "views/placeholder_view.h"

#include "widgets/styles.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

// The keys must match those of the main window's pages: a row whose key already has a screen
// creates no placeholder. "students" is such a key, "staff" is not. Row order is the order in
// which the placeholders join the stack.
const QList<PlaceholderView::PhaseEntry> PlaceholderView::PHASE_MAP = {
    {u"students"_s, u"Học sinh"_s, u"2"_s},    {u"teachers"_s, u"Giáo viên"_s, u"2"_s},
    {u"classes"_s, u"Lớp học"_s, u"2"_s},      {u"schedule"_s, u"Lịch học"_s, u"2"_s},
    {u"attendance"_s, u"Điểm danh"_s, u"2"_s}, {u"tuition"_s, u"Học phí"_s, u"3"_s},
    {u"assignments"_s, u"Bài tập"_s, u"3"_s},  {u"learning"_s, u"Học tập"_s, u"3"_s},
    {u"honors"_s, u"Vinh danh"_s, u"3"_s},     {u"admissions"_s, u"Tuyển sinh"_s, u"4"_s},
    {u"tests"_s, u"Test đầu vào"_s, u"4"_s},   {u"staff"_s, u"Nhân sự"_s, u"5"_s},
    {u"income"_s, u"Thu nhập"_s, u"5"_s},      {u"finance"_s, u"Tài chính"_s, u"6"_s},
    {u"reports"_s, u"Báo cáo"_s, u"7"_s},
};

PlaceholderView::PhaseEntry PlaceholderView::phase_entry(const QString &module_key)
{
    // The first match wins and is returned as a copy; "tests" gives the phase "4".
    for (const PhaseEntry &entry : PHASE_MAP) {
        if (entry.key == module_key)
            return entry;
    }
    return {module_key, u"Module"_s, u"?"_s};
}

PlaceholderView::PlaceholderView(const QString &module_key, QWidget *parent)
    : Page(parent)
{
    const PhaseEntry entry = phase_entry(module_key);

    auto *card = new QFrame;
    card->setObjectName(u"placeholderCard"_s);
    // The id selector limits border and background to the card. Without it the labels inside would
    // get them too.
    card->setStyleSheet(u"#placeholderCard { background-color: %1; border: 1px solid #E2E8F0;"
                        " border-radius: 16px; }"_s.arg(CARD_BG));

    auto *icon = new QLabel(u"🚧"_s);
    icon->setStyleSheet(u"font-size: 48px; background: transparent;"_s);
    auto *title = new QLabel(entry.title);
    title->setObjectName(u"placeholderTitle"_s);
    title->setStyleSheet(
        u"font-size: 22px; font-weight: 700; color: %1; background: transparent;"_s.arg(
            TEXT_PRIMARY));
    auto *message = new QLabel(u"Module này sẽ được triển khai ở Phase %1."_s.arg(entry.phase));
    message->setObjectName(u"placeholderMessage"_s);
    message->setStyleSheet(
        u"font-size: 14px; color: %1; background: transparent;"_s.arg(TEXT_SECONDARY));

    auto *card_layout = new QVBoxLayout(card);
    card_layout->setContentsMargins(40, 40, 40, 40);
    card_layout->setAlignment(Qt::AlignCenter);
    for (QLabel *label : {icon, title, message}) {
        label->setAlignment(Qt::AlignCenter);
        card_layout->addWidget(label);
    }

    auto *layout = new QVBoxLayout(this);
    // Keeps the card at its preferred size in the middle instead of stretching it over the page.
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(card);
}

} // namespace vantora
