/*
 * Turns one overview document from DashboardService into stat cards and charts, below a greeting
 * and beside an admissions panel that loads its own data. The constructor builds the page once,
 * with the money note, quick actions and charts hidden; refresh() then reads the signed-in user,
 * fetches the overview and hands it to _show_cards() and _show_charts(). Cards are deleted and
 * rebuilt on each refresh, while the charts are kept and shown or hidden. Amounts pass through
 * whole_number_text(), _fmt_money() and group_digits() to become text.
 */
#include "views/dashboard/dashboard_view.h"

#include "services/auth_service.h"
#include "views/dashboard/admissions_today_panel.h"
#include "widgets/bar_chart.h"
#include "widgets/stat_card.h"
#include "widgets/styles.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// One possible card. key names the field of the overview that supplies its number, and money both
// formats that number as đồng and hides the card from actors who may not see money.
struct CardDefinition
{
    QString title;
    QString key;
    QString icon;
    QString color;
    bool money;
};

const QList<CardDefinition> SUPER_ADMIN_CARDS = {
    {u"Tổng trung tâm"_s, u"total_centers"_s, u"🏫"_s, u"#2563EB"_s, false},
    {u"Đang hoạt động"_s, u"active_centers"_s, u"✅"_s, u"#16A34A"_s, false},
    {u"Đã khóa"_s, u"locked_centers"_s, u"🔒"_s, u"#DC2626"_s, false},
};

const QList<CardDefinition> CENTER_CARDS = {
    {u"Học sinh"_s, u"total_students"_s, u"👨\u200D🎓"_s, u"#2563EB"_s, false},
    {u"Giáo viên"_s, u"total_teachers"_s, u"👨\u200D🏫"_s, u"#7C3AED"_s, false},
    {u"Lớp học"_s, u"total_classes"_s, u"📚"_s, u"#0891B2"_s, false},
    {u"Lớp hoạt động"_s, u"active_classes"_s, u"✅"_s, u"#16A34A"_s, false},
    {u"HP đã thu (tháng)"_s, u"tuition_collected"_s, u"💰"_s, u"#16A34A"_s, true},
    {u"HP còn thu"_s, u"tuition_pending"_s, u"⏳"_s, u"#D97706"_s, true},
    {u"Doanh thu tháng"_s, u"revenue_month"_s, u"📈"_s, u"#2563EB"_s, true},
    {u"Chi phí tháng"_s, u"expense_month"_s, u"📉"_s, u"#DC2626"_s, true},
    {u"Lợi nhuận"_s, u"profit"_s, u"💵"_s, u"#059669"_s, true},
    {u"Thu nhập GV"_s, u"teacher_income"_s, u"💵"_s, u"#7C3AED"_s, true},
    {u"HS mới"_s, u"new_students"_s, u"🆕"_s, u"#0891B2"_s, false},
    {u"HS nghỉ"_s, u"left_students"_s, u"📤"_s, u"#DC2626"_s, false},
    {u"Bài chưa chấm"_s, u"unmarked_assignments"_s, u"📝"_s, u"#D97706"_s, false},
};

const QString SUPER_ADMIN_ROLE = u"SUPER_ADMIN"_s;

// Digits without a sign, grouped by three from the right with ".".
QString group_digits(const QString &digits)
{
    QString grouped;
    const qsizetype length = digits.size();
    for (qsizetype i = 0; i < length; ++i) {
        // A separator goes in wherever the number of digits still to come is a multiple of three.
        // For "1234567" that is at i = 1 (6 left) and i = 4 (3 left), giving "1.234.567". A sign
        // would be counted as a digit: "-123456" would become "-.123.456".
        if (i > 0 && (length - i) % 3 == 0)
            grouped += u'.';
        grouped += digits[i];
    }
    return grouped;
}

// The whole part of the amount as an optional sign and decimal digits, or empty text.
QString whole_number_text(const store::Value &amount)
{
    switch (amount.type()) {
    case store::Value::Type::Int32:
    case store::Value::Type::Int64:
        return QString::number(amount.as_int64());
    case store::Value::Type::Double: {
        const double value = amount.as_double();
        // Infinity and NaN have no digits to group; the empty text makes _fmt_money() show "0 đ".
        if (!std::isfinite(value))
            return {};
        // Truncating first keeps 1999.9 at 1999, where formatting with no decimals would round it
        // to 2000. The 'f' format avoids an exponent for large amounts.
        return QString::number(std::trunc(value), 'f', 0);
    }
    case store::Value::Type::Text: {
        // The pattern must cover the whole text, so "12.5" and "1 000" are refused. Accepted
        // digits stay text and are not converted to an integer, so a long amount cannot overflow.
        // Static, so the pattern is built once.
        static const QRegularExpression WHOLE_NUMBER(
            QRegularExpression::anchoredPattern(u"[+-]?[0-9]+"_s));
        const QString text = amount.as_text().trimmed();
        return WHOLE_NUMBER.match(text).hasMatch() ? text : QString();
    }
    default:
        return {};
    }
}

} // namespace

