// libcurl (multi interface, one easy handle per request) under the update
// host's client. The body is pulled: the write callback fills a buffer of
// at most about one read's worth and pauses the transfer when it is full,
// so a large download never piles up in memory.
#include "update/update_http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "update/manifest.hpp"
#include "update/source.hpp"
#include "net/http.hpp"

namespace kalv {

namespace {

using Clock = std::chrono::steady_clock;

// The pending buffer is paused above this many bytes.
constexpr std::size_t pending_limit = 262144;

// A wait for the connection never outlasts the time left, nor 200 ms (so a
// time limit is noticed soon after it passes).
int wait_slice(Clock::duration left) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
    return static_cast<int>(std::clamp<long long>(ms, 1, 200));
}

}  // namespace

struct UpdateAnswer::State {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    std::string no_proxy;
    std::uint16_t status = 0;
    bool head_done = false;  // the final (non-1xx) answer's head is in
    bool done = false;       // the transfer has ended
    CURLcode result = CURLE_OK;
    bool paused = false;
    std::string pending;
    std::size_t pending_at = 0;
    std::chrono::milliseconds read_limit{0};
    std::uint64_t delivered = 0;  // body bytes taken by on_body so far

    ~State() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }

    std::string error_text() const {
        if (error[0]) return error;
        return curl_easy_strerror(result);
    }

    // One round of work: perform and note an ended transfer. Only when that
    // brought nothing new (no head, no body bytes, no end) does it wait, at
    // most wait_ms, for the connection to have something: data that is
    // already in is taken without a pause.
    void step(int wait_ms) {
        const std::uint64_t before = delivered;
        const bool head_before = head_done;
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                done = true;
                result = msg->data.result;
            }
        }
        if (done || paused || delivered != before || head_done != head_before) return;
        if (wait_ms > 0) curl_multi_poll(multi, nullptr, 0, wait_ms, nullptr);
    }
};

namespace {

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<UpdateAnswer::State*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 200 OK": the three digits after the first blank.
        std::size_t blank = line.find(' ');
        std::uint16_t code = 0;
        if (blank != std::string_view::npos && line.size() >= blank + 4) {
            for (char c : line.substr(blank + 1, 3)) {
                if (c < '0' || c > '9') return 0;  // not HTTP: curl stops with a write error
                code = static_cast<std::uint16_t>(code * 10 + (c - '0'));
            }
        }
        s->status = code;
    } else if ((line == "\r\n" || line == "\n") && s->status >= 200) {
        s->head_done = true;
    }
    return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<UpdateAnswer::State*>(user);
    const std::size_t n = size * count;
    s->head_done = true;
    if (s->pending.size() - s->pending_at >= pending_limit) {
        s->paused = true;
        return CURL_WRITEFUNC_PAUSE;  // delivered again once unpaused
    }
    if (s->pending_at == s->pending.size()) {
        s->pending.clear();
        s->pending_at = 0;
    }
    s->pending.append(data, n);
    s->delivered += n;
    return n;
}

}  // namespace

UpdateAnswer::UpdateAnswer() = default;
UpdateAnswer::~UpdateAnswer() = default;
UpdateAnswer::UpdateAnswer(UpdateAnswer&&) noexcept = default;
UpdateAnswer& UpdateAnswer::operator=(UpdateAnswer&&) noexcept = default;

std::uint16_t UpdateAnswer::status() const { return state_ ? state_->status : 0; }

Result<std::size_t> UpdateAnswer::read(char* buffer, std::size_t n) {
    State& s = *state_;
    const auto deadline = Clock::now() + s.read_limit;
    while (s.pending_at == s.pending.size()) {
        if (s.paused) {
            s.paused = false;
            curl_easy_pause(s.easy, CURLPAUSE_CONT);
            continue;
        }
        if (s.done) {
            if (s.result != CURLE_OK) return fail(s.error_text());
            return std::size_t{0};
        }
        const auto now = Clock::now();
        if (now >= deadline) return fail("no data for " + std::to_string(s.read_limit.count() / 1000) + " s");
        s.step(wait_slice(deadline - now));
    }
    std::size_t take = std::min(n, s.pending.size() - s.pending_at);
    std::memcpy(buffer, s.pending.data() + s.pending_at, take);
    s.pending_at += take;
    return take;
}

Result<UpdateAnswer> update_get(std::string_view url, const UpdateHttpLimits& limits, const UpdateTrust& trust) {
    http::global_init();
    UpdateAnswer answer;
    answer.state_ = std::make_unique<UpdateAnswer::State>();
    UpdateAnswer::State& s = *answer.state_;
    s.read_limit = limits.read;
    s.easy = curl_easy_init();
    s.multi = curl_multi_init();
    if (!s.easy || !s.multi) return fail("the HTTP client could not start");
    s.no_proxy = http::no_proxy_hosts();
    const std::string address(url);
    const std::string agent(update_user_agent());
    CURL* e = s.easy;
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    using LongMilliseconds = std::chrono::duration<long, std::milli>;  // what libcurl takes
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::chrono::duration_cast<LongMilliseconds>(limits.connect).count());
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, s.no_proxy.c_str());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string ca;
    if (trust.ca_file) {
        ca = trust.ca_file->string();
        curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
    if (curl_multi_add_handle(s.multi, e) != CURLM_OK) return fail("the HTTP client could not start");

    const auto deadline = Clock::now() + limits.head;
    while (!s.head_done && !s.done) {
        const auto now = Clock::now();
        if (now >= deadline)
            return fail("no answer within " + std::to_string(limits.head.count() / 1000) + " s");
        s.step(wait_slice(deadline - now));
    }
    if (s.done && s.result != CURLE_OK && s.pending.empty() && !s.head_done) return fail(s.error_text());
    if (s.status == 0) return fail(s.done ? s.error_text() : "no answer");
    return answer;
}

Result<FetchedFile> fetch_update_file(std::string_view url, const UpdateTrust& trust) {
    auto answer = update_get(url, small_file_limits, trust);
    if (!answer) return fail("cannot reach the update host: " + answer.error());
    if (answer->status() == 404) return NotPublished{};
    if (answer->status() != 200) return fail("the update host said HTTP " + std::to_string(answer->status()));
    std::string bytes;
    char buffer[4096];
    while (true) {
        auto n = answer->read(buffer, sizeof buffer);
        if (!n) return fail("cannot read from the update host: " + n.error());
        if (*n == 0) break;
        bytes.append(buffer, *n);
        if (bytes.size() > update_file_cap)
            return fail("cannot read from the update host: the file is larger than " +
                        std::to_string(update_file_cap) + " bytes");
    }
    return Found{std::move(bytes)};
}

}  // namespace kalv
