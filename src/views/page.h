#pragma once

#include <QWidget>

namespace vantora {

// A page of the main window's stack. Pages that show stored data reload it in refresh(), which
// the window calls on every visit; pages without data (placeholders) keep the default.
class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr);

    virtual bool reloads_on_visit() const { return false; }
    virtual void refresh() {}
};

} // namespace vantora
