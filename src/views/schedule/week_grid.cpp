/*
 * Lays out and paints a week of lessons as cards on a time grid and reports clicks on them.
 * set_slots works out the hours to show, builds the cards, gives overlapping ones lanes and sizes
 * the days by their lane counts. _place_cards then turns times and lanes into rectangles, and runs
 * again on each resize. Painting, tooltips and mouse hits all use those stored rectangles, so
 * anything that changes hours, lanes or size must place the cards again. set_week changes just the
 * headers and the tinted day.
 */
#include "views/schedule/week_grid.h"

#include "utils/clock.h"
#include "utils/study_constants.h"
#include "widgets/styles.h"

#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QToolTip>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString TIME_FORMAT = u"HH:mm"_s;
const QString TODAY_TINT = u"#EFF6FF"_s;
// Below this width a card drops the class name and the teacher (the tooltip keeps them).
constexpr double COMPACT_WIDTH = 120;
constexpr int MIN_HOURS = 6;

// Background and accent of a class's cards, the same colour for the same code every time.
struct CardColors
{
    QString background;
    QString accent;
};
// A card stores an index into this table, taken modulo its length, so adding or removing an entry
// can change the colours of existing classes.
const CardColors CARD_COLORS[] = {
    {u"#DBEAFE"_s, u"#2563EB"_s}, {u"#DCFCE7"_s, u"#16A34A"_s}, {u"#FEF3C7"_s, u"#D97706"_s},
    {u"#EDE9FE"_s, u"#7C3AED"_s}, {u"#FCE7F3"_s, u"#DB2777"_s}, {u"#CCFBF1"_s, u"#0D9488"_s},
};

// Minutes since midnight: "08:30" gives 510. Text that does not parse counts as 0, so such a slot
// is treated as starting or ending at midnight.
int minutes_of(const QString &time)
{
    const QTime parsed = QTime::fromString(time, TIME_FORMAT);
    return parsed.isValid() ? parsed.hour() * 60 + parsed.minute() : 0;
}

// The full text of a card, one fact per line. Tooltips show it whole and _card_lines splits it at
// the line breaks, so the class must stay on the first line, which is painted bold.
QString slot_description(const ScheduleSlot &slot)
{
    QStringList lines{u"%1 · %2"_s.arg(slot.class_code, slot.class_name),
                      u"%1–%2"_s.arg(slot.start, slot.end)};
    lines << u"GV: %1"_s.arg(slot.teacher_name.isEmpty() ? u"Chưa phân công"_s : slot.teacher_name);
    // A room already named "Phòng ..." in any letter case is kept as it is, while "A1" becomes
    // "Phòng A1". An empty room adds no line.
    if (slot.room.startsWith(u"Phòng"_s, Qt::CaseInsensitive))
        lines << slot.room;
    else if (!slot.room.isEmpty())
        lines << u"Phòng %1"_s.arg(slot.room);
    return lines.join(u'\n');
}

} // namespace

WeekGrid::WeekGrid(QWidget *parent)
    : QWidget(parent)
    , header_(new QWidget(this))
{
    setObjectName(u"weekGrid"_s);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change when hovering over a card.
    setMouseTracking(true);
    // Owned here until the page lays it out above the scrolling area.
    header_->setObjectName(u"weekHeader"_s);
    header_->setFixedHeight(HEADER_HEIGHT);
    header_->setAttribute(Qt::WA_StyledBackground);
    header_->setStyleSheet(u"#weekHeader { background: %1; }"_s.arg(CONTENT_BG));
    for (int weekday = 1; weekday <= 7; ++weekday) {
        auto *header = new QLabel(header_);
        header->setObjectName(u"dayHeader"_s);
        header->setAlignment(Qt::AlignCenter);
        day_headers_.append(header);
    }
    const QDate today = clock::today();
    // Gives the headers their text and days before the page sets a week of its own.
    set_week(today.addDays(1 - today.dayOfWeek()), today);
}

