// List queries over the list client; see list_queries.hpp. The answer rule
// of every GET: a transport error's text; a refusal's own error text, or
// "the list said {status}"; "the list's answer: {}" for a body that is not
// the record.
#include "server_list/list_queries.hpp"

#include <cstdio>

#include "net/identity.hpp"
#include "net/kalv_list/codes.hpp"
#include "net/kalv_list/resolve.hpp"
#include "net/kalv_list/rounds.hpp"
#include "net/kalv_list/transport.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// The status is judged before the body is handed to reader, so a refusal is never parsed as a
// record.
template <class T>
Result<T> read_list_result(const NetResult<ListAnswer>& answer, Result<T> (*reader)(std::string_view)) {
    if (!answer) return fail(answer.error().display());
    if (answer->status < 200 || answer->status > 299) {
        // An unreadable refusal, or one with an empty error, falls through to the status line,
        // such as "the list said 503".
        if (auto refusal = read_refusal(answer->body); refusal && !refusal->error.empty())
            return fail(refusal->error);
        return fail("the list said " + std::to_string(answer->status));
    }
    auto record = reader(answer->body);
    if (!record) return fail("the list's answer: " + record.error());
    return record;
}

// The error text is set only on failure and starts with the key file's path, so the player can see
// which file is meant.
NetResult<Identity> load_identity(const std::filesystem::path& key_file, std::string& error) {
    auto identity = identity_key(key_file);
    if (!identity) error = key_file.string() + ": " + identity.error().display();
    return identity;
}

}  // namespace

std::string form_encode(std::string_view text) {
    std::string out;
    for (char byte : text) {
        // Where char is signed, a byte such as 0xC3 would be widened to a negative int and print
        // as FFFFFFC3. As an unsigned char it prints as C3.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for the percent sign, two digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// For page 0, q " big map " and sort "name" this gives "servers?page=1&q=big+map&sort=name".
std::string page_path(const PageQuery& query) {
    std::string path = "servers?page=" + std::to_string(query.page < 1 ? 1 : query.page);
    if (query.per != 0) path += "&per=" + std::to_string(query.per);
    const std::pair<const char*, const std::string*> params[] = {{"q", &query.q}, {"lang", &query.lang},
                                                                 {"tag", &query.tag}};
    for (const auto& [key, value] : params) {
        // Trimming comes before the empty test, so a filter of blanks only is not sent at all.
        std::string_view v = text::trim(*value);
        if (!v.empty()) path += std::string("&") + key + "=" + form_encode(v);
    }
    if (query.sort == "name") path += "&sort=name";
    if (query.free) path += "&free=1";
    if (query.people) path += "&people=1";
    return path;
}

Result<PageAnswer> fetch_list_page(std::string_view base, const PageQuery& query) {
    auto page = read_list_result<Page>(list_get(base, page_path(query)), &read_page);
    if (!page) return fail(std::move(page.error()));
    return PageAnswer{std::move(*page), query};
}

Result<Languages> fetch_languages(std::string_view base) {
    return read_list_result<Languages>(list_get(base, "languages"), &read_languages);
}

// The short form is tried first, then the long one. A text that is neither fails without a
// request.
Result<Row> find_row_by_code(std::string_view base, std::string_view code_text) {
    if (auto short_code = parse_short_code(code_text)) {
        auto row = read_list_result<Row>(list_get(base, "servers/" + *short_code), &read_row);
        if (!row) return row;
        auto canonical = parse_long_code(row->code);
        // The row must carry the short code that was asked for, and its long code must already be
        // in the exact form parse_long_code gives. Otherwise the answer is refused.
        if (row->short_code != *short_code || !canonical || *canonical != row->code)
            return fail("the list's answer is not this code's");
        return row;
    }
    if (auto long_code = parse_long_code(code_text))
        return read_list_result<Row>(list_get(base, "servers/" + *long_code), &read_row);
    return fail("`" + std::string(code_text) + "` is no server code");
}

Result<std::string> lookup_code_text(std::string_view base, std::string_view code_text) {
    auto code = list_lookup(base, code_text);
    if (!code) return fail(code.error().display());
    return std::move(*code);
}

// The steps run in a fixed order: identity, look-up, resolve, certificate check. An unusable key
// file therefore fails before anything is sent, and the resolve uses the code that the look-up
// returned, not the player's typing.
Result<JoinTarget> resolve_for_join(std::string_view base, const std::filesystem::path& key_file,
                                    std::string_view code_text) {
    std::string error;
    auto identity = load_identity(key_file, error);
    if (!identity) return fail(error);
    auto code = lookup_code_text(base, code_text);
    if (!code) return fail(std::move(code.error()));
    auto answer = list_resolve(base, *identity, *code);
    if (!answer) return fail(answer.error().display());
    // This check must come before the JoinTarget is built, since the caller gets an address and
    // ticket only for a fingerprint that matches the code.
    if (!code_matches(*code, answer->salt, answer->handoffs, answer->fingerprint))
        return fail("the list gave a certificate that is not this code's: not joined");
    // The code and fingerprint that were checked, not the list's spelling of
    // them: the join pins exactly what was verified.
    return JoinTarget{*code, answer->address, text::ascii_lower(answer->fingerprint), answer->ticket};
}

// The reason is checked first, so an unknown one fails before the key file is read or the list is
// asked.
Result<void> report_server(std::string_view base, const std::filesystem::path& key_file,
                           std::string_view code_text, std::string_view reason, std::string_view text) {
    bool known = false;
    // The match is exact, so "Scam" is refused.
    for (std::string_view r : report_reasons) known = known || r == reason;
    // The reasons are written out by hand here and must be kept in step with report_reasons.
    if (!known) return fail("the reason is one of name, content, cheats, scam, other");
    std::string error;
    auto identity = load_identity(key_file, error);
    if (!identity) return fail(error);
    auto code = lookup_code_text(base, code_text);
    if (!code) return fail(std::move(code.error()));
    if (auto sent = list_report(base, *identity, *code, reason, text); !sent) return fail(sent.error().display());
    return {};
}

// The inputs and the callback are moved into the thread, so they outlive this call. The caller
// must join or detach the returned thread, because destroying a joinable std::thread ends the
// process.
std::thread start_report_job(ReportInputs inputs, std::function<void(Result<void>)> send) {
    return std::thread([inputs = std::move(inputs), send = std::move(send)] {
        Result<void> result;
        // An exception leaving a thread's function would end the process, so it becomes an
        // ordinary failure for send.
        try {
            result = report_server(inputs.base, inputs.key_file, inputs.code, inputs.reason, inputs.text);
        } catch (const std::exception& e) {
            result = fail(std::string("the report failed: ") + e.what());
        } catch (...) {
            result = fail("the report failed");
        }
        // This call stands outside the try block. Inside it, an exception from send would be
        // caught and lead to a second call. For the same reason send must not throw.
        send(std::move(result));
    });
}

}  // namespace kalv
