// The worker jobs of the server list: the first page and a refreshed page,
// the languages, the row of a code, the resolve for a join and a report.
// Each runs once on a detached thread of its own, asks the list service (or,
// when the offline list is loaded, answers from it) and sends one Worker
// result message carrying the request's number or code. Every failure is the
// error text inside that message; the jobs show nothing and keep nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "jobs/worker_result.hpp"
#include "server_list/list_queries.hpp"
#include "server_list/records.hpp"

namespace kalv {

// The offline list the jobs answer from: none (or a null pointer) means the
// list service. Shared, because a job may outlive the caller's copy.
using ListFixture = std::shared_ptr<const std::optional<Fixture>>;

// The one loaded from KALV_LIST_FIXTURE for the life of the process.
ListFixture process_list_fixture();

inline constexpr std::string_view fixture_resolves_nothing = "the fixture resolves nothing";

// The synchronous bodies: what each job sends, computed on the caller's
// thread. The *_job functions run them on a detached thread and send.
worker_result::ListPage list_page_result(const std::string& base, const PageQuery& query, std::uint64_t request,
                                         std::uint32_t marker, const ListFixture& fixture);
worker_result::LanguageList languages_result(const std::string& base, const ListFixture& fixture);
worker_result::CodeRow code_row_result(const std::string& base, const std::string& code, const ListFixture& fixture);
worker_result::Join join_result(const std::string& base, const std::filesystem::path& key_file,
                                const std::string& code, const ListFixture& fixture);
worker_result::Report report_result(const std::string& base, const std::filesystem::path& key_file,
                                    const std::string& code, const std::string& reason, const std::string& text,
                                    const ListFixture& fixture);

// `ListPage` with marker 1.
void first_page_job(std::string base, PageQuery query, std::uint64_t request, ResultSender sender,
                    ListFixture fixture = process_list_fixture());
// `ListPage` with the query's page as marker.
void refresh_page_job(std::string base, PageQuery query, std::uint64_t request, ResultSender sender,
                      ListFixture fixture = process_list_fixture());
// `LanguageList`.
void languages_job(std::string base, ResultSender sender, ListFixture fixture = process_list_fixture());
// `CodeRow` with the code.
void code_row_job(std::string base, std::string code, ResultSender sender,
                  ListFixture fixture = process_list_fixture());
// `Join` with the code; with the offline list always fixture_resolves_nothing.
void join_job(std::string base, std::filesystem::path key_file, std::string code, ResultSender sender,
              ListFixture fixture = process_list_fixture());
// `Report` with the code; with the offline list nothing is sent anywhere and
// the report counts as sent.
void report_job(std::string base, std::filesystem::path key_file, std::string code, std::string reason,
                std::string text, ResultSender sender, ListFixture fixture = process_list_fixture());

}  // namespace kalv