// Leaves the cards alone: their columns come from each slot's weekday, not from monday_, so a
// caller that changes week must also pass the new slots.
void WeekGrid::set_week(const QDate &monday, const QDate &today)
{
    monday_ = monday;
    today_ = today;
    for (int i = 0; i < day_headers_.size(); ++i) {
        const QDate day = monday_.addDays(i);
        const bool is_today = day == today_;
        QLabel *header = day_headers_[i];
        header->setProperty("today", is_today);
        header->setText(u"%1\n%2"_s.arg(weekday_name(i + 1),
                                        is_today ? u"Hôm nay, %1"_s.arg(day.toString(u"dd/MM"_s))
                                                 : day.toString(u"dd/MM"_s)));
        header->setStyleSheet(
            u"background: transparent; font-size: 13px; font-weight: %1; color: %2;"_s.arg(
                is_today ? u"700"_s : u"600"_s, is_today ? PRIMARY_COLOR : TEXT_PRIMARY));
    }
    update();
}

void WeekGrid::set_slots(const QList<ScheduleSlot> &slots)
{
    cards_.clear();
    // The hours of the slots shown, or the usual day when there are none.
    first_hour_ = slots.isEmpty() ? FIRST_HOUR : 23;
    last_hour_ = slots.isEmpty() ? LAST_HOUR : 1;
    for (const ScheduleSlot &slot : slots) {
        first_hour_ = std::min(first_hour_, minutes_of(slot.start) / 60);
        // The end is rounded up to a full hour: 19:15 is 1155 minutes, and (1155 + 59) / 60 gives
        // 20, while 19:00 stays 19.
        last_hour_ = std::max(last_hour_, std::min(24, (minutes_of(slot.end) + 59) / 60));
    }
    // A short day still shows a few hours around it.
    last_hour_ = std::min(24, std::max(last_hour_, first_hour_ + MIN_HOURS));
    // When midnight stops the range from growing downwards, it grows upwards instead. Lessons from
    // 21:00 to 22:30 give 21 to 23, then 21 to 24, then 18 to 24. The range is thus at least
    // MIN_HOURS long, which also keeps _hour_height from dividing by zero.
    first_hour_ = std::max(0, std::min(first_hour_, last_hour_ - MIN_HOURS));
    // Each card holds its own copy of the slot. The lane and the rectangle are placeholders until
    // _assign_lanes and _place_cards fill them in. The colour depends on the class code alone, so
    // two classes may share one.
    for (const ScheduleSlot &slot : slots)
        cards_.append({.slot = slot,
                       .description = slot_description(slot),
                       .colors = int(qHash(slot.class_code) % std::size(CARD_COLORS)),
                       .lane = 0,
                       .lanes = 1,
                       .rect = {}});
    _assign_lanes();
    // An empty day still counts as one lane and keeps its column. The weekday is used as an index
    // below and must be 1 to 7.
    std::fill(std::begin(day_lanes_), std::end(day_lanes_), 1);
    for (const Card &card : cards_)
        day_lanes_[card.slot.weekday - 1] = std::max(day_lanes_[card.slot.weekday - 1], card.lanes);
    // The minimum size depends on the hours and lanes just computed, so the layout has to ask for
    // it again. The cards are placed here as well, because no resize event comes if the size stays
    // the same.
    updateGeometry();
    _place_cards();
    update();
}

QList<WeekGrid::CardView> WeekGrid::cards() const
{
    QList<CardView> shown;
    for (const Card &card : cards_)
        shown.append({card.slot, card.description, _card_lines(card), card.rect});
    return shown;
}

void WeekGrid::set_header_offset(int offset)
{
    header_offset_ = offset;
    _place_cards();
}

// The pointer leads into cards_ and is good only until set_slots rebuilds the list.
const WeekGrid::Card *WeekGrid::_card_at(const QPoint &pos) const
{
    for (const Card &card : cards_)
        if (card.rect.contains(pos))
            return &card;
    return nullptr;
}

