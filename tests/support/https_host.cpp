/*
 * Builds a throwaway certificate chain with GnuTLS, then answers HTTPS requests on a loopback port
 * from one background thread. The constructor prepares the certificates, credentials, listener and
 * wake pipe, and starts the thread last, so serve() finds them ready. serve() accepts a connection
 * and handle() takes it through handshake, request, handler and reply before the next accept. The
 * request log is shared with the test's thread under lock_. The destructor ends the loop through
 * the pipe.
 */
#include "support/https_host.hpp"

#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <ctime>
#include <stdexcept>

namespace kalv::test {

namespace {

// GnuTLS reports errors as negative codes, so zero and positive results pass; `what` names the
// failed step in the exception.
void check(int rc, const char* what) {
    if (rc < 0) throw std::runtime_error(std::string(what) + ": " + gnutls_strerror(rc));
}

std::string pem(gnutls_x509_crt_t crt) {
    gnutls_datum_t out{};
    check(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_PEM, &out), "export");
    // GnuTLS allocated the buffer: the text is copied out before it is freed, and the caller owns
    // just the string.
    std::string s(reinterpret_cast<char*>(out.data), out.size);
    gnutls_free(out.data);
    return s;
}

// The caller owns the returned key and releases it with gnutls_x509_privkey_deinit.
gnutls_x509_privkey_t new_key() {
    gnutls_x509_privkey_t key;
    check(gnutls_x509_privkey_init(&key), "key init");
    // For ECDSA the size argument carries the curve, wrapped by GNUTLS_CURVE_TO_BITS, instead of a
    // plain bit count.
    check(gnutls_x509_privkey_generate(key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
          "key generate");
    return key;
}

// Sets the fields both certificates need. It must run before signing, since the signature covers
// them. The two serials differ (1 and 2) because issuer and serial together identify a
// certificate.
void common(gnutls_x509_crt_t crt, gnutls_x509_privkey_t key, const char* cn, unsigned char serial) {
    const std::time_t now = std::time(nullptr);
    check(gnutls_x509_crt_set_version(crt, 3), "version");
    check(gnutls_x509_crt_set_serial(crt, &serial, 1), "serial");
    // Starting an hour back tolerates a clock that is a little behind; the certificate then lasts
    // a day from now.
    check(gnutls_x509_crt_set_activation_time(crt, now - 3600), "activation");
    check(gnutls_x509_crt_set_expiration_time(crt, now + 86400), "expiration");
    check(gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, cn, std::strlen(cn)), "dn");
    check(gnutls_x509_crt_set_key(crt, key), "set key");
    unsigned char id[64];
    // Goes in as the buffer's capacity and comes out as the id's real length, 20 bytes for SHA-1.
    size_t id_size = sizeof id;
    check(gnutls_x509_crt_get_key_id(crt, GNUTLS_KEYID_USE_SHA1, id, &id_size), "key id");
    check(gnutls_x509_crt_set_subject_key_id(crt, id, id_size), "subject key id");
}

}  // namespace

// The header just declares this type, so GnuTLS stays out of it. The unique_ptr needs the full
// type to delete it, which is why ~HttpsHost is defined below this point.
struct HttpsHost::Tls {
    gnutls_certificate_credentials_t credentials = nullptr;
    ~Tls() {
        if (credentials) gnutls_certificate_free_credentials(credentials);
    }
};

HttpsHost::HttpsHost(Handler handler) : handler_(std::move(handler)), tls_(std::make_unique<Tls>()) {
    gnutls_x509_privkey_t ca_key = new_key();
    gnutls_x509_privkey_t leaf_key = new_key();
    gnutls_x509_crt_t ca, leaf;
    check(gnutls_x509_crt_init(&ca), "crt init");
    check(gnutls_x509_crt_init(&leaf), "crt init");

    common(ca, ca_key, "Kalv test root", 1);
    // 1 marks a certificate authority; -1 sets no limit on the chain's length.
    check(gnutls_x509_crt_set_basic_constraints(ca, 1, -1), "ca constraints");
    check(gnutls_x509_crt_set_key_usage(ca, GNUTLS_KEY_KEY_CERT_SIGN | GNUTLS_KEY_CRL_SIGN), "ca usage");
    // The root is its own issuer. Signing comes after its last field is set, as a later change
    // would not be covered.
    check(gnutls_x509_crt_sign2(ca, ca, ca_key, GNUTLS_DIG_SHA256, 0), "ca sign");

    common(leaf, leaf_key, "localhost", 2);
    check(gnutls_x509_crt_set_basic_constraints(leaf, 0, -1), "leaf constraints");
    check(gnutls_x509_crt_set_key_usage(leaf, GNUTLS_KEY_DIGITAL_SIGNATURE), "leaf usage");
    check(gnutls_x509_crt_set_key_purpose_oid(leaf, GNUTLS_KP_TLS_WWW_SERVER, 0), "purpose");
    const unsigned char loopback[4] = {127, 0, 0, 1};
    // base() names the host by IP, and clients match that against an IP entry, given as four raw
    // bytes and not as text. Appending keeps this entry when the DNS name follows.
    check(gnutls_x509_crt_set_subject_alt_name(leaf, GNUTLS_SAN_IPADDRESS, loopback, 4, GNUTLS_FSAN_APPEND), "san");
    check(gnutls_x509_crt_set_subject_alt_name(leaf, GNUTLS_SAN_DNSNAME, "localhost", 9, GNUTLS_FSAN_APPEND), "san");
    unsigned char id[64];
    size_t id_size = sizeof id;
    // The root's subject key id becomes the leaf's authority key id, which lets a client find the
    // issuer; common() must have set it on the root first.
    check(gnutls_x509_crt_get_subject_key_id(ca, id, &id_size, nullptr), "ca key id");
    check(gnutls_x509_crt_set_authority_key_id(leaf, id, id_size), "authority key id");
    check(gnutls_x509_crt_sign2(leaf, ca, ca_key, GNUTLS_DIG_SHA256, 0), "leaf sign");

    ca_file_ = dir_ / "root.pem";
    write_file(ca_file_, pem(ca));
    check(gnutls_certificate_allocate_credentials(&tls_->credentials), "credentials");
    // The credentials keep their own copies, so the local certificates and keys can be released
    // right after.
    check(gnutls_certificate_set_x509_key(tls_->credentials, &leaf, 1, leaf_key), "server key");
    gnutls_x509_crt_deinit(ca);
    gnutls_x509_crt_deinit(leaf);
    gnutls_x509_privkey_deinit(ca_key);
    gnutls_x509_privkey_deinit(leaf_key);

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below reads back which one, for
    // base().
    addr.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0)
        throw std::runtime_error("bind");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    thread_ = std::thread([this] { serve(); });
}

