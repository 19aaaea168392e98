// The update host's HTTPS client: one connection per request, a GET whose
// answer head must arrive in time and whose body is then read piece by piece
// with a time limit for each read; redirects and error statuses come back as
// answers. `fetch_update_file` reads a small file (manifest, signature)
// whole. Only https is spoken, with the certificate and host name checked.
// What the files mean is not decided here.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "util/result.hpp"

namespace kalv {

struct UpdateHttpLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds head{20000};  // from the start until the answer head is in
    std::chrono::milliseconds read{15000};  // for each read of the body
};

// The small-file client and the program download client.
inline constexpr UpdateHttpLimits small_file_limits{};
inline constexpr UpdateHttpLimits download_limits{std::chrono::milliseconds(10000), std::chrono::milliseconds(20000),
                                                  std::chrono::milliseconds(30000)};

// How the client trusts the host. The program uses the system's roots; a
// test names the root of its own loopback host. Never weakens the checks.
struct UpdateTrust {
    std::optional<std::filesystem::path> ca_file;
};

// An answer whose body has not been read yet.
class UpdateAnswer {
public:
    UpdateAnswer();
    ~UpdateAnswer();
    UpdateAnswer(UpdateAnswer&&) noexcept;
    UpdateAnswer& operator=(UpdateAnswer&&) noexcept;

    std::uint16_t status() const;
    // At most n bytes into the buffer; 0 at the end of the body. The error
    // is the client's text (a broken connection, a read that timed out).
    Result<std::size_t> read(char* buffer, std::size_t n);

    struct State;

private:
    friend Result<UpdateAnswer> update_get(std::string_view, const UpdateHttpLimits&, const UpdateTrust&);
    std::unique_ptr<State> state_;
};

// Sends the GET and waits for the answer head. The error is the client's
// text for a failed look-up, connection, TLS handshake, time-out or protocol.
Result<UpdateAnswer> update_get(std::string_view url, const UpdateHttpLimits& limits, const UpdateTrust& trust = {});

struct Found {
    std::string bytes;
};
struct NotPublished {};
using FetchedFile = std::variant<Found, NotPublished>;

// 200: the body (at most update_file_cap bytes); 404: NotPublished; else the
// errors "cannot reach the update host: {}", "cannot read from the update
// host: {}" or "the update host said HTTP {}".
Result<FetchedFile> fetch_update_file(std::string_view url, const UpdateTrust& trust = {});

}  // namespace kalv