DashboardView::DashboardView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QWidget *content = make_scrolled_content();

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(20);

    greeting_ = new QLabel(content);
    greeting_->setObjectName(u"greetingLabel"_s);
    // The name is the user's own text: never read as markup.
    greeting_->setTextFormat(Qt::PlainText);
    greeting_->setStyleSheet(
        u"font-size: 24px; font-weight: 700; color: %1; background: transparent;"_s.arg(
            TEXT_PRIMARY));
    layout->addWidget(greeting_);

    auto *subtitle = new QLabel(u"Tổng quan hoạt động hệ thống"_s, content);
    subtitle->setStyleSheet(
        u"color: %1; font-size: 14px; background: transparent;"_s.arg(TEXT_SECONDARY));
    layout->addWidget(subtitle);

    skipped_note_ = new QLabel(content);
    skipped_note_->setObjectName(u"skippedMoneyNote"_s);
    skipped_note_->setStyleSheet(u"color: %1; background: transparent;"_s.arg(DANGER_COLOR));
    skipped_note_->hide();
    layout->addWidget(skipped_note_);

    // Must come before the next line, since this call creates quick_actions_. Adding it to the
    // layout then moves the frame from this to content.
    _build_quick_actions();
    layout->addWidget(quick_actions_);

    card_grid_ = new QGridLayout();
    card_grid_->setSpacing(16);
    layout->addLayout(card_grid_);
    admissions_ = new AdmissionsTodayPanel(content);
    layout->addWidget(admissions_);

    // The placeholder starts visible and the three charts hidden, the state for an overview
    // without figures, until the first refresh().
    chart_placeholder_ = new QLabel(
        u"📊  Chưa có số liệu để vẽ biểu đồ. Biểu đồ học sinh mới theo tháng hiện ra khi trung tâm có học sinh."_s,
        content);
    chart_placeholder_->setObjectName(u"chartPlaceholder"_s);
    chart_placeholder_->setAlignment(Qt::AlignCenter);
    chart_placeholder_->setMinimumHeight(220);
    layout->addWidget(chart_placeholder_);
    money_chart_ = new BarChart(u"Doanh thu và chi phí theo tháng (đ)"_s, content);
    money_chart_->setObjectName(u"revenueExpenseChart"_s);
    money_chart_->hide();
    layout->addWidget(money_chart_);
    auto *charts = new QHBoxLayout;
    charts->setSpacing(20);
    new_students_chart_ = new BarChart(u"Học sinh mới theo tháng"_s, content);
    new_students_chart_->setObjectName(u"newStudentsChart"_s);
    new_students_chart_->hide();
    charts->addWidget(new_students_chart_);
    students_by_class_chart_ = new BarChart(u"Học sinh theo lớp"_s, content);
    students_by_class_chart_->setObjectName(u"studentsByClassChart"_s);
    students_by_class_chart_->hide();
    charts->addWidget(students_by_class_chart_);
    layout->addLayout(charts);

    layout->addStretch();
}

void DashboardView::_build_quick_actions()
{
    quick_actions_ = new QFrame(this);
    quick_actions_->setObjectName(u"quickActions"_s);
    quick_actions_->setStyleSheet(
        u"#quickActions { background-color: %1; border: 1px solid #E2E8F0; border-radius: 12px;"
        " padding: 8px; }"_s.arg(CARD_BG));

    auto *row = new QHBoxLayout(quick_actions_);
    row->setContentsMargins(16, 12, 16, 12);

    auto *label = new QLabel(u"Thao tác nhanh"_s, quick_actions_);
    label->setStyleSheet(
        u"font-weight: 600; color: %1; background: transparent;"_s.arg(TEXT_PRIMARY));
    row->addWidget(label);
    row->addStretch();

    auto *create = new QPushButton(u"➕  Tạo trung tâm mới"_s, quick_actions_);
    create->setObjectName(u"createCenterButton"_s);
    create->setMinimumHeight(40);
    create->setMinimumWidth(180);
    create->setCursor(Qt::PointingHandCursor);
    // The height is also in the sheet: the application sheet's min-height would replace it.
    create->setStyleSheet(u"QPushButton { background-color: %1; color: white; font-weight: 600;"
                          " border-radius: 8px; padding: 0px 20px; min-height: 40px; }"
                          "QPushButton:hover { background-color: #1D4ED8; }"_s.arg(PRIMARY_COLOR));
    connect(create, &QPushButton::clicked, this, &DashboardView::create_center_requested);
    row->addWidget(create);

    quick_actions_->hide();
}

