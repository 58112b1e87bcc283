#include "app/startup.h"
#include "config/settings.h"
#include "support/database_test.h"
#include "support/log_capture.h"
#include "support/recording_presenter.h"
#include "support/tls_server.h"
#include "support/ui_script.h"
#include "utils/app_config.h"
#include "utils/runtime.h"
#include "views/login/login_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using testing::TlsServer;
using Endpoint = TlsServer::Endpoint;

const QString PASSWORD = u"Hidden-Pass"_s;

// The same connection string with an account and its password.
QString with_credentials(QString uri)
{
    return uri.replace(u"mongodb://"_s, u"mongodb://vantora:%1@"_s.arg(PASSWORD));
}

// The start-up sequence against the TLS terminator, from the database check to the login
// screen, with SSL_CERT_FILE unset unless a test sets it. No log line of any run, and no box,
// may hold the connection's password.
class TlsStartupTest : public testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Setup already done, so the login cycle goes straight to the login screen.
        AppConfig::mark_setup_completed();
        if (qEnvironmentVariableIsSet("SSL_CERT_FILE"))
            saved_cert_file_ = qgetenv("SSL_CERT_FILE");
        qunsetenv("SSL_CERT_FILE");
        log_.emplace();
    }

    void TearDown() override
    {
        for (const auto &record : log_->records())
            EXPECT_FALSE(record.message.contains(PASSWORD)) << record.message.toStdString();
        for (const auto &box : boxes_->boxes)
            EXPECT_FALSE(box.text.contains(PASSWORD)) << box.text.toStdString();
        log_.reset();
        if (saved_cert_file_)
            qputenv("SSL_CERT_FILE", *saved_cert_file_);
        else
            qunsetenv("SSL_CERT_FILE");
        DatabaseTest::TearDown();
    }

    const TlsServer &tls() const { return TlsServer::get(); }
    QString uri(Endpoint endpoint, const QString &options = {}) const
    {
        return tls().uri(endpoint, database_name_, options);
    }
    QString ca_option() const { return u"tlsCAFile="_s + tls().ca_file(); }

    int start(const QString &connection_string)
    {
        Settings s = settings();
        s.mongodb_uri = connection_string;
        set_settings(s);
        return run_startup(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    }

    void expect_login_reached(const QString &connection_string)
    {
        testing::UiScript script;
        script.on<LoginView>([](LoginView &login) { login.close(); });
        EXPECT_EQ(start(connection_string), 0);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(boxes_->boxes.isEmpty());
    }

    // What the connection's own modules logged.
    QStringList connection_log() const
    {
        QStringList out;
        for (const QString &category : {u"config.database"_s, u"store.client"_s, u"store.driver"_s})
            out += log_->lines(category);
        return out;
    }

    testing::ScopedPresenter boxes_;
    std::optional<testing::LogCapture> log_;
    std::optional<QByteArray> saved_cert_file_;
};

TEST_F(TlsStartupTest, CaFileInTheConnectionStringReachesTheLoginScreenQuietly)
{
    // It wins over the bundle of the environment.
    qputenv("SSL_CERT_FILE", QFile::encodeName(tls().stranger_ca_file()));
    expect_login_reached(uri(Endpoint::trusted, ca_option()));
    EXPECT_TRUE(connection_log().isEmpty()) << connection_log().join(u'\n').toStdString();
}

// Which CA bundle verifies the server when the connection string names none. Only bundles
// that trust the server are listed: each refusal waits the full server-selection time-out.
struct BundleCase
{
    const char *name;
    bool ship_run_ca;   // certs/cacert.pem beside the executable: the run's CA, else a stranger's
    bool preset_run_ca; // SSL_CERT_FILE already set, to the run's CA
};

class ShippedBundleTest : public TlsStartupTest, public ::testing::WithParamInterface<BundleCase>
{
};

