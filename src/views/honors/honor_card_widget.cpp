/*
 * Draws one honor as a fixed-width card and reports clicks on it, leaving selection and removal to
 * its owner. The constructor stacks the photo, the texts and the remove button, then applies the
 * unselected frame. The card never changes its own selection: the owner answers clicked() by
 * calling set_selected(), which rewrites the style sheet.
 */
#include "views/honors/honor_card_widget.h"

#include "models/honor.h"
#include "utils/study_constants.h"
#include "widgets/styles.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr int PHOTO_WIDTH = 120;
constexpr int PHOTO_HEIGHT = 150;

// The initials of the given name and the family name: "Nguyễn Văn An" -> "NA".
QString initials(const QString &full_name)
{
    // Repeated or outer spaces give no empty words. A single word gives one letter, and a blank
    // name gives no text.
    const QStringList words = full_name.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QString text = words.front().left(1);
    if (words.size() > 1)
        text += words.back().left(1);
    return text.toUpper();
}

QLabel *photo_label(const HonorCard &card, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(u"honorPhoto"_s);
    label->setFixedSize(PHOTO_WIDTH, PHOTO_HEIGHT);
    label->setAlignment(Qt::AlignCenter);
    // A missing or unreadable file gives a null pixmap, which leads to the initials below.
    const QPixmap photo(card.photo_path);
    if (!card.photo_path.isEmpty() && !photo.isNull()) {
        // The photo is scaled until it covers the whole frame, then cut from the top left corner.
        // A 300 x 300 photo becomes 150 x 150 and loses the 30 pixels on its right; a tall one
        // loses its lower part.
        label->setPixmap(
            photo.scaled(label->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .copy(0, 0, PHOTO_WIDTH, PHOTO_HEIGHT));
        label->setStyleSheet(u"border-radius: 8px;"_s);
    } else {
        // No photo, or its copy is on another computer.
        label->setText(initials(card.student_name));
        label->setStyleSheet(u"background: #E0E7FF; color: %1; border-radius: 8px;"
                             " font-size: 34px; font-weight: 700;"_s.arg(PRIMARY_COLOR));
    }
    return label;
}

} // namespace

HonorCardWidget::HonorCardWidget(const HonorCard &card, QWidget *parent)
    : QFrame(parent)
    , card_(card)
{
    // The style sheet in set_selected() finds the frame by this name.
    setObjectName(u"honorCard"_s);
    setFixedWidth(WIDTH);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(6);
    layout->addWidget(photo_label(card_, this), 0, Qt::AlignHCenter);

    // Adds one centred, wrapping line of text. The label is returned for the category, which is
    // adjusted further.
    const auto text = [&](const QString &value, const QString &name, const QString &style) {
        auto *label = new QLabel(value, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        label->setStyleSheet(style);
        layout->addWidget(label);
        return label;
    };
    text(card_.student_name, u"honorName"_s,
         u"font-size: 15px; font-weight: 700; color: %1;"_s.arg(TEXT_PRIMARY));
    text(card_.class_code.isEmpty() ? u"—"_s : u"Lớp %1"_s.arg(card_.class_code), u"honorClass"_s,
         u"color: %1;"_s.arg(TEXT_SECONDARY));
    QLabel *category =
        text(option_label(models::HONOR_CATEGORIES, card_.category), u"honorCategory"_s,
             u"background: #FEF3C7; color: #92400E; border-radius: 10px;"
             " padding: 2px 10px; font-weight: 600;"_s);
    // Keeps the coloured badge as narrow as its text instead of filling the card.
    category->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->setAlignment(category, Qt::AlignHCenter);
    text(card_.title, u"honorTitle"_s, u"color: %1; font-weight: 600;"_s.arg(WARNING_COLOR));
    // Takes up spare height, so the button stays at the bottom when a neighbour makes the row
    // taller.
    layout->addStretch();

    auto *remove = new QPushButton(u"Xóa"_s, this);
    remove->setObjectName(u"removeHonorButton"_s);
    remove->setCursor(Qt::PointingHandCursor);
    style_button(remove, u"outline"_s);
    connect(remove, &QPushButton::clicked, this, &HonorCardWidget::remove_requested);
    layout->addWidget(remove, 0, Qt::AlignRight);
    // Gives the card its frame and button style from the start.
    set_selected(false);
}

// Changes the look alone and emits nothing. The transparent background for labels does not reach
// the category badge or the initials, since a widget's own style sheet wins over that of its
// parent.
void HonorCardWidget::set_selected(bool selected)
{
    setStyleSheet(u"#honorCard { background: white; border: %1px solid %2; border-radius: 12px; }"
                  " #honorCard QLabel { background: transparent; }"
                  " #removeHonorButton { padding: 4px 12px; min-height: 16px; color: %3; }"_s
                      .arg(selected ? 2 : 1)
                      .arg(selected ? PRIMARY_COLOR : BORDER_COLOR, DANGER_COLOR));
}

// Labels pass their presses up to the card, so a click on the name selects it too. The remove
// button keeps its own, so pressing it does not emit clicked().
void HonorCardWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QFrame::mousePressEvent(event);
}

} // namespace vantora
