// The launcher's side of the list service, as the server list screen's
// worker jobs call it: a page of servers for a query, the languages, the
// row of a code, a code look-up, the resolve for a join (with the identity
// key and a second certificate check) and a report. Every failure comes
// back as one line of text for the player. No state; blocking calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "server_list/records.hpp"
#include "util/result.hpp"

namespace kalv {

struct PageQuery {
    std::string q;     // search words
    std::string lang;  // language filter
    std::string tag;   // tag filter
    std::string sort;  // only "name" is sent
    std::uint32_t page = 1;  // from 1; 0 is asked as 1
    std::uint32_t per = 0;   // 0: the list's default
    bool free = false;       // only servers with free places
    bool people = false;     // only servers with players in them
    bool operator==(const PageQuery&) const = default;
};

// A page together with the query it answers.
struct PageAnswer {
    Page page;
    PageQuery query;
};

// What a join needs of an accepted resolve: the code that was checked, and
// the fingerprint that was checked (lower case).
struct JoinTarget {
    std::string code;
    std::string address;
    std::string fingerprint;
    std::string ticket;
    bool operator==(const JoinTarget&) const = default;
};

inline constexpr std::string_view report_reasons[] = {"name", "content", "cheats", "scam", "other"};

// "servers?page=N[&per=N][&q=..][&lang=..][&tag=..][&sort=name][&free=1][&people=1]".
std::string page_path(const PageQuery& query);
// Form encoding: letters, digits and "-._~" kept, blank as "+", other
// bytes as "%XX".
std::string form_encode(std::string_view text);

Result<PageAnswer> fetch_list_page(std::string_view base, const PageQuery& query);
Result<Languages> fetch_languages(std::string_view base);
Result<Row> find_row_by_code(std::string_view base, std::string_view code_text);
Result<std::string> lookup_code_text(std::string_view base, std::string_view code_text);
Result<JoinTarget> resolve_for_join(std::string_view base, const std::filesystem::path& key_file,
                                    std::string_view code_text);
Result<void> report_server(std::string_view base, const std::filesystem::path& key_file,
                           std::string_view code_text, std::string_view reason, std::string_view text);

struct ReportInputs {
    std::string base;
    std::filesystem::path key_file;
    std::string code;
    std::string reason;
    std::string text;
};

// Runs report_server on a thread of its own and hands its result, exactly
// once, to `send` on that thread.
std::thread start_report_job(ReportInputs inputs, std::function<void(Result<void>)> send);

}  // namespace kalv
