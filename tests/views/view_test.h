#pragma once

#include "services/auth_service.h"
#include "support/database_test.h"
#include "support/recording_presenter.h"
#include "support/recording_printer.h"
#include "support/scripted_chooser.h"
#include "support/test_accounts.h"
#include "utils/file_opener.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace vantora::testing {

// Records the paths handed to the desktop instead of opening them.
class RecordingOpener : public FileOpener
{
public:
    std::optional<QString> open(const QString &path) override
    {
        opened.append(path);
        return std::nullopt;
    }
    QList<QString> opened;
};

// A fresh database, an unconfigured data folder, recorded boxes and choosers, and helpers that
// store centers and accounts and sign one in.
class ViewTest : public DatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString add_center(const QString &name, const QString &code, bool locked = false);
    QString add_user(const QString &username, const QString &role, const QString &center_id = {},
                     const QStringList &permissions = {});
    // Stores an account and signs it in with auth_.
    QString sign_in(const QString &role, const QString &center_id = {},
                    const QStringList &permissions = {});
    // Sets up a data folder inside the test's temporary folder and returns its path.
    QString configure_data_folder();
    // A small file in the test's temporary folder; a .png name gives a real picture.
    QString write_file(const QString &name, qint64 size = 16);

    // The boxes shown so far as "title: text".
    QStringList box_texts();

    AuthService &auth() { return *auth_; }

    ScopedPresenter presenter_;
    ScopedChooser chooser_;
    ScopedPrinter printer_;
    RecordingOpener *opener_ = nullptr;
    QTemporaryDir files_dir_;

private:
    // Created in SetUp: repositories bind the database that the fixture has just chosen.
    std::optional<AuthService> auth_;
    std::unique_ptr<FileOpener> previous_opener_;
};

} // namespace vantora::testing
