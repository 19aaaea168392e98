// The list's HTTP settings and answer reading; see transport.hpp.
#include "net/kalv_list/transport.hpp"

#include "net/kalv_list/base.hpp"
#include "platform/env.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Builds, sends and interprets the exchanges with the list. `list_get` and `list_post` both go
// through `list_request` for the settings and `list_send` for the base check and the transfer. An
// HTTP error status is still a `ListAnswer`, which lets the work rounds look at a 402.
// `read_refusal` serves both those rounds and the error text that `expect_list_success` reports.
Result<void> decode_refusal(const json::Value& v, Refusal& out) {
    return json::Record(v, "struct Refusal", 2).field("work", out.work).field("error", out.error).finish();
}

}  // namespace

http::Request list_request(std::string_view base, std::string_view path, std::optional<std::string> post_body) {
    http::Request request;
    request.url = list_url(base, path);
    request.user_agent = list_user_agent;
    request.time_limit = std::chrono::milliseconds(15000);
    request.body_cap = list_body_cap;
    // Without a body the method is left at the request's default, which `list_get` relies on; an
    // empty but present body still makes a POST.
    if (post_body) {
        request.method = http::Method::post;
        request.body = std::move(*post_body);
        request.headers.push_back("Content-Type: application/json");
    }
    // A variable that is set but empty counts as unset, so the system's roots stay in use.
    if (auto ca = platform::get_env("KALV_LIST_CA"); ca && !ca->empty()) request.ca_file = *ca;
    return request;
}

NetResult<ListAnswer> list_send(std::string_view base, const http::Request& request) {
    // Checked before the transfer, so a base that fails sends nothing, even though the request and
    // its URL are already built.
    if (auto ok = check_list_base(base); !ok) return net_fail(std::move(ok.error()));
    auto answer = http::send(request);
    if (!answer) return net_fail(NetError::other("the list: " + answer.error()));
    return ListAnswer{answer->status, std::move(answer->body)};
}

NetResult<ListAnswer> list_get(std::string_view base, std::string_view path) {
    return list_send(base, list_request(base, path, std::nullopt));
}

NetResult<ListAnswer> list_post(std::string_view base, std::string_view path, std::string_view json_body) {
    return list_send(base, list_request(base, path, std::string(json_body)));
}

std::optional<Refusal> read_refusal(std::string_view body) {
    auto value = json::parse(body);
    if (!value) return std::nullopt;
    Refusal refusal;
    // Text that is not JSON and JSON that does not fit the record both end as nullopt;
    // `run_work_rounds` then returns the 402 unchanged.
    if (!decode_refusal(*value, refusal)) return std::nullopt;
    return refusal;
}

std::string refused_answer_text(const ListAnswer& answer) {
    std::string message;
    if (auto refusal = read_refusal(answer.body)) {
        // Taken even when the refusal names no error, so the message may end after the colon.
        message = refusal->error;
    } else {
        // Cut on a character boundary of the lossy decoding, so a multi-byte
        // character is never split and stray bytes never pass through.
        const std::u32string points = text::decode_utf8(text::lossy_utf8(answer.body)).value_or(U"");
        message = text::encode_utf8(std::u32string_view(points).substr(0, 200));
    }
    return "the list said " + std::to_string(answer.status) + ": " + message;
}

NetResult<void> expect_list_success(const ListAnswer& answer) {
    if (answer.status < 200 || answer.status > 299) return net_fail(NetError::refused(refused_answer_text(answer)));
    // Repeated keys are tolerated here, unlike in `read_refusal`, since the content is not used.
    // The body must still be JSON, so a 204 with an empty body is an error.
    auto value = json::parse(answer.body, json::ParseOptions{json::RepeatedKeys::last_wins});
    if (!value) return net_fail(NetError::message(value.error()));
    return {};
}

}  // namespace kalv
