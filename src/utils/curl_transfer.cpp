/*
 * Wraps one libcurl easy handle for sending mail or making HTTP requests. The setters store
 * options on the handle, along with the lists and MIME parts it points to; perform then runs the
 * transfer and turns libcurl's result, its error text and the HTTP status into one Failure value.
 * Setters must come before perform, which is also where the MIME tree and the progress callback
 * are attached. The handle holds pointers into this object, so the object must stay in place while
 * the handle lives.
 */
#include "utils/curl_transfer.h"

#include <curl/curl.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// curl_global_init must run once before other libcurl use; call_once makes transfers constructed
// at the same time on several threads wait for it.
void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The error text is read only for CURLE_SEND_ERROR, where the code alone cannot tell a refused
// recipient from a lost connection. Codes not listed become Failure::other.
CurlTransfer::Failure failure_of(CURLcode code, const QString &error)
{
    using F = CurlTransfer::Failure;
    switch (code) {
    case CURLE_OK:
        return F::none;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return F::cannot_connect;
    case CURLE_OPERATION_TIMEDOUT:
        return F::timed_out;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return F::login_denied;
    case CURLE_USE_SSL_FAILED:
        return F::starttls_refused;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return F::tls;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
        return F::dropped;
    case CURLE_SEND_ERROR:
        // libcurl reports a refused RCPT TO as a send error ("RCPT failed: 550").
        return error.contains(u"RCPT"_s) ? F::recipient_refused : F::dropped;
    case CURLE_HTTP_RETURNED_ERROR:
        return F::refused;
    default:
        return F::other;
    }
}

} // namespace

CurlTransfer::CurlTransfer()
{
    global_init();
    handle_ = curl_easy_init();
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error_buffer_);
    // Keeps libcurl from using signals for timeouts, which is unsuited to a program with several
    // threads.
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "smtp,smtps,https,http");
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    // The unary plus turns the lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs. Returning any count other than the bytes received would make libcurl
    // abort the transfer.
    curl_easy_setopt(
        handle_, CURLOPT_WRITEFUNCTION,
        +[](char *data, size_t size, size_t count, void *self) -> size_t {
            static_cast<CurlTransfer *>(self)->response_body_.append(data, qsizetype(size * count));
            return size * count;
        });
}

// The handle goes first because it still refers to the MIME tree and the lists; each free function
// accepts null for those never built.
CurlTransfer::~CurlTransfer()
{
    curl_easy_cleanup(handle_);
    curl_mime_free(mime_);
    curl_slist_free_all(headers_);
    curl_slist_free_all(recipients_);
}

void CurlTransfer::set_url(const QString &url)
{
    // Kept as a member because perform looks at its scheme to decide whether an HTTP status
    // applies.
    url_ = url.toUtf8();
    curl_easy_setopt(handle_, CURLOPT_URL, url_.constData());
}

void CurlTransfer::set_ca_file(const QString &path)
{
    ca_file_ = path.toLocal8Bit();
    curl_easy_setopt(handle_, CURLOPT_CAINFO, ca_file_.constData());
}

void CurlTransfer::set_timeout_ms(long connect_ms, long total_ms)
{
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, total_ms);
}

void CurlTransfer::set_login(const QString &user, const QString &password)
{
    user_ = user.toUtf8();
    password_ = password.toUtf8();
    curl_easy_setopt(handle_, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(handle_, CURLOPT_PASSWORD, password_.constData());
}

void CurlTransfer::set_require_tls()
{
    // With CURLUSESSL_ALL, a server that cannot switch to TLS ends the transfer with
    // CURLE_USE_SSL_FAILED, reported as starttls_refused, instead of continuing in plain text.
    curl_easy_setopt(handle_, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
}

void CurlTransfer::set_mail_from(const QString &address)
{
    mail_from_ = u"<%1>"_s.arg(address).toUtf8();
    curl_easy_setopt(handle_, CURLOPT_MAIL_FROM, mail_from_.constData());
}

// Replaces the earlier recipients, unlike add_header, which adds to what is there. libcurl keeps
// the list pointer rather than a copy, so the new head must be set on the handle before another
// perform.
void CurlTransfer::set_mail_recipients(const QStringList &addresses)
{
    curl_slist_free_all(recipients_);
    recipients_ = nullptr;
    for (const QString &address : addresses)
        recipients_ = curl_slist_append(recipients_, u"<%1>"_s.arg(address).toUtf8().constData());
    curl_easy_setopt(handle_, CURLOPT_MAIL_RCPT, recipients_);
}

void CurlTransfer::add_header(const QString &line)
{
    headers_ = curl_slist_append(headers_, line.toUtf8().constData());
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
}

void CurlTransfer::add_text_part(const QString &text, const QString &content_type)
{
    if (!mime_)
        mime_ = curl_mime_init(handle_);
    curl_mimepart *part = curl_mime_addpart(mime_);
    // curl_mime_data copies the bytes, so this local buffer may end with the function. Parts are
    // sent in the order they were added.
    const QByteArray data = text.toUtf8();
    curl_mime_data(part, data.constData(), size_t(data.size()));
    curl_mime_type(part, content_type.toUtf8().constData());
    curl_mime_encoder(part, "quoted-printable");
}

void CurlTransfer::add_attachment(const QByteArray &data, const QString &file_name,
                                  const QString &type)
{
    if (!mime_)
        mime_ = curl_mime_init(handle_);
    curl_mimepart *part = curl_mime_addpart(mime_);
    curl_mime_data(part, data.constData(), size_t(data.size()));
    curl_mime_type(part, type.toUtf8().constData());
    curl_mime_filename(part, file_name.toUtf8().constData());
    curl_mime_encoder(part, "base64");
}

void CurlTransfer::set_post_body(const QByteArray &body)
{
    // CURLOPT_POSTFIELDS does not copy, so the member keeps the bytes alive until the transfer
    // ends. The explicit size lets a body contain zero bytes.
    post_body_ = body;
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, post_body_.constData());
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, long(post_body_.size()));
    // An HTTP error status is a failure, with the body kept for the log.
    curl_easy_setopt(handle_, CURLOPT_FAILONERROR, 0L);
}

void CurlTransfer::set_progress(std::function<bool()> keep_going)
{
    keep_going_ = std::move(keep_going);
}

bool CurlTransfer::perform()
{
    if (mime_)
        curl_easy_setopt(handle_, CURLOPT_MIMEPOST, mime_);
    if (keep_going_) {
        curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(
            handle_, CURLOPT_XFERINFOFUNCTION,
            +[](void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                return static_cast<CurlTransfer *>(self)->keep_going_() ? 0 : 1;
            });
    }
    // Cleared so that text from an earlier run cannot pass for this one's; if libcurl leaves it
    // empty, curl_easy_strerror supplies the text.
    error_buffer_[0] = '\0';
    response_body_.clear();
    const CURLcode code = curl_easy_perform(handle_);
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &response_code_);
    error_text_ = QString::fromUtf8(error_buffer_[0] ? error_buffer_ : curl_easy_strerror(code));
    failure_ = failure_of(code, error_text_);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        failure_ = Failure::other;
    // An HTTP answer outside 2xx is the server refusing the request.
    if (failure_ == Failure::none && url_.startsWith("http") &&
        (response_code_ < 200 || response_code_ >= 300))
        failure_ = Failure::refused;
    return failure_ == Failure::none;
}

} // namespace vantora
