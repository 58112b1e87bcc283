/*
 * Lays out a card with a heading above a value whose font shrinks until the text fits. The
 * constructor, set_value and resizeEvent each call _fit_value, so the size is chosen anew when the
 * text or the width changes. value_size_ keeps the last size applied, which spares the label a new
 * style sheet when nothing changed.
 */
#include "widgets/stat_card.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
constexpr int VALUE_SIZE = 28;
constexpr int SMALLEST_VALUE_SIZE = 16;
} // namespace

StatCard::StatCard(const QString &title, const QString &value, const QString &icon,
                   const QString &color, QWidget *parent)
    : QFrame(parent)
    , color_(color)
    , heading_(new QLabel(icon.isEmpty() ? title : icon + u"  "_s + title, this))
    , value_(new QLabel(value, this))
{
    setObjectName(u"statCard"_s);
    setStyleSheet(u"#statCard { background-color: %1; border: 1px solid %2; border-radius: 12px;"
                  " border-left: 4px solid %3; }"_s.arg(CARD_BG, BORDER_COLOR, color));
    setMinimumHeight(108);

    heading_->setStyleSheet(
        u"color: %1; font-size: 13px; background: transparent;"_s.arg(TEXT_SECONDARY));
    // Ignored keeps the text's width out of the layout's calculation, so the label gets its width
    // from the card and _fit_value adapts the font to it.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _fit_value();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(6);
    layout->addWidget(heading_);
    layout->addWidget(value_);
    layout->addStretch();
}

void StatCard::set_value(const QString &value)
{
    value_->setText(value);
    _fit_value();
}

void StatCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    _fit_value();
}

// The largest size up to VALUE_SIZE at which the value fits the label's width.
void StatCard::_fit_value()
{
    QFont font = value_->font();
    font.setWeight(QFont::ExtraBold);
    int size = VALUE_SIZE;
    // Measures 28, 26 and so on down to 18. If 18 is still too wide the loop ends at 16, which is
    // used unmeasured, so a very long value can be cut off.
    for (; size > SMALLEST_VALUE_SIZE; size -= 2) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(value_->text()) <= value_->contentsRect().width())
            break;
    }
    // value_size_ starts at 0, so the first call gets past this check and sets the colour and
    // weight too.
    if (size == value_size_)
        return;
    value_size_ = size;
    value_->setStyleSheet(
        u"color: %1; font-size: %2px; font-weight: 800; background: transparent;"_s.arg(color_).arg(
            size));
}

QString StatCard::heading() const
{
    return heading_->text();
}

QString StatCard::value() const
{
    return value_->text();
}

} // namespace vantora
