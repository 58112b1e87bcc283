#pragma once

#include <QString>

class QComboBox;
class QHBoxLayout;
class QWidget;

namespace vantora {

// A caption in the secondary colour followed by the field, together in one widget (so that
// both hide at once) appended to a row of filters; the field's parent becomes that widget.
QWidget *add_captioned(QWidget *parent, QHBoxLayout *row, const QString &caption, QWidget *field);
// A filter combo box whose first entry is "Tất cả" (data: empty text).
QComboBox *add_filter_combo(QWidget *parent, QHBoxLayout *row, const QString &caption,
                            const QString &object_name, int min_width = 180);

} // namespace vantora
