/*
 * Builds the application's style sheet from a template with named tokens and sets up the palette,
 * fonts and button looks that go with it. GLOBAL_STYLE is filled in once during static
 * initialisation, while apply_light_theme works on the running application: fonts first, then the
 * Fusion style, then the palette. The palette repeats the sheet's main colours for whatever is
 * drawn from palette roles. Single widgets are styled either through the "class" property, which
 * selects rules of the global sheet, or through a sheet of their own, which overrides it.
 */
#include "widgets/styles.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <utility>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Written with the constants' names so the sheet and the constants cannot drift apart.
const QString GLOBAL_STYLE_TEMPLATE = uR"(
* { font-family: "Segoe UI", "Microsoft YaHei UI", sans-serif; font-size: 13px; }
QWidget { color: @TEXT_PRIMARY@; background-color: @CONTENT_BG@; }
QMainWindow, #mainWindow, #loginRoot { background-color: @BG_COLOR@; }
#contentArea, QStackedWidget, #pageContainer { background-color: @CONTENT_BG@; }
QScrollArea { border: none; background-color: @CONTENT_BG@; }
QScrollArea > #qt_scrollarea_viewport > QWidget { background-color: @CONTENT_BG@; }
QScrollBar:vertical { width: 8px; background: @CONTENT_BG@; margin: 4px 0px 4px 0px; }
QScrollBar::handle:vertical { background: #CBD5E1; border-radius: 4px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #94A3B8; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QPushButton {
    background-color: @PRIMARY_COLOR@; color: #FFFFFF; border: none; border-radius: 8px;
    padding: 9px 18px; font-weight: 600; min-height: 20px;
}
QPushButton:hover { background-color: @PRIMARY_DARK@; }
QPushButton:pressed { background-color: #1E40AF; }
QPushButton:disabled { background-color: #CBD5E1; color: #64748B; }
QPushButton[class="secondary"] { background-color: @SECONDARY_COLOR@; color: #FFFFFF; }
QPushButton[class="secondary"]:hover { background-color: #475569; }
QPushButton[class="danger"] { background-color: @DANGER_COLOR@; color: #FFFFFF; }
QPushButton[class="danger"]:hover { background-color: #B91C1C; }
QPushButton[class="outline"] {
    background-color: @CARD_BG@; color: @PRIMARY_COLOR@; border: 1px solid @BORDER_COLOR@;
}
QPushButton[class="outline"]:hover {
    background-color: @PRIMARY_LIGHT@; border-color: @PRIMARY_COLOR@;
}
vantora--ActionCell QPushButton { padding: 5px 12px; min-height: 18px; }
QLineEdit, QTextEdit, QComboBox, QSpinBox, QDateEdit {
    border: 1px solid @BORDER_COLOR@; border-radius: 8px; padding: 10px 12px;
    background-color: @INPUT_BG@; color: @TEXT_PRIMARY@;
    selection-background-color: @PRIMARY_LIGHT@;
}
QLineEdit:focus, QTextEdit:focus, QComboBox:focus { border: 1px solid @PRIMARY_COLOR@; }
QComboBox, QDateEdit { padding-right: 32px; }
QComboBox::drop-down, QDateEdit::drop-down {
    subcontrol-origin: padding; subcontrol-position: center right; width: 28px;
    border: none; background: transparent;
}
QComboBox::down-arrow, QSpinBox::down-arrow, QDateEdit::down-arrow {
    image: url(:/vantora/chevron-down.png); width: 14px; height: 14px;
}
QPushButton::menu-indicator {
    image: url(:/vantora/chevron-down.png); width: 12px; height: 12px;
    subcontrol-origin: border; subcontrol-position: center right; right: 10px;
}
QSpinBox::up-arrow, QDateEdit::up-arrow {
    image: url(:/vantora/chevron-up.png); width: 14px; height: 14px;
}
QSpinBox::up-button, QDateEdit::up-button {
    subcontrol-origin: border; subcontrol-position: top right; width: 28px;
    border: none; background: transparent; margin-top: 4px;
}
QSpinBox::down-button, QDateEdit::down-button {
    subcontrol-origin: border; subcontrol-position: bottom right; width: 28px;
    border: none; background: transparent; margin-bottom: 4px;
}
QComboBox QAbstractItemView {
    border: 1px solid @BORDER_COLOR@; background-color: @CARD_BG@;
    selection-background-color: @PRIMARY_LIGHT@; selection-color: @TEXT_PRIMARY@;
}
@PLACEHOLDER_RULE@
QTableWidget {
    border: 1px solid @BORDER_COLOR@; border-radius: 10px; background-color: @CARD_BG@;
    gridline-color: @BORDER_COLOR@; selection-background-color: @PRIMARY_LIGHT@;
    selection-color: @TEXT_PRIMARY@; alternate-background-color: #F8FAFC;
}
QTableWidget::item { padding: @TABLE_ITEM_PADDING@px; }
QHeaderView::section {
    background-color: #F8FAFC; color: @TEXT_PRIMARY@; padding: 10px 8px; border: none;
    border-bottom: 1px solid @BORDER_COLOR@; font-weight: 600;
}
QGroupBox {
    font-weight: 600; color: @TEXT_PRIMARY@; border: 1px solid @BORDER_COLOR@; border-radius: 10px;
    margin-top: 14px; padding: 18px 12px 12px 12px; background-color: @CARD_BG@;
}
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0px 8px; color: @TEXT_PRIMARY@; }
QLabel[class="title"] {
    font-size: 22px; font-weight: 700; color: @TEXT_PRIMARY@; background: transparent;
}
QLabel[class="subtitle"] { font-size: 14px; color: @TEXT_SECONDARY@; background: transparent; }
#loginLeftPanel { background-color: @PRIMARY_COLOR@; }
#loginRightPanel, #loginCard { background-color: @CARD_BG@; }
#headerBar { background-color: @CARD_BG@; border-bottom: 1px solid @BORDER_COLOR@; }
#sidebarRoot { background-color: @SIDEBAR_BG@; }
#chartPlaceholder {
    background-color: @CARD_BG@; border: 1px dashed @BORDER_COLOR@; border-radius: 12px;
    color: @TEXT_SECONDARY@; padding: 48px;
}
)"_s;

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// The rule contains a token itself, so build_global_style must insert it before it replaces the
// colours.
const QString PLACEHOLDER_RULE = u"QLineEdit { placeholder-text-color: @TEXT_MUTED@; }"_s;
#else
// Qt 6.4 has no style-sheet property for placeholder text and derives it from the text colour
// of rule 17; this filter restores the muted colour whenever a style sheet resets the palette.
const QString PLACEHOLDER_RULE;

// Watches the whole application instead of single fields, so line edits created later are covered
// without registering them.
class PlaceholderColourFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::PaletteChange)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const QColor muted(TEXT_MUTED);
        // setPalette sends another PaletteChange to the same field and so re-enters this filter.
        // The comparison ends that: on the second pass the colour is already muted and nothing is
        // set. Without it the two would call each other endlessly.
        if (edit && edit->palette().color(QPalette::PlaceholderText) != muted) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::PlaceholderText, muted);
            edit->setPalette(palette);
        }
        // False lets the event go on to the widget, which still has to react to its new palette.
        return false;
    }
};