void DashboardView::refresh()
{
    // With nobody signed in the page keeps whatever it last showed.
    const auto &user = auth_.current_user();
    if (!user)
        return;

    greeting_->setText(u"Xin chào, %1! 👋"_s.arg(user->text(u"full_name"_s)));

    const QString role = user->text(u"role"_s);
    const store::Document overview = dashboard_service_.get_overview(auth_.current_actor());

    const bool super_admin_overview = overview.get(u"is_super_admin"_s).as_bool();
    // Either condition is enough for the button, whereas the choice of cards follows the
    // overview's flag alone.
    quick_actions_->setVisible(super_admin_overview || role == SUPER_ADMIN_ROLE);
    _show_cards(overview);
    skipped_note_->setText(overview.text(u"skipped_money"_s));
    skipped_note_->setVisible(!skipped_note_->text().isEmpty());
    admissions_->refresh(auth_.current_actor());
    _show_charts(overview);
}

namespace {

struct SeriesValues
{
    QStringList labels;
    QList<std::int64_t> values;
    // True once a value differs from zero. A series of zeros counts as nothing to show, so {0, 0}
    // leaves it false and {0, 5} sets it.
    bool any = false;
};

SeriesValues series_values(const store::Document &series)
{
    SeriesValues read;
    read.labels = series.get(u"labels"_s).as_array().to_strings();
    for (const store::Value &value : series.get(u"values"_s).as_array()) {
        read.values << value.as_int64();
        read.any = read.any || read.values.last() != 0;
    }
    return read;
}

} // namespace

void DashboardView::_show_charts(const store::Document &overview)
{
    const SeriesValues students =
        series_values(overview.get(u"new_students_trend"_s).as_document());
    const SeriesValues revenue = series_values(overview.get(u"revenue_by_month"_s).as_document());
    const SeriesValues expense = series_values(overview.get(u"expense_by_month"_s).as_document());
    const SeriesValues by_class = series_values(overview.get(u"students_by_class"_s).as_document());
    // The two series share a chart, so one non-zero month in either is enough to show both.
    const bool money = revenue.any || expense.any;
    new_students_chart_->setVisible(students.any);
    money_chart_->setVisible(money);
    students_by_class_chart_->setVisible(by_class.any);
    chart_placeholder_->setVisible(!students.any && !money && !by_class.any);
    if (students.any)
        new_students_chart_->set_values(students.labels, students.values);
    // Month labels are taken from revenue alone, so the expense values must cover the same months
    // in the same order.
    if (money)
        money_chart_->set_series(revenue.labels, {{u"Doanh thu"_s, revenue.values, SUCCESS_COLOR},
                                                  {u"Chi phí"_s, expense.values, DANGER_COLOR}});
    if (by_class.any)
        students_by_class_chart_->set_values(by_class.labels, by_class.values);
}

void DashboardView::_show_cards(const store::Document &overview)
{
    // Taking an item out of a layout leaves its widget alive under its parent, so the widget and
    // the item are deleted separately. Without this the old cards would stay on the page along
    // with the new ones.
    while (QLayoutItem *item = card_grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    const bool super_admin_overview = overview.get(u"is_super_admin"_s).as_bool();
    // The center's money only for those who work with it.
    const bool sees_money = DashboardService::sees_money(auth_.current_actor());
    QList<CardDefinition> cards;
    for (const CardDefinition &card : super_admin_overview ? SUPER_ADMIN_CARDS : CENTER_CARDS)
        // Figures the actor may not see are not in the overview.
        if ((!card.money || sees_money) && overview.contains(card.key))
            cards << card;
    // Three or fewer cards fill a row of three; more go in rows of four. With 13 cards, index 12
    // lands in row 12 / 4 = 3, column 12 % 4 = 0.
    const int columns = cards.size() > 3 ? 4 : 3;
    for (int i = 0; i < cards.size(); ++i) {
        const CardDefinition &definition = cards[i];
        const store::Value value = overview.get(definition.key);
        const QString text =
            definition.money ? _fmt_money(value) : QString::number(value.as_int64());
        auto *card = new StatCard(definition.title, text, definition.icon, definition.color);
        // The card's inner stretch would otherwise pull it taller than its content.
        card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        card_grid_->addWidget(card, i / columns, i % columns);
    }
}

// Works on text, so a long amount stored as text keeps its digits. "-0012500" loses its sign, then
// its leading zeros, is grouped to "12.500" and gets the sign back: "-12.500 đ".
QString DashboardView::_fmt_money(const store::Value &amount)
{
    QString number = whole_number_text(amount);
    if (number.isEmpty())
        return u"0 đ"_s;

    const bool negative = number.startsWith(u'-');
    if (negative || number.startsWith(u'+'))
        number.remove(0, 1);
    qsizetype first = 0;
    // Stopping one short of the end keeps a last digit, so "000" becomes "0" and not empty text.
    while (first < number.size() - 1 && number[first] == u'0')
        ++first;
    number = number.mid(first);

    // Drops the minus of a text such as "-0", which would otherwise read "-0 đ".
    const bool zero = number == u"0"_s;
    return (negative && !zero ? u"-"_s : QString()) + group_digits(number) + u" đ"_s;
}

} // namespace vantora