HttpsHost::~HttpsHost() {
    // Any byte makes the pipe readable and wakes poll. The join also waits for a connection still
    // being handled, and the descriptors are closed only once the thread no longer uses them.
    char c = 1;
    (void)!::write(wake_[1], &c, 1);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string HttpsHost::base() const { return "https://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpsRequest> HttpsHost::requests() const {
    // Returns a copy made under the lock, so the caller can walk it while the thread goes on
    // logging.
    std::lock_guard guard(lock_);
    return requests_;
}

void HttpsHost::serve() {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Looked at before the listener, so a stop wins over a connection that is waiting at the
        // same moment.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void HttpsHost::handle(int fd) {
    // A stuck client must not hang the test: every socket wait is bounded.
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    gnutls_session_t session;
    // A client that gives up on the handshake (an untrusted certificate)
    // closes its end while we still write; that must be an error of this
    // session, not a SIGPIPE that ends the whole test program.
    if (gnutls_init(&session, GNUTLS_SERVER | GNUTLS_NO_SIGNAL) < 0) return;
    gnutls_set_default_priority(session);
    gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, tls_->credentials);
    gnutls_transport_set_int(session, fd);
    int rc;
    // Non-fatal codes, such as an interrupted call or a warning alert, mean the handshake can go
    // on.
    do rc = gnutls_handshake(session);
    while (rc < 0 && !gnutls_error_is_fatal(rc));
    if (rc < 0) {
        gnutls_deinit(session);
        return;
    }
    std::string head;
    char buf[4096];
    // Reads up to the blank line that ends the headers; a body is not waited for. The size limit
    // stops a client that never sends that line.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        ssize_t n = gnutls_record_recv(session, buf, sizeof buf);
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
    }
    HttpsRequest request;
    if (auto sp = head.find(' '); sp != std::string::npos) {
        auto sp2 = head.find(' ', sp + 1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4:
        // "/a".
        request.path = head.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
    }
    // `at` stands on the line break before the line being read, so the first pass already skips
    // the request line.
    for (std::size_t at = head.find("\r\n"); at != std::string::npos;) {
        std::size_t end = head.find("\r\n", at + 2);
        if (end == std::string::npos) break;
        std::string line = head.substr(at + 2, end - at - 2);
        // 12 is the length of the header name with its colon and space; an empty value is left
        // unset.
        if (line.size() > 12 && (line.compare(0, 12, "User-Agent: ") == 0 || line.compare(0, 12, "user-agent: ") == 0))
            request.user_agent = line.substr(12);
        at = end;
    }
    {
        // The guard's block ends before the handler runs, so a handler may call requests() without
        // a deadlock and finds its own request there.
        std::lock_guard guard(lock_);
        requests_.push_back(request);
    }
    HttpsReply reply = handler_(request);
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Length: " +
                      std::to_string(reply.content_length.value_or(reply.body.size())) + "\r\nConnection: close\r\n";
    for (const auto& h : reply.headers) out += h + "\r\n";
    out += "\r\n";
    out += reply.body;
    std::size_t sent = 0;
    while (sent < out.size()) {
        // One TLS record carries at most 16384 bytes, and a send may take fewer than offered, so
        // `sent` moves by what was really taken.
        ssize_t n = gnutls_record_send(session, out.data() + sent, std::min<std::size_t>(out.size() - sent, 16384));
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    // Tells the client that no more data comes, without waiting for its own closing message.
    gnutls_bye(session, GNUTLS_SHUT_WR);
    gnutls_deinit(session);
}

}  // namespace kalv::test
