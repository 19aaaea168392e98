// The server probe job; see probe_job.hpp.
#include "jobs/probe_job.hpp"

#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>

#include "util/channel.hpp"
#include "jobs/job_thread.hpp"
#include "net/status/status_query.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

// Saturates instead of wrapping: 4294967296 gives 4294967295, where a bare cast would give 0.
std::uint32_t capped(std::uint64_t value) { return value > u32_max ? u32_max : static_cast<std::uint32_t>(value); }

// The limit counts entries looked at, not entries kept. With ten tags and first = 8, two of the
// first eight cleaning to nothing leaves six; the ninth and tenth are not used to fill up.
std::vector<std::string> cleaned(const std::vector<std::string>& entries, std::size_t first, std::size_t chars) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < entries.size() && i < first; ++i) {
        std::string entry = text::clean_text(entries[i], chars);
        if (!entry.empty()) out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace

ProbeRow probe_row(const Listing& listing, std::chrono::nanoseconds handshake) {
    ProbeRow row;
    row.name = text::clean_text(listing.name, probe_name_chars);
    row.description = text::clean_text(listing.description, probe_description_chars);
    row.players = cleaned(listing.players, probe_players_max, probe_player_chars);
    row.tags = cleaned(listing.tags, probe_tags_max, probe_tag_chars);
    row.shown = capped(shown_players(listing));
    row.max_players = listing.max_players;
    const auto ns = handshake.count();
    // The sign is tested before the cast, since a negative count turned unsigned would be huge and
    // come out as the cap. Division drops the fraction, so 1999999 ns gives 1 ms.
    row.round_trip_ms = ns <= 0 ? 0 : capped(static_cast<std::uint64_t>(ns) / 1000000);
    return row;
}

// The wanted fingerprint is lowered once, ahead of the loop. Listings are tried in order and the
// first match wins, so a later duplicate is ignored.
std::optional<ProbeRow> probe_answer_row(const StatusAnswer& answer, std::string_view fingerprint) {
    const std::string wanted = text::ascii_lower(fingerprint);
    for (const Listed& listed : answer.listings)
        if (text::ascii_lower(listed.listing.fingerprint) == wanted) return probe_row(listed.listing, answer.handshake);
    return std::nullopt;
}

std::optional<ProbeRow> probe_server(const std::string& address, const std::string& fingerprint,
                                     const StatusQuery& query, std::chrono::milliseconds wait) {
    // An empty function would throw when called, so it counts as no answer before a channel or
    // thread is made.
    if (!query) return std::nullopt;
    // This channel belongs to one probe and is not the window's results channel, so a late answer
    // cannot reach the window.
    auto private_channel = make_channel<Result<StatusAnswer>>();
    try {
        // The query thread keeps its own copies: it may still run after this
        // job has sent its row and ended.
        std::thread([address, fingerprint, query, result = std::move(private_channel.sender)]() noexcept {
            // The lambda is noexcept, so an exception that got past this try would end the whole
            // program.
            try {
                result.send(query(address, fingerprint, probe_query_time_out));
            } catch (...) {
                // No answer: the waiting side sees the channel close.
            }
        }).detach();
    } catch (const std::system_error&) {
        // A query thread that cannot start costs only this row, unlike start_detached, which ends
        // the program.
        return std::nullopt;
    }
    // There are two layers to check: the optional is empty when nothing arrived, and the Result
    // inside may hold an error. The default wait of 2200 ms is 200 ms longer than the query's own
    // 2000 ms time-out, leaving the query room to report first.
    std::optional<Result<StatusAnswer>> answer = private_channel.receiver.receive_for(wait);
    if (!answer || !answer->has_value()) return std::nullopt;
    return probe_answer_row(**answer, fingerprint);
}

Result<StatusAnswer> status_over_quic(const std::string& address, const std::string& fingerprint,
                                      std::chrono::milliseconds time_out) {
    return server_status(address, fingerprint, time_out);
}

void probe_job(std::string address, std::string fingerprint, ResultSender sender) {
    probe_job(std::move(address), std::move(fingerprint), status_over_quic, std::move(sender));
}

void probe_job(std::string address, std::string fingerprint, StatusQuery query, ResultSender sender) {
    start_detached([address = std::move(address), fingerprint = std::move(fingerprint), query = std::move(query),
                    sender = std::move(sender)] {
        // The row starts as none and the address is filled in before the query, so every outcome
        // is sent with the address it was asked for.
        worker_result::Probe result{address, std::nullopt};
        try {
            result.row = probe_server(address, fingerprint, query);
        } catch (...) {
            result.row.reset();
        }
        sender.send(std::move(result));
    });
}

}  // namespace kalv
