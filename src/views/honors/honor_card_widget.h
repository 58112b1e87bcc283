#pragma once

#include "services/honor_service.h"

#include <QFrame>

namespace vantora {

// One card of the month's board: the photo (or the initials), name, class, category and title.
// A click selects it; "Xóa" asks the page to remove it.
class HonorCardWidget : public QFrame
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 240;

    explicit HonorCardWidget(const HonorCard &card, QWidget *parent = nullptr);

    const HonorCard &card() const { return card_; }
    void set_selected(bool selected);

Q_SIGNALS:
    void clicked();
    void remove_requested();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    HonorCard card_;
};

} // namespace vantora
