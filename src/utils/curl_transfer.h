#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

typedef void CURL;
struct curl_slist;
struct curl_mime;

namespace vantora {

// One libcurl transfer (RAII over the easy handle and everything set on it), so that the SMTP and
// HTTPS senders never touch the C API. What the server answered and why a transfer failed are
// kept for the caller to turn into its own message.
class CurlTransfer
{
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    enum class Failure {
        none,
        cannot_connect, // refused, unreachable or not resolved
        timed_out,
        login_denied,
        tls, // the secure channel could not be set up or the certificate was refused
        starttls_refused,
        recipient_refused,
        dropped, // the server closed the connection or answered nothing mid-transfer
        refused, // the server answered with an error to the request itself
        other,
    };

    void set_url(const QString &url);
    // Certificates are always verified; a CA file replaces the system's bundle (tests' own CA).
    void set_ca_file(const QString &path);
    void set_timeout_ms(long connect_ms, long total_ms);
    void set_login(const QString &user, const QString &password);
    void set_require_tls();
    void set_mail_from(const QString &address);
    void set_mail_recipients(const QStringList &addresses);
    void add_header(const QString &line);
    // A MIME part tree of this transfer (see add_text_part / add_attachment).
    void add_text_part(const QString &text, const QString &content_type);
    void add_attachment(const QByteArray &data, const QString &file_name, const QString &type);
    void set_post_body(const QByteArray &body);
    // Called now and then while the transfer runs; returning false aborts it.
    void set_progress(std::function<bool()> keep_going);

    // Runs the transfer; true when the server accepted it.
    bool perform();
    Failure failure() const { return failure_; }
    // libcurl's own description of the failure, for the log.
    const QString &error_text() const { return error_text_; }
    long response_code() const { return response_code_; }
    const QByteArray &response_body() const { return response_body_; }

private:
    CURL *handle_ = nullptr;
    curl_slist *headers_ = nullptr;
    curl_slist *recipients_ = nullptr;
    curl_mime *mime_ = nullptr;
    QByteArray url_, ca_file_, user_, password_, mail_from_, post_body_;
    std::function<bool()> keep_going_;
    Failure failure_ = Failure::none;
    QString error_text_;
    long response_code_ = 0;
    QByteArray response_body_;
    char error_buffer_[256] = {};
};

} // namespace vantora
