// Developer program: one raw status exchange over the project's QUIC
// client. Connects with server name "tovy", the ALPN (default
// "kalv-status/1") and the optional pinned fingerprint, reads the server's
// first unidirectional stream to its end (at most 16384 bytes), closes with
// code 0 and reason "read", prints the stream's bytes to standard output
// and the handshake time in microseconds to standard error. On failure it
// prints the error text and exits 1. Built with the tests; not installed.
//
//   status_probe [--alpn A] [--pin FINGERPRINT] [--timeout SECONDS] ADDRESS
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "net/quic/endpoint.hpp"
#include "net/tls/status_config.hpp"

using namespace kalv;

namespace {

int usage() {
    std::fprintf(stderr, "usage: status_probe [--alpn A] [--pin FINGERPRINT] [--timeout SECONDS] ADDRESS\n");
    return 2;
}

int failed(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string alpn = "kalv-status/1";
    std::optional<std::string> pin;
    double timeout_s = 2.0;
    std::optional<std::string> address;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--alpn" || a == "--pin" || a == "--timeout") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "--alpn") alpn = v;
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
    std::fprintf(stderr, "%lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(handshake).count()));
    return 0;
}