// Adds the filter at most once per application, so the theme can be applied repeatedly. The
// application is the filter's parent and deletes it.
void install_placeholder_colour(QApplication &app)
{
    const QString name = u"placeholderColourFilter"_s;
    // The search goes by object name because the filter class has no Q_OBJECT macro and therefore
    // no type of its own for findChild to match.
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new PlaceholderColourFilter(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}
#endif

// Replaces each token in the template with its value, for example "@BG_COLOR@" with "#F1F5F9". A
// colour newly used in the template needs an entry in this table; without one its token stays in
// the sheet as plain text and the declaration is invalid. SUCCESS_COLOR and WARNING_COLOR have no
// entry because the template does not use them.
QString build_global_style()
{
    const std::pair<QString, const QString &> colours[] = {
        {u"PRIMARY_COLOR"_s, PRIMARY_COLOR},
        {u"PRIMARY_DARK"_s, PRIMARY_DARK},
        {u"PRIMARY_LIGHT"_s, PRIMARY_LIGHT},
        {u"SECONDARY_COLOR"_s, SECONDARY_COLOR},
        {u"DANGER_COLOR"_s, DANGER_COLOR},
        {u"BG_COLOR"_s, BG_COLOR},
        {u"CONTENT_BG"_s, CONTENT_BG},
        {u"SIDEBAR_BG"_s, SIDEBAR_BG},
        {u"CARD_BG"_s, CARD_BG},
        {u"TEXT_PRIMARY"_s, TEXT_PRIMARY},
        {u"TEXT_SECONDARY"_s, TEXT_SECONDARY},
        {u"TEXT_MUTED"_s, TEXT_MUTED},
        {u"BORDER_COLOR"_s, BORDER_COLOR},
        {u"INPUT_BG"_s, INPUT_BG},
    };
    QString sheet = GLOBAL_STYLE_TEMPLATE.trimmed();
    // Must come before the colour loop: the inserted rule can bring in @TEXT_MUTED@, which that
    // loop then resolves.
    sheet.replace(u"@PLACEHOLDER_RULE@"_s, PLACEHOLDER_RULE);
    // The template supplies the unit, so 8 becomes "padding: 8px".
    sheet.replace(u"@TABLE_ITEM_PADDING@"_s, QString::number(TABLE_ITEM_PADDING));
    // The enclosing @ signs make each token match as a whole, so no name can replace part of a
    // longer one.
    for (const auto &[name, value] : colours)
        sheet.replace(u'@' + name + u'@', value);
    return sheet;
}

} // namespace

