#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vantora {

// A page of the main window's stack, named and coloured as a page container. Pages that show
// stored data reload it in refresh(), which the window calls on every visit; pages without data
// (placeholders) keep the default.
class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr);

    virtual bool reloads_on_visit() const { return false; }
    virtual void refresh() {}
    // Shows one of the page's records, found by the header search; pages without records
    // ignore it.
    virtual void open_record(const QString &id) { Q_UNUSED(id); }

protected:
    // The page's own vertical layout with the margins and spacing every list page uses.
    QVBoxLayout *make_page_layout();
    // Fills the page with a frameless scroll area and returns its content widget (itself a page
    // container) for the page's own layout.
    QWidget *make_scrolled_content();
};

} // namespace vantora
