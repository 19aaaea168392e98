// Test helpers for the QUIC tests: self-signed certificates made with
// GnuTLS (Ed25519 or ECDSA P-256, any name, expired or not) written as PEM
// files, and the ngtcp2 test peer run as a background process whose
// "key value" lines are read as it prints them.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalv::test {

struct TestCert {
    std::filesystem::path cert_pem;
    std::filesystem::path key_pem;
    std::string der;          // the certificate's DER bytes
    std::string fingerprint;  // sha256_hex of der
};

enum class CertKey { ed25519, ecdsa_p256 };

// Writes "<stem>.crt" and "<stem>.key" in `folder`.
TestCert make_test_cert(const std::filesystem::path& folder, const std::string& stem, CertKey key,
                        const std::string& common_name, bool expired = false);

class QuicPeer {
public:
    // Starts the peer with these arguments (after --cert/--key) and waits
    // for its port.
    QuicPeer(const TestCert& cert, std::vector<std::string> args, int family = 4);
    ~QuicPeer();
    QuicPeer(const QuicPeer&) = delete;
    QuicPeer& operator=(const QuicPeer&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:PORT" or "[::1]:PORT".
    std::string address() const;
    // Waits for the first line not taken yet that begins with "key ",
    // takes it and returns the rest.
    std::optional<std::string> wait_for(const std::string& key,
                                        std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Every line seen so far.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    bool read_more(std::chrono::milliseconds limit);
    int pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    int family_ = 4;
    std::string buffer_;
    std::vector<std::string> lines_;
    std::vector<bool> used_;
};

}  // namespace kalv::test
