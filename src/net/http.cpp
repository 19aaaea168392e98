// The libcurl side of http.hpp. A body over the cap is caught twice: by
// CURLOPT_MAXFILESIZE when the server announces its length, and in the write
// callback when it does not (chunked or read to the close).
#include "net/http.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace kalv::http {

namespace {

// What write_body and send share during one request. over_cap lets send tell a body that was
// refused here from other write errors.
struct Sink {
    std::string body;
    std::uint64_t cap = 0;
    bool over_cap = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the body never grows past the cap. With a cap of 10 and 8 bytes
    // held, a piece of 2 fits exactly, while a piece of 3 is refused whole.
    if (sink->body.size() + n > sink->cap) {
        sink->over_cap = true;
        return 0;  // makes curl stop with a write error
    }
    sink->body.append(data, n);
    return n;
}

struct HandleFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::string too_large(std::uint64_t cap) {
    return "the answer is larger than " + std::to_string(cap) + " bytes";
}

}  // namespace

std::string no_proxy_hosts() {
    std::string hosts;
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) {
            hosts = v;
            break;
        }
    }
    // libcurl takes "*" as "every host" only when it stands alone, so nothing may be appended to
    // it.
    if (hosts == "*") return hosts;
    if (!hosts.empty()) hosts += ",";
    return hosts + "localhost,127.0.0.0/8,::1";
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Result<Answer> send(const Request& request) {
    global_init();
    std::unique_ptr<CURL, HandleFree> handle(curl_easy_init());
    if (!handle) return fail("could not set up the HTTP client");
    CURL* h = handle.get();

    char error_text[CURL_ERROR_SIZE] = {};
    Sink sink;
    sink.cap = request.body_cap;
    const std::string no_proxy = no_proxy_hosts();

    std::unique_ptr<curl_slist, ListFree> headers;
    auto add_header = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        // Appending usually returns the same head, so the old pointer is released first; a plain
        // reset would free the list that is still in use. On failure the old list stays owned.
        if (next) {
            (void)headers.release();
            headers.reset(next);
        }
        return next != nullptr;
    };
    for (const std::string& line : request.headers)
        if (!add_header(line)) return fail("could not set up the HTTP client");

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not go together with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 0L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 0L);
    using LongMilliseconds = std::chrono::duration<long, std::milli>;  // what libcurl takes
    // libcurl reads 0 as no time limit at all.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::chrono::duration_cast<LongMilliseconds>(request.time_limit).count());
    // A cap of 0 switches this option off; write_body still enforces it.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.body_cap));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Setting this replaces libcurl's own look at the environment, which is why no_proxy_hosts
    // carries the user's list over.
    curl_easy_setopt(h, CURLOPT_NOPROXY, no_proxy.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    if (!request.user_agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str());
    const std::string ca_file = request.ca_file ? request.ca_file->string() : std::string();
    if (request.ca_file) {
        curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
        // Clears the default folder of roots, so that only those in ca_file count.
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    if (request.method == Method::post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes; the request has to outlive the transfer. The size is
        // given explicitly, so zero bytes in the body are sent too.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // No "Expect: 100-continue" round trip before the body.
        if (!add_header("Expect:")) return fail("could not set up the HTTP client");
    }
    // Set after the last add_header, when the list is complete. libcurl keeps only the pointer, so
    // `headers` must live until the transfer ends.
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(h);
    // Comes before the general check, because a refusal by write_body shows up as a mere write
    // error.
    if (sink.over_cap || code == CURLE_FILESIZE_EXCEEDED) return fail(too_large(request.body_cap));
    // The buffer starts zeroed, so an empty one means libcurl left no details and its general text
    // for the code is used.
    if (code != CURLE_OK) return fail(error_text[0] ? std::string(error_text) : curl_easy_strerror(code));

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    Answer answer;
    answer.status = static_cast<std::uint16_t>(status);
    answer.body = std::move(sink.body);
    return answer;
}

}  // namespace kalv::http
