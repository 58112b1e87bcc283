/*
 * Renders widgets off screen and compares pixels, palettes and sizes with the theme's colour
 * constants. The fixture applies the light theme to the whole application and the global sheet to
 * one window, and the tests hang their widgets in that window. Button tests go through the styling
 * helpers, which record a variant on the button and refresh its look. Others check the application
 * palette, the sheet's syntax and the font substitutions, which do not depend on a single widget.
 */
#include "widgets/styles.h"

#include "support/log_capture.h"
#include "support/printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Paints a widget under GLOBAL_STYLE and reads the colour at its centre.
class ThemeTest : public ::testing::Test
{
protected:
    // The palette belongs to the application and outlives a test, so it is set again before each
    // one; the test that installs a dark palette therefore cannot colour the next.
    void SetUp() override
    {
        apply_light_theme(*qApp);
        window_.setStyleSheet(GLOBAL_STYLE);
        window_.resize(300, 200);
    }

    QColor centre_colour(QWidget *widget)
    {
        // These widgets are never shown, so the style sheet has to be applied explicitly before
        // rendering.
        widget->ensurePolished();
        const QImage image = widget->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    // The button has no caption, so the pixel at its centre, (40, 20), is background and not part
    // of a letter.
    QPushButton *make_button()
    {
        auto *button = new QPushButton(&window_);
        button->setFixedSize(80, 40);
        return button;
    }

    QWidget window_;
};

struct VariantCase
{
    const char *variant; // nullptr: never given a variant
    const char *background;
};

class ButtonVariantTest : public ThemeTest, public ::testing::WithParamInterface<VariantCase>
{
};

TEST_P(ButtonVariantTest, PaintsTheVariantBackground)
{
    // Without a variant the button is left as the sheet draws it, which tests the default look
    // apart from style_button().
    QPushButton *button = make_button();
    if (GetParam().variant)
        style_button(button, QString::fromLatin1(GetParam().variant));
    EXPECT_EQ(centre_colour(button).name(QColor::HexRgb).toUpper(),
              QString::fromLatin1(GetParam().background));
}

// No variant, "primary" and an unknown name share one colour: a name the sheet has no rule for
// falls back to the default button.
INSTANTIATE_TEST_SUITE_P(
    Variants, ButtonVariantTest,
    ::testing::Values(VariantCase{nullptr, "#2563EB"}, VariantCase{"primary", "#2563EB"},
                      VariantCase{"unknown", "#2563EB"}, VariantCase{"secondary", "#64748B"},
                      VariantCase{"danger", "#DC2626"}, VariantCase{"outline", "#FFFFFF"}));

// The arrows of combo, spin and date boxes sit on the box's own white with a grey chevron, not
// in a square dark frame over the rounded border.
TEST_F(ThemeTest, ArrowButtonsOfInputBoxesHaveNoDarkFrame)
{
    auto *combo = new QComboBox(&window_);
    combo->addItem(u"Giáo viên"_s);
    const std::pair<const char *, QWidget *> boxes[] = {{"combo box", combo},
                                                        {"spin box", new QSpinBox(&window_)},
                                                        {"date", new QDateEdit(&window_)}};
    for (const auto &[name, box] : boxes) {
        box->setFixedSize(240, 42);
        box->ensurePolished();
        const QImage image = box->grab().toImage();
        int darkest = 255;
        // For a box 240 by 42 this scans x from 208 to 236 and y from 3 to 38: the arrow area
        // without the outer 3 pixels, where the border is. The darkest pixel decides, so even a
        // thin dark line is caught.
        for (int x = image.width() - 32; x < image.width() - 3; ++x)
            for (int y = 3; y < image.height() - 3; ++y)
                darkest = std::min(darkest, image.pixelColor(x, y).lightness());
        // The chevron's grey has a lightness of about 119, and 8 less is allowed for blending at
        // its edges. A frame darker than about 111 fails.
        EXPECT_GE(darkest, QColor(u"#64748B"_s).lightness() - 8) << name;
    }
}

TEST_F(ThemeTest, DisabledButtonIsGrey)
{
    QPushButton *button = make_button();
    button->setEnabled(false);
    EXPECT_EQ(centre_colour(button), QColor(u"#CBD5E1"_s));
}

TEST_F(ThemeTest, ChangingTheVariantRepaintsAtOnce)
{
    QPushButton *button = make_button();
    style_button(button, u"secondary"_s);
    // This check also renders the button, so the next style_button() call has to restyle one that
    // already carries a finished look.
    ASSERT_EQ(centre_colour(button), QColor(SECONDARY_COLOR));
    style_button(button, u"outline"_s);
    EXPECT_EQ(centre_colour(button), QColor(CARD_BG));
    EXPECT_EQ(button->property("class").toString(), u"outline"_s);
}

TEST_F(ThemeTest, RepolishPicksUpAChangedProperty)
{
    // Rendering first matters: Qt does not evaluate property selectors again when a property
    // changes, so the new class shows only after repolish_widget().
    QPushButton *button = make_button();
    ASSERT_EQ(centre_colour(button), QColor(PRIMARY_COLOR));
    button->setProperty("class", u"danger"_s);
    repolish_widget(button);
    EXPECT_EQ(centre_colour(button), QColor(DANGER_COLOR));
}

TEST_F(ThemeTest, DialogButtonsHaveTheirMinimumSizes)
{
    struct Case
    {
        // Wrapped in lambdas because a function pointer would lose the default width. The rows
        // without a width expect the defaults, 140 for primary and 100 for outline.
        std::function<void(QPushButton *)> style;
        int width;
    };
    const Case cases[] = {
        {[](QPushButton *b) { style_primary_button(b); }, 140},
        {[](QPushButton *b) { style_primary_button(b, 200); }, 200},
        {[](QPushButton *b) { style_outline_button(b); }, 100},
        {[](QPushButton *b) { style_outline_button(b, 120); }, 120},
    };
    for (const Case &c : cases) {
        QPushButton button;
        c.style(&button);
        EXPECT_EQ(button.minimumWidth(), c.width);
        EXPECT_EQ(button.minimumHeight(), 42);
        EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST_F(ThemeTest, DialogButtonLooksDoNotDependOnTheApplicationSheet)
{
    // This parent is outside window_ and has no sheet, so the colours can come only from what the
    // helpers set on the buttons themselves.
    QWidget bare;
    auto *primary = new QPushButton(&bare);
    auto *outline = new QPushButton(&bare);
    primary->setFixedSize(160, 42);
    outline->setFixedSize(160, 42);
    style_primary_button(primary);
    style_outline_button(outline);
    EXPECT_EQ(centre_colour(primary), QColor(PRIMARY_COLOR));
    EXPECT_EQ(centre_colour(outline), QColor(CARD_BG));
}

TEST_F(ThemeTest, LightPaletteOverridesADarkSystemPalette)
{
    QPalette dark(QColor(u"#202020"_s), QColor(u"#303030"_s));
    // Set apart from the two base colours so that the last check can tell whether roles the theme
    // does not name are reset as well.
    dark.setColor(QPalette::ToolTipBase, Qt::black);
    QApplication::setPalette(dark);
    apply_light_theme(*qApp);

    EXPECT_EQ(QApplication::style()->name().toLower(), u"fusion"_s);
    const QPalette palette = QApplication::palette();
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
    for (const auto &[role, colour] : roles) {
        // Each role is checked in all three groups, since a palette can hold a different colour
        // for inactive or disabled widgets.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(palette.color(group, role), QColor(colour)) << role << " " << group;
    }
    // The tooltip colour must come from the Fusion style's own palette, which shows that the black
    // set above did not survive.
    EXPECT_EQ(palette.color(QPalette::ToolTipBase),
              QApplication::style()->standardPalette().color(QPalette::ToolTipBase));
}

TEST_F(ThemeTest, InputsAndTablesKeepTheLightColours)
{
    auto *edit = new QLineEdit(&window_);
    edit->setPlaceholderText(u"Tìm kiếm"_s);
    auto *table = new QTableWidget(3, 2, &window_);
    table->setFixedSize(200, 120);
    edit->ensurePolished();
    EXPECT_EQ(edit->palette().color(QPalette::PlaceholderText), QColor(TEXT_MUTED));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(INPUT_BG));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(TEXT_PRIMARY));
    // The viewport is the part of a table that paints the cells; with no items in it, its centre
    // shows the bare background.
    EXPECT_EQ(centre_colour(table->viewport()), QColor(CARD_BG));
}

TEST_F(ThemeTest, GlobalStyleParsesWithoutWarnings)
{
    EXPECT_FALSE(GLOBAL_STYLE.contains(u'@'));
    // The capture starts before the sheet is set, because Qt reports a sheet it cannot parse as a
    // log message when it applies it to widgets. One widget of several kinds is created so that
    // their rules are used too.
    testing::LogCapture log;
    QWidget window;
    window.setStyleSheet(GLOBAL_STYLE);
    new QLineEdit(&window);
    new QPushButton(&window);
    new QTableWidget(2, 2, &window);
    window.ensurePolished();
    window.grab();
    EXPECT_TRUE(log.records().isEmpty());
}

TEST(PlatformFonts, WindowsFamiliesResolveToVietnameseAndColourEmojiFonts)
{
    install_platform_fonts();
    for (const QString &family : {u"Segoe UI"_s, u"Microsoft YaHei UI"_s}) {
        // Qt stores substitutes in lower case, hence the spelling here, while QFontInfo below
        // reports the real family name. That second check needs Noto Sans to be installed where
        // the test runs.
        EXPECT_EQ(QFont::substitutes(family).join(u','), u"noto sans,noto color emoji"_s);
        EXPECT_EQ(QFontInfo(QFont(family)).family(), u"Noto Sans"_s);
    }
}

} // namespace
} // namespace vantora
