// Test helper: a small HTTPS/1.1 file host on 127.0.0.1 (an ephemeral
// port), for the clients that fetch from a web host. It makes its own test
// root and a server certificate for 127.0.0.1 and localhost, writes the root
// to a PEM file for the client to trust, and answers each GET from a
// handler, one connection at a time, closing after each answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

namespace kalv::test {

struct HttpsReply {
    std::uint16_t status = 200;
    std::string body;
    // Announced length; unset: the body's own. A larger value makes the
    // answer end early (the connection closes after the body).
    std::optional<std::uint64_t> content_length;
    std::vector<std::string> headers;  // extra "Name: value" lines
};

struct HttpsRequest {
    std::string path;
    std::string user_agent;
};

class HttpsHost {
public:
    using Handler = std::function<HttpsReply(const HttpsRequest&)>;
    explicit HttpsHost(Handler handler);
    ~HttpsHost();
    HttpsHost(const HttpsHost&) = delete;
    HttpsHost& operator=(const HttpsHost&) = delete;

    // "https://127.0.0.1:{port}".
    std::string base() const;
    // The root certificate (PEM) that signed the host's certificate.
    const std::filesystem::path& ca_file() const { return ca_file_; }
    // The requests served so far, in order.
    std::vector<HttpsRequest> requests() const;

    struct Tls;

private:
    void serve();
    void handle(int fd);

    Handler handler_;
    TempDir dir_;
    std::filesystem::path ca_file_;
    std::unique_ptr<Tls> tls_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    mutable std::mutex lock_;
    std::vector<HttpsRequest> requests_;
    std::thread thread_;
};

}  // namespace kalv::test
