/*
 * Draws the sign-in screen, a brand panel beside a centred form, and passes the typed account to
 * the auth service. The constructor builds both panels, and the right one also creates the two
 * input fields that the other methods use. The button and the Enter key lead to the same handler,
 * which emits login_success or shows the service's message. What follows a successful login is
 * left to whoever receives the signal.
 */
#include "views/login/login_view.h"

#include "config/settings.h"
#include "services/auth_service.h"
#include "utils/guarded.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Labels sit on coloured panels and cards, so each declares a transparent background.
QLabel *styled_label(const QString &text, const QString &style)
{
    auto *label = new QLabel(text);
    // The background rule is appended to the given style, so that style must end with a semicolon,
    // as in "color: white;".
    label->setStyleSheet(style + u" background: transparent;"_s);
    return label;
}

QLabel *caption_label(const QString &text)
{
    return styled_label(text, u"font-weight: 600; color: %1;"_s.arg(TEXT_PRIMARY));
}

// Puts the caption above its field. The group has no parent yet: the caller must add it to a
// layout, which then takes it over and gives the widgets their parent.
QVBoxLayout *field_group(QLabel *caption, QLineEdit *field)
{
    auto *group = new QVBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(LoginView::FIELD_SPACING);
    field->setMinimumHeight(42);
    group->addWidget(caption);
    group->addWidget(field);
    return group;
}

} // namespace

LoginView::LoginView(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , auth_(auth)
{
    setObjectName(u"loginRoot"_s);
    // A plain QWidget subclass paints the background from a style sheet only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // 42 and 58 are stretch factors, not pixels: at a width of 1000 the panels get about 420 and
    // 580, as long as their minimum sizes allow it.
    root->addWidget(_build_left_panel(), 42);
    root->addWidget(_build_right_panel(), 58);
}

QWidget *LoginView::_build_left_panel()
{
    auto *panel = new QFrame;
    panel->setObjectName(u"loginLeftPanel"_s);

    auto *brand = new QVBoxLayout;
    brand->setSpacing(10);
    brand->setAlignment(Qt::AlignLeft);
    brand->addWidget(styled_label(u"📚"_s, u"font-size: 52px; color: white;"_s));
    brand->addWidget(styled_label(APP_NAME, u"font-size: 34px; font-weight: 800; color: white;"_s));
    brand->addWidget(
        styled_label(u"Quản lý cơ sở dạy học"_s, u"font-size: 16px; color: #E0E7FF;"_s));
    brand->addWidget(styled_label(u"Chuyên nghiệp · Dễ sử dụng · Hiệu quả"_s,
                                  u"font-size: 14px; color: #BFDBFE;"_s));

    auto *version =
        styled_label(u"Phiên bản %1"_s.arg(APP_VERSION), u"font-size: 12px; color: #93C5FD;"_s);
    version->setAlignment(Qt::AlignLeft);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(56, 40, 56, 32);
    layout->setSpacing(0);
    // Equal stretches above and below the brand centre it in the space over the version label,
    // which they push to the bottom edge.
    layout->addStretch(1);
    layout->addLayout(brand);
    layout->addStretch(1);
    layout->addWidget(version);
    return panel;
}

QWidget *LoginView::_build_right_panel()
{
    auto *panel = new QFrame;
    panel->setObjectName(u"loginRightPanel"_s);

    auto *card = new QFrame;
    card->setObjectName(u"loginCard"_s);
    // The form keeps its width when the window grows; the spare room goes to the margins around
    // the card.
    card->setFixedWidth(FORM_WIDTH);

    auto *heading = styled_label(
        u"Đăng nhập"_s, u"font-size: 26px; font-weight: 700; color: %1;"_s.arg(TEXT_PRIMARY));
    auto *subheading =
        styled_label(u"Nhập tài khoản để truy cập hệ thống"_s,
                     u"font-size: 14px; color: %1; margin-top: 4px;"_s.arg(TEXT_SECONDARY));
    // A label with a box model otherwise indents its text by half an "x".
    subheading->setIndent(0);

    // Both inputs are created here, so clear_fields(), set_focus() and _on_login() depend on this
    // panel having been built.
    username_input_ = new QLineEdit;
    username_input_->setObjectName(u"usernameInput"_s);
    username_input_->setPlaceholderText(u"Nhập tên đăng nhập"_s);
    password_input_ = new QLineEdit;
    password_input_->setObjectName(u"passwordInput"_s);
    password_input_->setPlaceholderText(u"Nhập mật khẩu"_s);
    // Hides the typed characters on screen only; text() still returns the real password.
    password_input_->setEchoMode(QLineEdit::Password);

    auto *login_button = new QPushButton(u"Đăng nhập"_s);
    login_button->setObjectName(u"loginButton"_s);
    login_button->setMinimumHeight(44);
    login_button->setCursor(Qt::PointingHandCursor);

    auto *footer = styled_label(u"© %1"_s.arg(APP_TITLE),
                                u"font-size: 12px; color: %1;"_s.arg(TEXT_SECONDARY));
    footer->setAlignment(Qt::AlignCenter);

    // Spacing is zero so that the gaps come only from the explicit addSpacing() calls and from the
    // groups' own spacing.
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(heading);
    form->addWidget(subheading);
    form->addSpacing(28);
    form->addLayout(field_group(caption_label(u"Tên đăng nhập"_s), username_input_));
    form->addSpacing(GROUP_SPACING);
    form->addLayout(field_group(caption_label(u"Mật khẩu"_s), password_input_));
    form->addSpacing(28);
    form->addWidget(login_button);
    form->addSpacing(16);
    form->addWidget(footer);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->setSpacing(0);
    // The stretches centre the card vertically and the alignment flag centres it horizontally.
    layout->addStretch(1);
    layout->addWidget(card, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // Enter submits from either field, even from the user name while the password is still blank;
    // the service then decides on the attempt.
    connect(login_button, &QPushButton::clicked, this, guarded(this, &LoginView::_on_login));
    connect(username_input_, &QLineEdit::returnPressed, this, guarded(this, &LoginView::_on_login));
    connect(password_input_, &QLineEdit::returnPressed, this, guarded(this, &LoginView::_on_login));
    return panel;
}

// Not called within this class: after a login the fields keep their text until the owner of the
// view clears them.
void LoginView::clear_fields()
{
    username_input_->clear();
    password_input_->clear();
}

// Puts the cursor in the user name, the first field to fill in.
void LoginView::set_focus()
{
    username_input_->setFocus();
}

void LoginView::_on_login()
{
    // Only the user name is trimmed: blanks in a password are part of it.
    const Result result = auth_.login(username_input_->text().trimmed(), password_input_->text());
    // The signal is emitted with nothing done after it, so a receiver may switch to another screen
    // straight away.
    if (result.ok) {
        Q_EMIT login_success();
        return;
    }
    // The fields are left as typed, so the user can correct a mistake without entering both again.
    show_warning(this, u"Đăng nhập thất bại"_s, result.message);
}

} // namespace vantora
