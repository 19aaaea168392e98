// A blocking HTTP(S) request through libcurl, one handle per request and
// nothing pooled: a time limit for the whole exchange, redirects never
// followed (a 3xx comes back as an answer), error statuses returned as
// answers, the body read into memory up to a cap, certificate and host name
// checks always on. Only http and https are spoken. What the list protocol
// puts in the requests and makes of the answers is not decided here.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace kalv::http {

// libcurl's process-wide set-up. The program's entry calls it before it
// starts any thread; every request also calls it (only the first call does
// anything), so a forgotten call is harmless as long as threads come later.
void global_init();

// The hosts no proxy is asked for: the user's own no_proxy list with
// loopback added, so a local peer is always reached directly.
std::string no_proxy_hosts();

enum class Method { get, post };

struct Request {
    Method method = Method::get;
    std::string url;
    std::string body;                  // sent with a POST
    std::vector<std::string> headers;  // "Name: value", added to the request
    std::string user_agent;            // empty: no User-Agent header
    std::chrono::milliseconds time_limit{15000};  // connect to the last body byte
    std::uint64_t body_cap = 131072;   // a longer answer body fails the request
    // Trust these roots (PEM) instead of the system's; for tests of a
    // loopback TLS peer. Never weakens the checks.
    std::optional<std::filesystem::path> ca_file;
};

struct Answer {
    std::uint16_t status = 0;  // the HTTP status code
    std::string body;          // the whole body
};

// The answer, or the client's own text for a failure to connect, to
// complete TLS, to send, to receive in time or to read the body.
Result<Answer> send(const Request& request);

}  // namespace kalv::http
