/*
 * Intercepts events before form fields see them and changes three things: focus taken by the
 * wheel, wheel turns over unfocused fields, and separators typed into date or time fields. What it
 * remembers between key presses is a dynamic property on the field itself, so one filter serves
 * many fields. Returning true stops an event; the others go on to their target.
 */
#include "widgets/field_input_filter.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const char *const TYPED_SECTION = "vantoraTypedSection";

bool is_value_field(const QObject *object)
{
    // QDateTimeEdit derives from QAbstractSpinBox, so date and time fields count too.
    return qobject_cast<const QComboBox *>(object) ||
           qobject_cast<const QAbstractSpinBox *>(object);
}

// The wheel goes to the nearest scrolling area around the field, as if the field were not there.
void scroll_around(QWidget *field, QWheelEvent *wheel)
{
    for (QWidget *parent = field->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(parent);
        if (!area)
            continue;
        QWidget *viewport = area->viewport();
        // The copy is delivered to the viewport, so its local position is recomputed there; the
        // global one is unchanged.
        const QPointF position =
            viewport->mapFromGlobal(wheel->globalPosition().toPoint()).toPointF();
        QWheelEvent copy(position, wheel->globalPosition(), wheel->pixelDelta(),
                         wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                         wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(viewport, &copy);
        return;
    }
}

bool is_separator(const QKeyEvent *key)
{
    const QString text = key->text();
    return text.size() == 1 && !text.at(0).isLetterOrNumber() && text.at(0).isPrint();
}

} // namespace

bool FieldInputFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Clicking or tabbing gives such a field focus; the wheel passing over it does not.
        if (is_value_field(watched)) {
            auto *field = static_cast<QWidget *>(watched);
            if (field->focusPolicy() == Qt::WheelFocus)
                field->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::Wheel:
        if (is_value_field(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
            scroll_around(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
            // Consumed even when no scrolling area was found, so the value stays as it is.
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto *edit = qobject_cast<QDateTimeEdit *>(watched);
        if (!edit)
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The section the last typed digit went into; Qt moves on by itself once it is full.
        const QVariant typed_into = edit->property(TYPED_SECTION);
        // The filter runs before the field handles the key, so the current section is still the
        // one the digit is about to enter.
        const bool digit = key->text().size() == 1 && key->text().at(0).isDigit();
        edit->setProperty(TYPED_SECTION,
                          digit ? QVariant(edit->currentSectionIndex()) : QVariant());
        // In a dd/MM/yyyy field, typing "20/" stores section 0 for both digits; the full day moves
        // the field to section 1, and the slash is dropped because 0 differs from 1. After "2" the
        // field is still in section 0, so a slash goes through. The stored section was cleared
        // just above, so a second separator is not dropped.
        if (is_separator(key) && typed_into.isValid() &&
            typed_into.toInt() != edit->currentSectionIndex())
            return true;
        break;
    }
    case QEvent::FocusOut:
        // Coming back to the field starts afresh, so an old digit cannot make a separator vanish.
        if (qobject_cast<QDateTimeEdit *>(watched))
            watched->setProperty(TYPED_SECTION, QVariant());
        break;
    default:
        break;
    }
    return false;
}

} // namespace vantora