void WeekGrid::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(_card_at(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void WeekGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        if (const Card *card = _card_at(event->position().toPoint())) {
            // Copied because a receiver of the signal may call set_slots, which would destroy the
            // card while its slot is still in use.
            const ScheduleSlot slot = card->slot;
            Q_EMIT card_clicked(slot);
            return;
        }
    QWidget::mouseReleaseEvent(event);
}

bool WeekGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (const Card &card : cards_)
            if (card.rect.contains(help->pos())) {
                // Passing the card's rectangle makes Qt hide the tooltip once the cursor leaves
                // the card.
                QToolTip::showText(help->globalPos(), card.description, this, card.rect);
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// Gives each card a lane within its day and the number of lanes it shares. With 08:00–10:00,
// 09:00–11:00 and 10:00–12:00, the first takes lane 0, the second lane 1, and the third reuses
// lane 0, free again at 10:00. All three form one cluster through the second, so each gets half
// the width.
void WeekGrid::_assign_lanes()
{
    for (int weekday = 1; weekday <= 7; ++weekday) {
        // These pointers stay good because cards_ is not resized while lanes are assigned.
        QList<Card *> day;
        for (Card &card : cards_)
            if (card.slot.weekday == weekday)
                day.append(&card);
        // The sweep below relies on this order: it compares a card only with the latest end so
        // far, not with cards still to come.
        std::sort(day.begin(), day.end(), [](const Card *a, const Card *b) {
            return minutes_of(a->slot.start) < minutes_of(b->slot.start);
        });
        // Cards that overlap one another, directly or through others, share the width.
        QList<Card *> cluster;
        QList<int> lane_ends;
        int cluster_end = -1;
        // The number of lanes is known only once the cluster is complete, so it is written back to
        // the cards here.
        const auto close_cluster = [&] {
            for (Card *card : cluster)
                card->lanes = static_cast<int>(lane_ends.size());
            cluster.clear();
            lane_ends.clear();
        };
        for (Card *card : day) {
            const int start = minutes_of(card->slot.start);
            // A slot whose end is missing or not after its start still takes up one minute, so it
            // holds a lane.
            const int end = std::max(minutes_of(card->slot.end), start + 1);
            // A lesson starting exactly when the others end does not overlap them, so back-to-back
            // lessons each keep the full width.
            if (start >= cluster_end)
                close_cluster();
            const auto free_lane =
                std::find_if(lane_ends.begin(), lane_ends.end(),
                             [start](int lane_end) { return lane_end <= start; });
            if (free_lane == lane_ends.end()) {
                card->lane = static_cast<int>(lane_ends.size());
                lane_ends.append(end);
            } else {
                card->lane = static_cast<int>(free_lane - lane_ends.begin());
                *free_lane = end;
            }
            cluster.append(card);
            cluster_end = std::max(cluster_end, end);
        }
        // The last cluster has no later card to close it.
        close_cluster();
    }
}

double WeekGrid::_hour_height() const
{
    // The hours fill the height the grid is given, never closer than HOUR_HEIGHT.
    return std::max<double>(HOUR_HEIGHT, double(height() - 1) / (last_hour_ - first_hour_));
}

// Pixels below the top of the grid: with a first hour of 7 and 56 pixels per hour, 09:30 gives
// (570 - 420) * 56 / 60 = 140.
int WeekGrid::_y_of(const QString &time) const
{
    return int((minutes_of(time) - first_hour_ * 60) * _hour_height() / 60);
}

int WeekGrid::_total_lanes() const
{
    return std::accumulate(std::begin(day_lanes_), std::end(day_lanes_), 0);
}

// Sums the lanes of the days before this one. At a width of 856 with 8 lanes, a lane is 100
// pixels; if the first two days have 1 and 2 lanes, day 2 starts at 56 + 300 = 356.
double WeekGrid::_column_x(int day) const
{
    // Each day as wide as the most classes it has at once.
    const double lane = double(width() - GUTTER_WIDTH) / _total_lanes();
    return GUTTER_WIDTH + lane * std::accumulate(day_lanes_, day_lanes_ + day, 0);
}

void WeekGrid::_place_cards()
{
    header_->setMinimumWidth(width());
    for (int i = 0; i < day_headers_.size(); ++i)
        day_headers_[i]->setGeometry(int(_column_x(i)) - header_offset_, 0,
                                     int(_column_x(i + 1) - _column_x(i)), HEADER_HEIGHT);
    for (Card &card : cards_) {
        const double left = _column_x(card.slot.weekday - 1);
        const double day_width = _column_x(card.slot.weekday) - left;
        // Three pixels are kept free on each side of the day. A day 206 pixels wide with two lanes
        // has lanes of 100 and cards 98 wide.
        const double lane_width = (day_width - 6) / card.lanes;
        const int x = int(left + 3 + card.lane * lane_width);
        const int top = _y_of(card.slot.start) + 1;
        // Keeps a very short lesson at least 18 pixels tall, even if that runs past its end time.
        const int bottom = std::max(_y_of(card.slot.end) - 1, top + 18);
        card.rect = QRect(x, top, int(lane_width) - 2, bottom - top);
    }
}

QStringList WeekGrid::_card_lines(const Card &card)
{
    // A narrow card (several classes at once) leaves out the time, which its place shows, and
    // the captions, so that the class, its teacher and its room keep the room they need.
    if (card.rect.width() >= COMPACT_WIDTH)
        return card.description.split(u'\n');
    QStringList lines{card.slot.class_code, card.slot.class_name,
                      card.slot.teacher_name.isEmpty() ? u"Chưa phân công"_s
                                                       : card.slot.teacher_name};
    if (!card.slot.room.isEmpty())
        lines << card.slot.room;
    return lines;
}

void WeekGrid::_paint_card(QPainter &painter, const Card &card) const
{
    const CardColors &colors = CARD_COLORS[card.colors];
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colors.background));
    painter.drawRoundedRect(card.rect, 6, 6);
    painter.fillRect(QRect(card.rect.left(), card.rect.top() + 1, 3, card.rect.height() - 2),
                     QColor(colors.accent));

    const QStringList lines = _card_lines(card);
    const QRect text_area = card.rect.adjusted(7, 3, -3, -2);
    painter.save();
    // The last line may start inside the card and end below it, so the text is clipped; restore()
    // then lifts the clip for the next card.
    painter.setClipRect(text_area);
    QFont font = painter.font();
    font.setPixelSize(11);
    int y = text_area.top();
    for (qsizetype i = 0; i < lines.size() && y < text_area.bottom(); ++i) {
        font.setBold(i == 0);
        painter.setFont(font);
        painter.setPen(QColor(i == 0 ? colors.accent : TEXT_PRIMARY));
        const QFontMetrics metrics(font);
        // drawText takes the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPoint(text_area.left(), y + metrics.ascent()),
                         metrics.elidedText(lines[i], Qt::ElideRight, text_area.width()));
        y += metrics.height();
    }
    painter.restore();
}

