// Developer program: one status exchange with a game server over the
// project's QUIC client. Built with the tests; not installed.
//
// Raw mode connects with server name "tovy", the ALPN (default
// "kalv-status/1") and the optional pinned fingerprint, reads the server's
// first unidirectional stream to its end (at most 16384 bytes), closes with
// code 0 and reason "read", and prints the stream's bytes to standard
// output.
//
// With --listings it runs the launcher's own status query instead and
// prints each server description of the answer as one JSON object per line
// (its `join` being the address given here). --pass adds the player's pass
// line, with the identity key of the data folder under LOCALAPPDATA (made
// there when missing); the pass goes only with --pin, as in the query.
//
// Both modes print the handshake time in microseconds to standard error,
// or the error text there and exit 1.
//
//   status_probe [--alpn A] [--pin FINGERPRINT] [--timeout SECONDS] ADDRESS
//   status_probe --listings [--pass] [--pin FINGERPRINT] [--timeout SECONDS] ADDRESS
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "main/switches.hpp"
#include "net/quic/endpoint.hpp"
#include "net/status/status_query.hpp"
#include "net/status/status_config.hpp"
#include "player_key_file.hpp"

using namespace kalv;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: status_probe [--alpn A] [--pin FINGERPRINT] [--timeout SECONDS] ADDRESS\n"
                 "       status_probe --listings [--pass] [--pin FINGERPRINT] [--timeout SECONDS] ADDRESS\n");
    return 2;
}

int failed(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

void print_handshake(std::chrono::nanoseconds handshake) {
    std::fprintf(stderr, "%lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(handshake).count()));
}

nlohmann::ordered_json listed_json(const Listed& l) {
    const Listing& g = l.listing;
    nlohmann::ordered_json j{{"key", l.key},
                             {"join", l.join},
                             {"seen", l.seen},
                             {"name", g.name},
                             {"description", g.description},
                             {"tags", g.tags},
                             {"address", nullptr},
                             {"port", g.port},
                             {"players", g.players},
                             {"player_count", nullptr},
                             {"max_players", g.max_players},
                             {"fingerprint", g.fingerprint},
                             {"version", g.version}};
    if (g.address) j["address"] = *g.address;
    if (g.player_count) j["player_count"] = *g.player_count;
    return j;
}

// The launcher's status query, with the player's identity when asked.
int listings(const std::string& address, const std::optional<std::string>& pin, std::chrono::nanoseconds time_out,
             bool pass) {
    std::optional<Identity> identity;
    if (pass) {
        auto file = tools::player_key_file();
        if (!file) return failed(file.error());
        auto loaded = identity_key(*file);
        if (!loaded) return failed(file->string() + ": " + loaded.error().display());
        identity = std::move(*loaded);
    }
    auto answer = query_status(address, pin, time_out, identity ? &*identity : nullptr);
    if (!answer) return failed(answer.error());
    for (const Listed& l : answer->listings)
        std::printf("%s\n", listed_json(l).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    std::fflush(stdout);
    print_handshake(answer->handshake);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    kalv::hand_over_language(&kalv::decide_spanish_texts);
    std::string alpn = "kalv-status/1";
    std::optional<std::string> pin;
    double timeout_s = 2.0;
    std::optional<std::string> address;
    bool want_listings = false, pass = false, alpn_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--listings") {
            want_listings = true;
        } else if (a == "--pass") {
            pass = true;
        } else if ((a == "--alpn" || a == "--pin" || a == "--timeout") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "--alpn") alpn = v, alpn_given = true;
            else if (a == "--pin") pin = v;
            else {
                char* end = nullptr;
                timeout_s = std::strtod(v.c_str(), &end);
                if (end == v.c_str() || *end || timeout_s < 0) return usage();
            }
        } else if (!address && !a.empty() && a[0] != '-') {
            address = a;
        } else {
            return usage();
        }
    }
    if (!address) return usage();
    // --pass belongs to --listings, which speaks the query's own protocol.
    if ((pass && !want_listings) || (want_listings && alpn_given)) return usage();
    if (want_listings)
        return listings(*address, pin,
                        timeout_s > 1e9 ? std::chrono::nanoseconds::max()
                                        : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::duration<double>(timeout_s)),
                        pass);

    auto start = std::chrono::steady_clock::now();
    // A deadline too far to represent means no deadline.
    auto deadline = timeout_s > 1e9 ? quic::Instant::max()
                                    : start + std::chrono::duration_cast<quic::Duration>(
                                                  std::chrono::duration<double>(timeout_s));
    auto addrs = platform::resolve_udp(*address);
    if (!addrs) return failed(addrs.error());
    auto config = tls::status_client_config(pin, {alpn});
    if (!config) return failed(config.error());
    auto endpoint = quic::ClientEndpoint::bind_for(addrs->front());
    if (!endpoint) return failed(endpoint.error());
    // The endpoint is closed with code 0 and no reason whatever happens.
    auto give_up = [&](const std::string& text) {
        endpoint->close_endpoint(0, "");
        return failed(text);
    };
    if (auto r = endpoint->connect(*config, "tovy"); !r) return give_up(r.error());
    if (auto r = endpoint->wait_handshake(deadline); !r) return give_up(r.error());
    auto handshake = std::chrono::steady_clock::now() - start;
    auto answer = endpoint->read_uni_to_end(16384, deadline);
    if (!answer) return give_up(answer.error());
    endpoint->close(0, "read");
    endpoint->close_endpoint(0, "");
    std::fwrite(answer->data(), 1, answer->size(), stdout);
    std::fflush(stdout);
    print_handshake(handshake);
    return 0;
}
