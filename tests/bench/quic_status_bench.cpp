// Measures the raw status exchange (connect, handshake, read the server's
// stream to its end, close) against the ngtcp2 test peer on 127.0.0.1:
// the project's QUIC client in this process and the ngtcp2 reference
// client in its own process, in the same run against the same server,
// alternating. Prints the median and worst handshake and whole-query times
// of each, in microseconds. Not a test: it exits 1 only when an exchange
// fails. `--rounds N` (default 20).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "net/quic/endpoint.hpp"
#include "net/status/status_config.hpp"
#include "support/quic_peer.hpp"
#include "support/temp_dir.hpp"

using namespace kalv;

namespace {

struct Times {
    std::vector<long long> handshake, total;
};

long long us(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

void report(const char* who, Times t) {
    std::sort(t.handshake.begin(), t.handshake.end());
    std::sort(t.total.begin(), t.total.end());
    std::printf("%-16s handshake median %6lld us  worst %6lld us   query median %6lld us  worst %6lld us\n", who,
                t.handshake[t.handshake.size() / 2], t.handshake.back(), t.total[t.total.size() / 2], t.total.back());
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    if (argc == 3 && std::string(argv[1]) == "--rounds") rounds = std::max(1, std::atoi(argv[2]));
    test::TempDir dir;
    auto cert = test::make_test_cert(dir.path(), "server", test::CertKey::ed25519, "tovy");
    test::QuicPeer peer(cert, {"--answer-size", "4000", "--connections", std::to_string(2 * rounds)});
    auto addr = platform::resolve_udp(peer.address());
    auto config = tls::status_client_config(cert.fingerprint, {"kalv-status/1"});
    if (!addr || !config) return 1;
    Times ours, reference;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto deadline = start + std::chrono::seconds(5);
        auto ep = quic::ClientEndpoint::bind_for(addr->front());
        if (!ep || !ep->connect(*config, "tovy") || !ep->wait_handshake(deadline)) {
            std::fprintf(stderr, "our client failed\n");
            return 1;
        }
        auto handshake = std::chrono::steady_clock::now() - start;
        auto answer = ep->read_uni_to_end(16384, deadline);
        if (!answer || answer->size() != 4000) {
            std::fprintf(stderr, "our client failed: %s\n", answer ? "short answer" : answer.error().c_str());
            return 1;
        }
        ep->close(0, "read");
        ours.handshake.push_back(us(handshake));
        ours.total.push_back(us(std::chrono::steady_clock::now() - start));
        if (!peer.wait_for("client_close")) return 1;

        auto r = test::run_program(KALV_QUIC_REF_CLIENT, {"127.0.0.1", std::to_string(peer.port())});
        if (r.exit_code != 0) {
            std::fprintf(stderr, "reference client failed: %s\n", r.err.c_str());
            return 1;
        }
        long long h = 0, t = 0;
        std::size_t bytes = 0;
        if (std::sscanf(r.out.c_str(), "handshake_us %lld\ntotal_us %lld\nbytes %zu", &h, &t, &bytes) != 3 ||
            bytes != 4000)
            return 1;
        reference.handshake.push_back(h);
        reference.total.push_back(t);
        // Each connection reports its close; skip past this one.
        (void)peer.wait_for("client_close");
    }
    report("kalv QUIC", ours);
    report("ngtcp2 client", reference);
    return 0;
}