QSize WeekGrid::sizeHint() const
{
    return minimumSizeHint();
}

QSize WeekGrid::minimumSizeHint() const
{
    // Seven lanes need 672 pixels, so 700 wins; from eight lanes (768) on, the lanes decide. The
    // extra pixel in height leaves room for the closing hour line.
    return {GUTTER_WIDTH + std::max(7 * 100, _total_lanes() * MIN_LANE_WIDTH),
            (last_hour_ - first_hour_) * HOUR_HEIGHT + 1};
}

void WeekGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place_cards();
}

// Paints from back to front: background, today's tint, lines, hour labels, then the cards, which
// cover the lines beneath them.
void WeekGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double hour_height = _hour_height();
    const int bottom = int((last_hour_ - first_hour_) * hour_height);
    painter.fillRect(rect(), QColor(CARD_BG));
    // The offset is today's column, 3 for a Thursday; outside 0 to 6 today is not in this week and
    // nothing is tinted.
    if (const qint64 offset = monday_.daysTo(today_); offset >= 0 && offset < 7)
        painter.fillRect(QRectF(_column_x(int(offset)), 0,
                                _column_x(int(offset) + 1) - _column_x(int(offset)), bottom),
                         QColor(TODAY_TINT));

    painter.setPen(QColor(BORDER_COLOR));
    // Includes last_hour_ to draw the closing line, whereas the labels below stop one hour earlier
    // because each names the hour that starts there.
    for (int hour = first_hour_; hour <= last_hour_; ++hour) {
        const int y = int((hour - first_hour_) * hour_height);
        painter.drawLine(GUTTER_WIDTH, y, width(), y);
    }
    for (int day = 0; day <= 7; ++day) {
        const int x = int(_column_x(day));
        painter.drawLine(x, 0, x, bottom);
    }

    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(TEXT_SECONDARY));
    for (int hour = first_hour_; hour < last_hour_; ++hour) {
        const int y = int((hour - first_hour_) * hour_height);
        painter.drawText(QRect(0, y + 2, GUTTER_WIDTH - 8, 16), Qt::AlignRight | Qt::AlignTop,
                         u"%1:00"_s.arg(hour, 2, 10, QChar(u'0')));
    }
    // Turned on only now, for the rounded corners of the cards, so the straight grid lines stay
    // sharp.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Card &card : cards_)
        _paint_card(painter, card);
}

} // namespace vantora
