// The list jobs; see list_jobs.hpp.
#include "jobs/list_jobs.hpp"

#include "jobs/job_thread.hpp"
#include "server_list/list_fixture.hpp"
#include "server_list/fixture_list.hpp"

namespace kalv {

namespace {

// The offline list can be absent in two ways, a null pointer or a pointer to an empty optional,
// and both give false. Only after true may a caller write **fixture.
bool active(const ListFixture& fixture) { return fixture && fixture->has_value(); }

// Returns a reference, so the empty case needs a static object that outlives the call. Otherwise
// the reference points into what the fixture shares and is good only while that object lives.
const std::optional<Fixture>& as_optional(const ListFixture& fixture) {
    static const std::optional<Fixture> none;
    return fixture ? *fixture : none;
}

}  // namespace

// Uses the aliasing constructor with an empty owner: the result tests as non-null, yet destroying
// its copies never deletes the object.
ListFixture process_list_fixture() {
    // The process-wide value lives for the whole run: the pointer owns nothing.
    return ListFixture(ListFixture(), &list_fixture());
}

// The request number and marker are set outside guarded, so a failed or stopped fetch still
// carries both and can be matched to its request.
worker_result::ListPage list_page_result(const std::string& base, const PageQuery& query, std::uint64_t request,
                                         std::uint32_t marker, const ListFixture& fixture) {
    return {guarded("the page fetch",
                    [&]() -> Result<PageAnswer> {
                        // The first star follows the pointer and the second opens the optional,
                        // which active has just shown to be safe to do. The base address plays no
                        // part in this branch.
                        if (active(fixture)) return fixture_page(**fixture, query);
                        return fetch_list_page(base, query);
                    }),
            request, marker};
}

worker_result::LanguageList languages_result(const std::string& base, const ListFixture& fixture) {
    // Here the choice between offline list and service is left to the callee, so the fixture is
    // passed on as a plain optional instead of being tested with active.
    return {guarded("the language list", [&] { return list_languages_from(as_optional(fixture), base); })};
}

worker_result::CodeRow code_row_result(const std::string& base, const std::string& code, const ListFixture& fixture) {
    // The code is copied beside the guarded look-up, not taken from its answer, so an error still
    // names the code it belongs to.
    return {code, guarded("the code look-up", [&] { return find_code_row_from(as_optional(fixture), base, code); })};
}

worker_result::Join join_result(const std::string& base, const std::filesystem::path& key_file,
                                const std::string& code, const ListFixture& fixture) {
    // The return type is spelled out because the two returns differ in type: fail gives an error
    // value and resolve_for_join a Result.
    return {code, guarded("the resolve", [&]() -> Result<JoinTarget> {
                // This test comes before the key file path is handed on, so an offline join ends
                // here with a plain error.
                if (active(fixture)) return fail(std::string(fixture_resolves_nothing));
                return resolve_for_join(base, key_file, code);
            })};
}

worker_result::Report report_result(const std::string& base, const std::filesystem::path& key_file,
                                    const std::string& code, const std::string& reason, const std::string& text,
                                    const ListFixture& fixture) {
    return {code, guarded("the report", [&]() -> Result<void> {
                // The empty braces build a successful Result<void>; the reason and text are
                // dropped.
                if (active(fixture)) return {};
                return report_server(base, key_file, code, reason, text);
            })};
}

void first_page_job(std::string base, PageQuery query, std::uint64_t request, ResultSender sender,
                    ListFixture fixture) {
    start_detached([base = std::move(base), query = std::move(query), request, sender = std::move(sender),
                    fixture = std::move(fixture)] {
        // The marker is 1 whatever query.page holds: with page 3 the query still goes out with 3,
        // but the message says 1.
        sender.send(list_page_result(base, query, request, 1, fixture));
    });
}

void refresh_page_job(std::string base, PageQuery query, std::uint64_t request, ResultSender sender,
                      ListFixture fixture) {
    start_detached([base = std::move(base), query = std::move(query), request, sender = std::move(sender),
                    fixture = std::move(fixture)] {
        // The marker follows the query, so a refresh of page 3 sends marker 3. This is the only
        // difference from first_page_job.
        sender.send(list_page_result(base, query, request, query.page, fixture));
    });
}

void languages_job(std::string base, ResultSender sender, ListFixture fixture) {
    start_detached([base = std::move(base), sender = std::move(sender), fixture = std::move(fixture)] {
        sender.send(languages_result(base, fixture));
    });
}

void code_row_job(std::string base, std::string code, ResultSender sender, ListFixture fixture) {
    // The code is captured by value because the caller's string may be gone before the thread
    // runs; the const capture is then copied into the result.
    start_detached([base = std::move(base), code = std::move(code), sender = std::move(sender),
                    fixture = std::move(fixture)] { sender.send(code_row_result(base, code, fixture)); });
}

void join_job(std::string base, std::filesystem::path key_file, std::string code, ResultSender sender,
              ListFixture fixture) {
    start_detached([base = std::move(base), key_file = std::move(key_file), code = std::move(code),
                    sender = std::move(sender), fixture = std::move(fixture)] {
        sender.send(join_result(base, key_file, code, fixture));
    });
}

void report_job(std::string base, std::filesystem::path key_file, std::string code, std::string reason,
                std::string text, ResultSender sender, ListFixture fixture) {
    start_detached([base = std::move(base), key_file = std::move(key_file), code = std::move(code),
                    reason = std::move(reason), text = std::move(text), sender = std::move(sender),
                    fixture = std::move(fixture)] {
        sender.send(report_result(base, key_file, code, reason, text, fixture));
    });
}

}  // namespace kalv
