#pragma once

#include <QObject>

namespace vantora {

// How every form field of the program takes the wheel and typed dates, installed once on the
// application:
// - a combo box, spin box or date/time field changes with the wheel only when it has focus;
//   otherwise the wheel scrolls the form around it;
// - a date or time is typed as written ("20/07/2011", "19:30"): the separator typed after a
//   section filled itself in does not skip the next section, and after a click anywhere in the
//   field the typing replaces the section clicked, or the whole value once a separator shows
//   that a whole one is being typed.
class FieldInputFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vantora