TEST_P(ShippedBundleTest, VerifiesTheServerUnlessSslCertFileIsAlreadySet)
{
    const BundleCase &c = GetParam();
    QTemporaryDir exe_dir;
    ASSERT_TRUE(exe_dir.isValid());
    ASSERT_TRUE(QDir(exe_dir.path()).mkdir(u"certs"_s));
    const QString shipped = QDir(exe_dir.path()).filePath(u"certs/cacert.pem"_s);
    ASSERT_TRUE(QFile::copy(c.ship_run_ca ? tls().ca_file() : tls().stranger_ca_file(), shipped));
    if (c.preset_run_ca)
        qputenv("SSL_CERT_FILE", QFile::encodeName(tls().ca_file()));

    runtime::prepare_environment(exe_dir.path());
    EXPECT_EQ(QFile::decodeName(qgetenv("SSL_CERT_FILE")),
              c.preset_run_ca ? tls().ca_file() : shipped);
    expect_login_reached(uri(Endpoint::trusted));
}

INSTANTIATE_TEST_SUITE_P(Bundles, ShippedBundleTest,
                         ::testing::Values(BundleCase{"ShippedBundleUsedWhenUnset", true, false},
                                           BundleCase{"PresetVariableKeptOverTheShippedBundle",
                                                      false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Servers the client must not trust, even though the run's CA is given: the connection message,
// exit status 1, and the driver's reason in the log.
struct RefusalCase
{
    const char *name;
    Endpoint endpoint;
    const char *reason;
};

class TlsRefusalTest : public TlsStartupTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// Each case waits the full 10-second server-selection time-out.
TEST_P(TlsRefusalTest, IsAConnectionFailure)
{
    const RefusalCase &c = GetParam();
    EXPECT_EQ(start(with_credentials(uri(c.endpoint, ca_option()))), 1);
    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes_->boxes[0].title, u"Lỗi kết nối"_s);
    EXPECT_EQ(boxes_->boxes[0].text,
              u"Không thể kết nối cơ sở dữ liệu. Vui lòng kiểm tra kết nối Internet."_s);
    const QStringList lines = log_->lines(u"config.database"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"ERROR MongoDB connection failed: "_s))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1StringView(c.reason))) << lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, TlsRefusalTest,
                         ::testing::Values(RefusalCase{"UntrustedCertificate", Endpoint::untrusted,
                                                       "unable to get local issuer certificate"},
                                           RefusalCase{"HostNameNotInCertificate",
                                                       Endpoint::wrong_name, "hostname mismatch"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The user's explicit choice to skip a check is honoured, with a warning naming it.
struct UncheckedCase
{
    const char *name;
    Endpoint endpoint;
    const char *options; // {ca} stands for the run's CA file
    const char *named;
};

class UncheckedTlsTest : public TlsStartupTest, public ::testing::WithParamInterface<UncheckedCase>
{
};

TEST_P(UncheckedTlsTest, ConnectsWithAWarning)
{
    const UncheckedCase &c = GetParam();
    expect_login_reached(
        uri(c.endpoint, QString::fromLatin1(c.options).replace(u"{ca}"_s, tls().ca_file())));
    const QStringList lines = log_->lines(u"store.client"_s);
    ASSERT_EQ(lines.size(), 1) << connection_log().join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"WARNING TLS verification"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1StringView(c.named))) << lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Options, UncheckedTlsTest,
    ::testing::Values(
        UncheckedCase{"AllowInvalidCertificates", Endpoint::untrusted,
                      "tlsAllowInvalidCertificates=true", "tlsAllowInvalidCertificates"},
        UncheckedCase{"LegacySslName", Endpoint::untrusted, "sslAllowInvalidCertificates=true",
                      "tlsAllowInvalidCertificates"},
        UncheckedCase{"Insecure", Endpoint::untrusted, "tlsInsecure=true", "tlsInsecure"},
        UncheckedCase{"AllowInvalidHostnames", Endpoint::wrong_name,
                      "tlsCAFile={ca}&tlsAllowInvalidHostnames=true", "tlsAllowInvalidHostnames"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vantora
