#pragma once

#include "services/auth_service.h"
#include "store/document.h"
#include "support/database_test.h"
#include "support/recording_presenter.h"
#include "support/test_accounts.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <optional>

namespace vantora::testing {

// Acts on the next modal dialog once its event loop runs. The timer dies with the driver, so a
// dialog that was expected but never opened cannot leak into a later test.
class DialogDriver
{
public:
    template <class D> void on_next(std::function<void(D &)> act)
    {
        ran_ = false;
        timer_.setSingleShot(true);
        timer_.disconnect();
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no modal dialog is open";
                return;
            }
            QPointer<QDialog> guard = dialog;
            if (D *typed = qobject_cast<D *>(dialog)) {
                ran_ = true;
                act(*typed);
            } else {
                ADD_FAILURE() << "unexpected dialog " << dialog->metaObject()->className();
            }
            // Never leave a test waiting on a dialog that stayed open.
            if (guard && guard->isVisible())
                guard->reject();
        });
        timer_.start(0);
    }
    // Cancels whatever dialog opens next.
    void cancel_next()
    {
        on_next<QDialog>([](QDialog &dialog) { dialog.reject(); });
    }
    bool ran() const { return ran_; }

private:
    QTimer timer_;
    bool ran_ = false;
};

// A fresh database with accounts and centers stored directly, one of them signed in, and every
// message box recorded.
class AccountScreenTest : public DatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString add_center(const QString &name, const QString &code, bool locked = false) const;
    QString add_user(const QString &username, const QString &role, const QString &center_id = {},
                     const QString &full_name = {}, bool active = true) const;
    // Stores the account and signs it in.
    QString sign_in(const QString &username, const QString &role, const QString &center_id = {});
    std::optional<store::Document> stored_user(const QString &id) const;
    std::optional<store::Document> stored_center(const QString &id) const;

    // Every box shown so far as "title|text".
    QStringList boxes();

    static QStringList column_texts(const QTableWidget *table, int column);
    static QStringList header_texts(const QTableWidget *table);
    static QStringList button_texts(const QTableWidget *table, int row, int column);
    static QPushButton *button(const QTableWidget *table, int row, int column, const QString &text);
    static QPushButton *button(const QWidget *parent, const QString &text);

    std::optional<AuthService> auth_;
    ScopedPresenter presenter_;
    DialogDriver dialogs_;
};

} // namespace vantora::testing
