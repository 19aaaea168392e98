// A fake list service on 127.0.0.1 for the list client's tests: plain HTTP,
// or HTTPS with a certificate the test made. Each request is logged and
// answered by the test's handler, one connection at a time; a reply may be
// delayed, framed by length, chunked or ended by closing, and may carry
// extra headers (a redirect's Location). It also checks what a signed POST
// carries, with its own SHA-256 and Ed25519 (not the client's code).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kalv::test {

struct FakeRequest {
    std::string method;
    std::string target;                          // "/v1/servers?page=1"
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
};

struct FakeReply {
    enum class Framing { length, chunked, close };
    FakeReply(int status_ = 200, std::string body_ = {}, std::vector<std::string> headers_ = {},
              std::chrono::milliseconds delay_ = {}, Framing framing_ = Framing::length)
        : status(status_), body(std::move(body_)), headers(std::move(headers_)), delay(delay_), framing(framing_) {}
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    std::chrono::milliseconds delay{0};
    Framing framing = Framing::length;
};

class FakeList {
public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;
    struct Tls {
        std::string cert_pem;
        std::string key_pem;
    };

    explicit FakeList(Handler handler, std::optional<Tls> tls = std::nullopt);
    // Replies in order; the last one repeats.
    static Handler script(std::vector<FakeReply> replies);
    ~FakeList();
    FakeList(const FakeList&) = delete;
    FakeList& operator=(const FakeList&) = delete;

    // "http://127.0.0.1:PORT", or "https://localhost:PORT" with TLS.
    std::string base() const;
    std::uint16_t port() const { return port_; }
    std::vector<FakeRequest> requests() const;

private:
    void serve();
    void handle(int fd);

    Handler handler_;
    std::optional<Tls> tls_;
    void* credentials_ = nullptr;  // gnutls_certificate_credentials_t
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<FakeRequest> log_;
    std::thread thread_;
};

// A list that answers each request target from a table the test fills;
// a target not in it gets 404.
struct FakeListByPath {
    std::mutex mutex;
    std::map<std::string, FakeReply> replies;
    FakeList peer{[this](const FakeRequest& r) {
        std::lock_guard lock(mutex);
        auto it = replies.find(r.target);
        return it == replies.end() ? FakeReply(404, "") : it->second;
    }};
    void set(const std::string& target, FakeReply reply) {
        std::lock_guard lock(mutex);
        replies.insert_or_assign(target, std::move(reply));
    }
};

// What a signed POST to "resolve" or "report" carries, as the list sees it.
struct SignedPost {
    bool envelope = false;   // {"payload": string, "sig": string} and nothing else
    bool signature = false;  // the sig verifies with the payload's key over label + payload
    std::string payload;     // the payload text as sent
    std::string work_text;   // what the work was searched over
    std::uint64_t work = 0;  // the payload's work counter
    unsigned work_bits = 0;  // leading zero bits that counter gives
    std::uint64_t time = 0;
    std::string nonce;       // resolve only
    std::string key, code, reason, text;
};
SignedPost inspect_signed(const FakeRequest& request);

}  // namespace kalv::test
