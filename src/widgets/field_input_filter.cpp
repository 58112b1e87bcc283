#include "widgets/field_input_filter.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const char *const TYPED_SECTION = "vantoraTypedSection";
// Set by a click in the field's text, until the next digit typed.
const char *const CLICKED = "vantoraClicked";
// The digits typed since a click put the typing into a section after the first one.
const char *const TYPED_AFTER_CLICK = "vantoraTypedAfterClick";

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

// The date or time field whose text this is: clicks land on the line edit inside it.
QDateTimeEdit *field_of_text(QObject *object)
{
    return qobject_cast<QLineEdit *>(object) ? qobject_cast<QDateTimeEdit *>(object->parent())
                                             : nullptr;
}

void forget_typing(QDateTimeEdit *edit)
{
    for (const char *name : {TYPED_SECTION, CLICKED, TYPED_AFTER_CLICK})
        edit->setProperty(name, QVariant());
}

// A click leaves the cursor wherever it fell, where Qt refuses the digits that do not fit the
// section; the typing starts over the section clicked instead, as a Tab starts over the first
// one. A separator typed there means a whole date or time is being typed: it starts again from
// the first section with the digits typed so far.
void type_after_click(QDateTimeEdit *edit, const QKeyEvent *key, bool digit)
{
    if (digit && edit->property(CLICKED).toBool()) {
        edit->setProperty(CLICKED, QVariant());
        const int section = edit->currentSectionIndex();
        edit->setSelectedSection(edit->sectionAt(section));
        if (section > 0)
            edit->setProperty(TYPED_AFTER_CLICK, QString());
    }
    const QVariant typed = edit->property(TYPED_AFTER_CLICK);
    if (!typed.isValid())
        return;
    if (digit) {
        edit->setProperty(TYPED_AFTER_CLICK, typed.toString() + key->text());
        return;
    }
    edit->setProperty(TYPED_AFTER_CLICK, QVariant());
    if (!is_separator(key))
        return;
    edit->setProperty(TYPED_SECTION, QVariant());
    edit->setSelectedSection(edit->sectionAt(0));
    for (const QChar c : typed.toString()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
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
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (QDateTimeEdit *edit = field_of_text(watched)) {
            forget_typing(edit);
            edit->setProperty(CLICKED, true);
        }
        break;
    case QEvent::KeyPress: {
        auto *edit = qobject_cast<QDateTimeEdit *>(watched);
        if (!edit)
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool digit = key->text().size() == 1 && key->text().at(0).isDigit();
        type_after_click(edit, key, digit);
        // The section the last typed digit went into; Qt moves on by itself once it is full.
        const QVariant typed_into = edit->property(TYPED_SECTION);
        edit->setProperty(TYPED_SECTION,
                          digit ? QVariant(edit->currentSectionIndex()) : QVariant());
        if (is_separator(key) && typed_into.isValid() &&
            typed_into.toInt() != edit->currentSectionIndex())
            return true;
        break;
    }
    case QEvent::FocusOut:
        if (auto *edit = qobject_cast<QDateTimeEdit *>(watched))
            forget_typing(edit);
        break;
    default:
        break;
    }
    return false;
}

} // namespace vantora
