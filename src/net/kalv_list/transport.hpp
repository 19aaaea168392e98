// GET and POST to the list service and the reading of its answers: the
// same HTTP settings for every request (15 s for the whole exchange, no
// redirects, error statuses as answers, "kalv/0.1.0", bodies capped at
// 128 KiB), the text of a refused answer, and the success check of an
// answer whose content is not used. What is asked and what the records
// mean is for the callers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/errors.hpp"
#include "net/http.hpp"

namespace kalv {

inline constexpr const char* list_user_agent = "kalv/0.1.0";
inline constexpr std::uint64_t list_body_cap = 131072;

struct ListAnswer {
    std::uint16_t status = 0;
    std::string body;
};

// What the list sends with a refusal; every field optional.
struct Refusal {
    std::optional<std::uint32_t> work;  // bits of work asked for; null is absent
    std::string error;
};

// The request list_get/list_post send, before sending: for the settings'
// tests. The roots of trust are the system's, unless KALV_LIST_CA names a
// PEM file (for test services with their own certificate).
http::Request list_request(std::string_view base, std::string_view path, std::optional<std::string> post_body);

// Sends a request built by list_request; a transport failure is Other
// "the list: {client's text}". The base is checked first.
NetResult<ListAnswer> list_send(std::string_view base, const http::Request& request);

NetResult<ListAnswer> list_get(std::string_view base, std::string_view path);
NetResult<ListAnswer> list_post(std::string_view base, std::string_view path, std::string_view json_body);

// The body as a Refusal (strict: a repeated key or trailing text fails).
std::optional<Refusal> read_refusal(std::string_view body);

// "the list said {status}: {message}": the Refusal's error, or the first
// 200 characters of the body read as UTF-8 (invalid bytes replaced).
std::string refused_answer_text(const ListAnswer& answer);

// 2xx with a body that is one JSON value: nothing; 2xx otherwise: Message;
// any other status: Refused with refused_answer_text.
NetResult<void> expect_list_success(const ListAnswer& answer);

}  // namespace kalv
