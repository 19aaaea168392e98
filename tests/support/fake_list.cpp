// The fake list service: a listening socket on 127.0.0.1 with an ephemeral
// port, served by one thread; GnuTLS server sessions for the HTTPS case.
#include "support/fake_list.hpp"

#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <nettle/eddsa.h>
#include <nettle/sha2.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace kalv::test {

namespace {

// Stands in for the list service: one thread accepts connections one after another, reads a
// request, logs it, asks the handler for a reply and writes it back, over TLS if a certificate was
// given. Conn hides the difference between plain and TLS traffic from the parsing and rendering
// code. The log and the delayed replies share one mutex with the test's own thread. Separately,
// inspect_signed takes a logged request apart and checks its work and signature, so a test can
// judge what the client posted.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char* reason_of(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 402: return "Payment Required";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// Plain or TLS reads and writes on one accepted connection.
struct Conn {
    int fd = -1;
    gnutls_session_t session = nullptr;

    // Returns 0 when the peer has closed and -1 on an error. The TLS branch repeats calls that
    // were merely interrupted.
    ssize_t read(char* buffer, std::size_t size) {
        if (!session) return ::recv(fd, buffer, size, 0);
        ssize_t n;
        do n = gnutls_record_recv(session, buffer, size);
        while (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED);
        return n < 0 ? -1 : n;
    }
    // A send may take only part of the data, so the loop goes on from `done`. MSG_NOSIGNAL turns a
    // client that hung up into an error return; otherwise SIGPIPE could end the test process.
    bool write(const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            ssize_t n = session ? gnutls_record_send(session, data.data() + done, data.size() - done)
                                : ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (session && (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED)) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
};

// Waits for readable data up to a generous bound, so a client that never
// sends cannot hang the peer.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 10000) > 0;
}

// Gives nothing when the client closes, fails or stays silent for ten seconds; such a request is
// neither logged nor answered.
std::optional<FakeRequest> read_request(Conn& conn) {
    std::string data;
    char buffer[16384];
    std::size_t head_end;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        // GnuTLS may already hold decrypted bytes that poll cannot see on the socket. Waiting
        // while some are pending could stall until the timeout.
        if (!conn.session || gnutls_record_check_pending(conn.session) == 0)
            if (!readable(conn.fd)) return std::nullopt;
        ssize_t n = conn.read(buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    FakeRequest request;
    std::string head = data.substr(0, head_end);
    std::size_t line_end = head.find("\r\n");
    std::string first = head.substr(0, line_end);
    // The target lies between the first and the last space. In "GET /v1/report HTTP/1.1" these are
    // at 3 and 14, which gives 14 - 3 - 1 = 10 characters.
    std::size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    request.method = first.substr(0, sp1);
    request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    // `at` points to the line break before a header, hence the + 2. A head without headers has no
    // line break, and the loop does not run.
    for (std::size_t at = line_end; at != std::string::npos && at < head.size();) {
        std::size_t next = head.find("\r\n", at + 2);
        std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        if (std::size_t colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            // Names are stored in lower case, so lookups such as "content-length" work however the
            // client spelled them. A repeated header keeps its last value.
            request.headers[lower(line.substr(0, colon))] = value;
        }
        at = next;
    }
    std::size_t length = 0;
    if (auto it = request.headers.find("content-length"); it != request.headers.end())
        length = std::strtoull(it->second.c_str(), nullptr, 10);
    // The reads above may have gone past the blank line, so the body starts with what is left
    // over.
    request.body = data.substr(head_end + 4);
    while (request.body.size() < length) {
        if (!conn.session || gnutls_record_check_pending(conn.session) == 0)
            if (!readable(conn.fd)) return std::nullopt;
        ssize_t n = conn.read(buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    return request;
}

// The extra headers are added as they are, each followed by a line break, so they must not bring
// their own.
std::string render(const FakeReply& reply) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_of(reply.status) + "\r\n";
    out += "Content-Type: application/json\r\nConnection: close\r\n";
    for (const auto& h : reply.headers) out += h + "\r\n";
    switch (reply.framing) {
        case FakeReply::Framing::length:
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
            break;
        // No length is announced; the client finds the end when serve() closes the connection.
        case FakeReply::Framing::close:
            out += "\r\n" + reply.body;
            break;
        case FakeReply::Framing::chunked: {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            char size[32];
            // Splits the body into chunks of up to 4096 bytes with hexadecimal sizes: 5000 bytes
            // become "1000" and "388". An empty body gives just the final zero chunk.
            for (std::size_t at = 0; at < reply.body.size(); at += 4096) {
                std::string piece = reply.body.substr(at, 4096);
                std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                out += size + piece + "\r\n";
            }
            out += "0\r\n\r\n";
            break;
        }
    }
    return out;
}

}  // namespace

// The thread starts last, since it reads the listener and the credentials. By then the socket is
// listening, so a client may connect as soon as the constructor returns. A setup failure aborts
// the test program.
FakeList::FakeList(Handler handler, std::optional<Tls> tls) : handler_(std::move(handler)), tls_(std::move(tls)) {
    if (tls_) {
        gnutls_certificate_credentials_t creds;
        gnutls_certificate_allocate_credentials(&creds);
        gnutls_datum_t cert{reinterpret_cast<unsigned char*>(tls_->cert_pem.data()),
                            static_cast<unsigned>(tls_->cert_pem.size())};
        gnutls_datum_t key{reinterpret_cast<unsigned char*>(tls_->key_pem.data()),
                           static_cast<unsigned>(tls_->key_pem.size())};
        if (int rc = gnutls_certificate_set_x509_key_mem(creds, &cert, &key, GNUTLS_X509_FMT_PEM); rc < 0) {
            std::fprintf(stderr, "fake list: the certificate and key are refused: %s\n", gnutls_strerror(rc));
            std::abort();
        }
        credentials_ = creds;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below finds out which.
    addr.sin_port = 0;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0)
        std::abort();
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// Gives the replies in order and then repeats the last one: with two replies, the third request
// gets the second again. The list must not be empty.
FakeList::Handler FakeList::script(std::vector<FakeReply> replies) {
    // Held by a shared pointer, so copies of the handler continue one count, and because a mutex
    // cannot be copied.
    auto state = std::make_shared<std::pair<std::mutex, std::size_t>>();
    return [replies = std::move(replies), state](const FakeRequest&) {
        std::lock_guard lock(state->first);
        std::size_t i = std::min(state->second++, replies.size() - 1);
        return replies[i];
    };
}

// The thread is joined before the listener and the credentials are released, as it uses both. The
// notify cuts short a reply that is waiting out its delay.
FakeList::~FakeList() {
    stop_ = true;
    wake_.notify_all();
    thread_.join();
    ::close(listener_);
    if (credentials_) gnutls_certificate_free_credentials(static_cast<gnutls_certificate_credentials_t>(credentials_));
}

std::string FakeList::base() const {
    // A client that checks host names compares the certificate with "localhost".
    return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::vector<FakeRequest> FakeList::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void FakeList::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms limit lets the loop notice stop_ even when nobody connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

// Serves one request per connection. The caller closes the descriptor, on the early return as
// well.
void FakeList::handle(int fd) {
    Conn conn;
    conn.fd = fd;
    if (credentials_) {
        gnutls_init(&conn.session, GNUTLS_SERVER);
        gnutls_set_default_priority(conn.session);
        gnutls_credentials_set(conn.session, GNUTLS_CRD_CERTIFICATE, credentials_);
        gnutls_transport_set_int(conn.session, fd);
        gnutls_handshake_set_timeout(conn.session, 10000);
        int rc;
        do rc = gnutls_handshake(conn.session);
        while (rc < 0 && !gnutls_error_is_fatal(rc));
        if (rc < 0) {
            gnutls_deinit(conn.session);
            return;  // the client refused our certificate, as it should when it does not trust it
        }
    }
    if (auto request = read_request(conn)) {
        {
            // Logged before the handler runs, so a test can see a request whose reply is still
            // delayed. The lock ends with this block, so the handler itself may call requests().
            std::lock_guard lock(mutex_);
            log_.push_back(*request);
        }
        FakeReply reply = handler_(*request);
        if (reply.delay.count() > 0) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, reply.delay, [this] { return stop_.load(); });
        }
        conn.write(render(reply));
    }
    if (conn.session) {
        // Sends the closing alert without waiting for the client's own, which might not come.
        gnutls_bye(conn.session, GNUTLS_SHUT_WR);
        gnutls_deinit(conn.session);
    }
}

// ---- Checking signed posts -------------------------------------------------

namespace {

// Refuses an odd number of characters, and a pair that strtol does not read to its end, such as
// "zz". An empty string gives an empty result.
std::optional<std::string> unhex(const std::string& s) {
    if (s.size() % 2) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        char* end = nullptr;
        std::string pair = s.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        if (*end) return std::nullopt;
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Hashes a fixed label of 17 bytes, its final zero included, then the text and the counter, and
// counts the zero bits before the first one bit. The sender must hash the same bytes to get the
// same count.
unsigned zero_bits(const std::string& text, std::uint64_t counter) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, 17, reinterpret_cast<const std::uint8_t*>("kalv list work 1\0"));
    sha256_update(&ctx, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::uint8_t le[8];
    // Lowest byte first, whatever the machine: 258 becomes 02 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) le[i] = static_cast<std::uint8_t>(counter >> (8 * i));
    sha256_update(&ctx, 8, le);
    std::uint8_t d[32];
    sha256_digest(&ctx, 32, d);
    unsigned bits = 0;
    for (int i = 0; i < 256; ++i) {
        // Goes through each byte from its highest bit. A digest starting 00 1F gives 8 + 3 = 11.
        if (d[i / 8] & (0x80 >> (i % 8))) break;
        ++bits;
    }
    return bits;
}

}  // namespace

// Fills in as much as can be read and returns early when a layer does not parse, so `envelope` can
// be true while the payload's fields are still at their defaults. The target selects the label and
// the work text: an exact "/v1/report" means a report, anything else is treated as a resolve.
SignedPost inspect_signed(const FakeRequest& request) {
    SignedPost out;
    const bool report = request.target == "/v1/report";
    // The false turns exceptions off: bad JSON gives a discarded value, which the object test
    // below rejects.
    nlohmann::json envelope = nlohmann::json::parse(request.body, nullptr, false);
    if (!envelope.is_object() || envelope.size() != 2 || !envelope.contains("payload") ||
        !envelope.contains("sig") || !envelope["payload"].is_string() || !envelope["sig"].is_string())
        return out;
    out.envelope = true;
    out.payload = envelope["payload"].get<std::string>();
    nlohmann::json p = nlohmann::json::parse(out.payload, nullptr, false);
    if (!p.is_object()) return out;
    auto str = [&](const char* k) { return p.contains(k) && p[k].is_string() ? p[k].get<std::string>() : ""; };
    out.code = str("code");
    out.key = str("key");
    out.reason = str("reason");
    out.text = str("text");
    out.nonce = str("nonce");
    if (p.contains("time") && p["time"].is_number_unsigned()) out.time = p["time"].get<std::uint64_t>();
    if (p.contains("work") && p["work"].is_number_unsigned()) out.work = p["work"].get<std::uint64_t>();
    out.work_text = report ? "report|" + out.code + "|" + out.key + "|" + out.reason + "|" + std::to_string(out.time)
                           : out.code + "|" + out.key + "|" + std::to_string(out.time);
    out.work_bits = zero_bits(out.work_text, out.work);
    // The explicit lengths keep the zero byte at the end of each label, which is part of the
    // signed message.
    std::string label = report ? std::string("kalv list report 1\0", 19) : std::string("kalv list resolve 1\0", 20);
    // The signature is checked over the payload string as received. Writing the parsed object out
    // again could change spacing or key order and break it.
    std::string message = label + out.payload;
    auto key = unhex(out.key);
    auto sig = unhex(envelope["sig"].get<std::string>());
    // The lengths are tested first because the verify call takes bare pointers and reads 32 and 64
    // bytes from them.
    out.signature = key && sig && key->size() == 32 && sig->size() == 64 &&
                    ed25519_sha512_verify(reinterpret_cast<const std::uint8_t*>(key->data()), message.size(),
                                          reinterpret_cast<const std::uint8_t*>(message.data()),
                                          reinterpret_cast<const std::uint8_t*>(sig->data())) == 1;
    return out;
}

}  // namespace kalv::test
