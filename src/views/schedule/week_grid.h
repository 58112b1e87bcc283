#pragma once

#include "services/schedule_service.h"

#include <QDate>
#include <QList>
#include <QRect>
#include <QWidget>

class QLabel;
class QPainter;

namespace vantora {

// Monday to Sunday side by side, hours from top to bottom; each slot is a card at its time,
// slots that overlap share their day's column, which widens with them so that every card keeps
// its class, teacher and room readable. Today's column is tinted. The day headers are a widget
// of their own (header()), placed above the scrolling area so that they stay in view; a click
// on a card reports its slot.
class WeekGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HOUR_HEIGHT = 56;
    static constexpr int HEADER_HEIGHT = 48;
    static constexpr int GUTTER_WIDTH = 56;
    // The narrowest a card of overlapping classes gets; the grid grows wider instead.
    static constexpr int MIN_LANE_WIDTH = 96;
    // The hours shown when there is no slot; otherwise the slots' own hours.
    static constexpr int FIRST_HOUR = 7;
    static constexpr int LAST_HOUR = 21;

    explicit WeekGrid(QWidget *parent = nullptr);

    // The week that starts on `monday`; `today` is marked when it falls in it.
    void set_week(const QDate &monday, const QDate &today);
    void set_slots(const QList<ScheduleSlot> &slots);
    // The row of day headers, for the page to place above the scrolling grid.
    QWidget *header() const { return header_; }
    // Keeps the headers over their columns when the grid scrolls sideways.
    void set_header_offset(int offset);

    // What each card shows and where, for tests and tools.
    struct CardView
    {
        ScheduleSlot slot;
        QString description; // its lines, also the tooltip
        QStringList lines;   // what the card itself shows at its width
        QRect rect;
    };
    QList<CardView> cards() const;

Q_SIGNALS:
    void card_clicked(const vantora::ScheduleSlot &slot);

public:

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Cards are painted, not widgets: a center's week has hundreds of them.
    struct Card
    {
        ScheduleSlot slot;
        QString description;
        int colors = 0;
        int lane = 0;
        int lanes = 1;
        QRect rect;
    };

    void _place_cards();
    const Card *_card_at(const QPoint &pos) const;
    static QStringList _card_lines(const Card &card);
    void _paint_card(QPainter &painter, const Card &card) const;
    void _assign_lanes();
    double _hour_height() const;
    int _y_of(const QString &time) const;
    double _column_x(int day) const; // the left edge of day 0..6, and 7 for the right end
    int _total_lanes() const;

    QDate monday_;
    QDate today_;
    int first_hour_ = FIRST_HOUR;
    int last_hour_ = LAST_HOUR;
    QWidget *header_;
    int header_offset_ = 0;
    int day_lanes_[7] = {1, 1, 1, 1, 1, 1, 1};
    QList<QLabel *> day_headers_;
    QList<Card> cards_;
};

} // namespace vantora
