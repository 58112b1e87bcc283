#include "widgets/header.h"

#include "services/auth_service.h"
#include "utils/constants.h"
#include "widgets/elided_label.h"
#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// A button, so that a click or the keyboard opens the password change, sized like a frame by
// the row of labels it holds (a button would go by its own text, which it has none of).
class UserBox : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
};

QPushButton *make_user_box(const AuthService &auth, QWidget *parent)
{
    auto *box = new UserBox(parent);
    box->setObjectName(u"headerUserBox"_s);
    // Qt leaves corners square when the radius exceeds half the height: 40 in all makes the pill.
    // The height goes into the rule, which would otherwise take the global buttons' minimum.
    box->setStyleSheet(u"#headerUserBox { background-color: #F8FAFC; border: 1px solid #E2E8F0;"
                       " border-radius: 20px; padding: 0px 4px; min-height: 38px; }"
                       " #headerUserBox:hover { background-color: #F1F5F9;"
                       " border-color: #CBD5E1; }"_s);
    box->setToolTip(u"Đổi mật khẩu"_s);
    box->setCursor(Qt::PointingHandCursor);
    // Unlike a button's usual policy, it may shrink below its text, which then elides.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 4, 12, 4);

    auto *avatar = new QLabel(u"👤"_s, box);
    avatar->setStyleSheet(u"font-size: 16px; background: transparent;"_s);
    const std::optional<UserRole> role = auth.get_role();
    const QString name = auth.current_user()->text(u"full_name"_s);
    // A long name gives way before the search field and the logout button do.
    auto *user = new ElidedLabel(name + u" · "_s + (role ? role_label(*role) : QString()), box);
    user->setObjectName(u"headerUser"_s);
    user->setStyleSheet(
        u"color: %1; font-size: 12px; background: transparent;"_s.arg(TEXT_SECONDARY));
    row->addWidget(avatar);
    row->addWidget(user);
    return box;
}

} // namespace

Header::Header(const AuthService &auth, QWidget *parent)
    : QFrame(parent)
    , title_(new QLabel(u"Tổng quan"_s, this))
    , search_(new QLineEdit(this))
{
    setObjectName(u"headerBar"_s);
    setFixedHeight(64);

    title_->setObjectName(u"headerTitle"_s);
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(
        u"font-size: 18px; font-weight: 700; color: %1; background: transparent;"_s.arg(
            TEXT_PRIMARY));

    search_->setObjectName(u"headerSearch"_s);
    search_->setPlaceholderText(u"Tìm kiếm học sinh, giáo viên, lớp..."_s);
    search_->setFixedWidth(320);
    search_->setMinimumHeight(38);
    connect(search_, &QLineEdit::returnPressed, this, &Header::_on_search);

    auto *logout = new QPushButton(u"Đăng xuất"_s, this);
    logout->setObjectName(u"logoutButton"_s);
    style_button(logout, u"outline"_s);
    logout->setFixedWidth(110);
    logout->setMinimumHeight(38);
    connect(logout, &QPushButton::clicked, this, &Header::logout_requested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(16);
    layout->addWidget(title_);
    layout->addStretch();
    layout->addWidget(search_);
    // Centred at its own height rather than stretched over the whole bar.
    if (auth.is_logged_in()) {
        QPushButton *user_box = make_user_box(auth, this);
        connect(user_box, &QPushButton::clicked, this, &Header::change_password_requested);
        layout->addWidget(user_box, 0, Qt::AlignVCenter);
    }
    layout->addWidget(logout);
}

void Header::set_title(const QString &title)
{
    title_->setText(title);
}

QString Header::title() const
{
    return title_->text();
}

void Header::_on_search()
{
    const QString keyword = search_->text().trimmed();
    if (!keyword.isEmpty())
        Q_EMIT search_requested(keyword);
}

} // namespace vantora
