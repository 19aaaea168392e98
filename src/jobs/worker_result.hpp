// The Worker result message: the one value each finished worker job sends
// to the window (the link listener sends one per link), one variant per kind
// of job with the payload the window needs to match it to its request, and
// the results channel that carries it. Plain data; the job bodies are in the
// other files of this folder, and applying a message is the window's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "details/rows.hpp"
#include "util/channel.hpp"
#include "link/link_text.hpp"
#include "main/launch.hpp"
#include "server_list/list_queries.hpp"
#include "server_list/local_rows.hpp"
#include "server_list/records.hpp"
#include "util/result.hpp"

namespace kalv {

// One server's answer to the probe job, cleaned for showing.
struct ProbeRow {
    // The limits are the probe_* constants of probe_job.hpp.
    std::string name;                  // clean_text(name, probe_name_chars)
    std::string description;           // clean_text(description, probe_description_chars)
    std::vector<std::string> players;  // of the first probe_players_max names, each cut to probe_player_chars, empty ones dropped
    std::vector<std::string> tags;     // of the first probe_tags_max tags, each cut to probe_tag_chars, empty ones dropped
    std::uint32_t shown = 0;           // shown_players, 4294967295 when larger
    std::uint32_t max_players = 0;
    std::uint32_t round_trip_ms = 0;   // the handshake in whole milliseconds, 4294967295 when larger
    bool operator==(const ProbeRow&) const = default;
};

namespace worker_result {

// A page of the list, from the first-page job (marker 1) or the refresh job
// (marker: the query's page).
struct ListPage {
    Result<PageAnswer> page;
    std::uint64_t request = 0;  // the request number given with the job
    std::uint32_t marker = 0;
};

struct LanguageList {
    Result<Languages> languages;
};

struct CodeRow {
    std::string code;  // as the request gave it
    Result<Row> row;
};

struct Join {
    std::string code;  // as the request gave it
    Result<JoinTarget> target;
};

struct Report {
    std::string code;   // as the request gave it
    Result<void> sent;  // nothing: sent
};

struct LocalServers {
    std::vector<LocalRow> rows;
};

struct Runners {
    std::vector<RunnerRow> rows;  // sorted: see sort_runner_rows
};

struct Probe {
    std::string address;          // as the request gave it
    std::optional<ProbeRow> row;  // none: no answer in time, an error, or no listing of that fingerprint
};

struct Launch {
    std::string key;  // the key text given with the job
    Result<LaunchReport> report;
};

struct Link {
    LinkMessage message;
};

}  // namespace worker_result

using WorkerResult =
    std::variant<worker_result::ListPage, worker_result::LanguageList, worker_result::CodeRow, worker_result::Join,
                 worker_result::Report, worker_result::LocalServers, worker_result::Runners, worker_result::Probe,
                 worker_result::Launch, worker_result::Link>;

// The window's results channel: a clone of the sender goes to every job.
using ResultSender = Sender<WorkerResult>;
using ResultReceiver = Receiver<WorkerResult>;
using ResultChannel = Channel<WorkerResult>;

}  // namespace kalv