// Initialised after the template, the placeholder rule and the colour constants, which all precede
// it in this translation unit. Static initialisers in other source files have no such guarantee
// and must not read it.
const QString GLOBAL_STYLE = build_global_style();

void install_platform_fonts()
{
#ifndef Q_OS_WIN
    // Qt 6.4 otherwise falls back to a black-and-white symbol font for emoji.
    const QStringList replacements = {u"Noto Sans"_s, u"Noto Color Emoji"_s};
    // The order matters: Noto Sans is tried first for text, and the emoji font supplies the glyphs
    // it lacks.
    QFont::insertSubstitutions(u"Segoe UI"_s, replacements);
    QFont::insertSubstitutions(u"Microsoft YaHei UI"_s, replacements);
#endif
}

void apply_light_theme(QApplication &app)
{
    install_platform_fonts();
    // The style has to be set before standardPalette is read below, or the palette would come from
    // the platform's default style.
    QApplication::setStyle(u"Fusion"_s);
    // Start from Fusion's own light palette so no role inherits the system's dark colours.
    QPalette palette = app.style()->standardPalette();
    // These roles replace Fusion's values; roles not listed keep them. A change to a theme colour
    // reaches both this palette and the style sheet, as both use the same constants.
    const std::pair<QPalette::ColorRole, QString> roles[] = {
        {QPalette::Window, CONTENT_BG},
        {QPalette::WindowText, TEXT_PRIMARY},
        {QPalette::Base, INPUT_BG},
        {QPalette::AlternateBase, BG_COLOR},
        {QPalette::Text, TEXT_PRIMARY},
        {QPalette::Button, CARD_BG},
        {QPalette::ButtonText, TEXT_PRIMARY},
        {QPalette::Highlight, PRIMARY_COLOR},
        {QPalette::HighlightedText, u"#FFFFFF"_s},
        {QPalette::PlaceholderText, TEXT_MUTED},
    };
    // setColor without a colour group sets the role for the active, inactive and disabled states
    // alike.
    for (const auto &[role, colour] : roles)
        palette.setColor(role, QColor(colour));
    QApplication::setPalette(palette);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Line edits get their muted placeholder from the filter here, because a style sheet can reset
    // the palette role set above.
    install_placeholder_colour(app);
#endif
}

// The style sheet rules matched to a widget are remembered from its polish, so a changed property
// has no visible effect until the widget is unpolished and polished again. update only schedules
// the repaint. The widget must not be null.
void repolish_widget(QWidget *widget)
{
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

void style_button(QWidget *widget, const QString &variant)
{
    // The sheet's selectors such as [class="danger"] match this property. No rule names "primary",
    // so that variant keeps the plain QPushButton look.
    widget->setProperty("class", variant);
    // A widget not polished yet reads the property at its first polish; repolishing each new
    // button of a table row by hand cost a fifth of a large table's refresh.
    if (widget->testAttribute(Qt::WA_WState_Polished))
        repolish_widget(widget);
}

void style_dialog(QWidget *widget)
{
    // The global sheet gives every QWidget the CONTENT_BG background, so labels would show as
    // tinted boxes on the dialog's CARD_BG without the transparent rule. The sheet also applies to
    // labels nested deeper in the dialog.
    widget->setStyleSheet(
        u"QDialog { background-color: %1; }"
        " QLabel { background: transparent; color: %2; }"_s.arg(CARD_BG, TEXT_PRIMARY));
}

// Gives the button its own sheet, larger and bolder than the global QPushButton rule. A widget's
// own sheet wins over the application's however specific the selectors are, so hover and disabled
// colours are restated here; the global ones would lose to the plain background.
void style_primary_button(QPushButton *button, int min_width)
{
    button->setMinimumHeight(42);
    button->setMinimumWidth(min_width);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton { background-color: %1; color: #FFFFFF; font-weight: 700;"
        " font-size: 14px; border: none; border-radius: 8px; padding: 8px 20px; }"
        " QPushButton:hover { background-color: %2; }"
        " QPushButton:disabled { background-color: #CBD5E1; color: #64748B; }"_s.arg(PRIMARY_COLOR,
                                                                                     PRIMARY_DARK));
}

// The outlined counterpart of style_primary_button, with the same height and cursor so that both
// kinds line up in one row.
void style_outline_button(QPushButton *button, int min_width)
{
    button->setMinimumHeight(42);
    button->setMinimumWidth(min_width);
    button->setCursor(Qt::PointingHandCursor);
    // %2 occurs twice, so PRIMARY_COLOR serves as the text colour and as the border colour on
    // hover.
    button->setStyleSheet(u"QPushButton { background-color: %1; color: %2; font-weight: 600;"
                          " font-size: 14px; border: 1px solid %3; border-radius: 8px;"
                          " padding: 8px 16px; }"
                          " QPushButton:hover { background-color: %4; border-color: %2; }"_s.arg(
                              CARD_BG, PRIMARY_COLOR, BORDER_COLOR, PRIMARY_LIGHT));
}

} // namespace vantora
