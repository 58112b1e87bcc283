#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

namespace vantora {

// "Trang {k}/{n}" between previous and next buttons, for lists paged on the server. Pages are
// counted from 1; an empty list is one empty page.
class Pager : public QWidget
{
    Q_OBJECT

public:
    explicit Pager(QWidget *parent = nullptr);

    // Shows the page of page_count (at least 1) and enables the buttons that lead somewhere.
    void set_page(int page, int page_count);
    int page() const { return page_; }
    int page_count() const { return page_count_; }
    // The number of pages for total rows at page_size rows a page (at least 1).
    static int pages_for(std::int64_t total, int page_size);

Q_SIGNALS:
    void page_requested(int page);

private:
    QPushButton *previous_;
    QPushButton *next_;
    QLabel *label_;
    int page_ = 1;
    int page_count_ = 1;
};

} // namespace vantora
