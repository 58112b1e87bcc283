#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vantora {

// The bold heading of a page (size 20, weight 700); transparent, so it also sits on cards.
QLabel *make_page_title(const QString &text, QWidget *parent = nullptr);
// The grey line that goes with a page title (size 13, TEXT_SECONDARY).
QLabel *make_page_subtitle(const QString &text, QWidget *parent = nullptr);

} // namespace vantora
