// Certificates for the QUIC tests and the background ngtcp2 peer.
#include "support/quic_peer.hpp"

#include <fcntl.h>
#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include "util/hex.hpp"
#include "support/temp_dir.hpp"

// Handed to posix_spawn below, so the peer inherits the test's own environment.
extern char** environ;

namespace kalv::test {

namespace {

// GnuTLS reports errors as negative values, so zero and positive results both pass.
void check(int rv, const char* what) {
    if (rv < 0) throw std::runtime_error(std::string(what) + ": " + gnutls_strerror(rv));
}

// Takes over the datum: the bytes are copied into a string and GnuTLS's allocation is freed, so
// the caller must not use d.data afterwards.
std::string datum_text(gnutls_datum_t d) {
    std::string s(reinterpret_cast<char*>(d.data), d.size);
    gnutls_free(d.data);
    return s;
}

}  // namespace

// Builds a key and a certificate signed with that same key, then exports both. The DER form is
// kept in memory for the fingerprint, while the PEM forms go to files that a TLS library or the
// peer can load.
TestCert make_test_cert(const std::filesystem::path& folder, const std::string& stem, CertKey key,
                        const std::string& common_name, bool expired) {
    gnutls_x509_privkey_t pk;
    check(gnutls_x509_privkey_init(&pk), "privkey init");
    if (key == CertKey::ed25519)
        check(gnutls_x509_privkey_generate(pk, GNUTLS_PK_EDDSA_ED25519, 256, 0), "ed25519 key");
    else
        check(gnutls_x509_privkey_generate(pk, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
              "p-256 key");
    gnutls_x509_crt_t crt;
    check(gnutls_x509_crt_init(&crt), "crt init");
    check(gnutls_x509_crt_set_version(crt, 3), "version");
    unsigned char serial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    check(gnutls_x509_crt_set_serial(crt, serial, sizeof serial), "serial");
    std::time_t now = std::time(nullptr);
    // An expired certificate was valid from ten days ago until one day ago, so its window is well
    // formed and merely over. A current one starts an hour back, which tolerates small clock
    // differences, and lasts one more day.
    std::time_t start = expired ? now - 10 * 86400 : now - 3600;
    std::time_t end = expired ? now - 86400 : now + 86400;
    check(gnutls_x509_crt_set_activation_time(crt, start), "activation");
    check(gnutls_x509_crt_set_expiration_time(crt, end), "expiration");
    check(gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, common_name.data(),
                                        common_name.size()),
          "cn");
    // The name is written as a DNS alternative name besides the common name, because modern host
    // name checks look at the alternative names.
    check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_DNSNAME, common_name.data(),
                                               common_name.size(), GNUTLS_FSAN_SET),
          "san");
    check(gnutls_x509_crt_set_key(crt, pk), "set key");
    check(gnutls_x509_crt_set_key_usage(crt, GNUTLS_KEY_DIGITAL_SIGNATURE), "usage");
    // Passing crt as its own issuer makes it self-signed. Ed25519 has its hash built in, so no
    // digest is named for it; ECDSA needs one, here SHA-256. Signing comes after all fields are
    // set, since the signature covers them.
    check(gnutls_x509_crt_sign2(crt, crt, pk, key == CertKey::ed25519 ? GNUTLS_DIG_UNKNOWN : GNUTLS_DIG_SHA256, 0), "sign");
    gnutls_datum_t d;
    TestCert out;
    check(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_DER, &d), "der");
    // The same datum serves all three exports; datum_text frees each result before the next call
    // overwrites the pointer.
    out.der = datum_text(d);
    check(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_PEM, &d), "pem");
    out.cert_pem = folder / (stem + ".crt");
    write_file(out.cert_pem, datum_text(d));
    // No password and the plain flag give an unencrypted key file, which can be loaded without a
    // prompt.
    check(gnutls_x509_privkey_export2_pkcs8(pk, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN, &d), "key pem");
    out.key_pem = folder / (stem + ".key");
    write_file(out.key_pem, datum_text(d));
    out.fingerprint = sha256_hex(out.der);
    gnutls_x509_crt_deinit(crt);
    gnutls_x509_privkey_deinit(pk);
    return out;
}

QuicPeer::QuicPeer(const TestCert& cert, std::vector<std::string> args, int family) : family_(family) {
    std::vector<std::string> all = {KALV_QUIC_PEER, "--cert", cert.cert_pem.string(), "--key",
                                    cert.key_pem.string(), "--family", std::to_string(family)};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer into the strings of `all`, so that vector must not change or go away
    // before posix_spawn returns.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int p[2];
    // Close-on-exec keeps both pipe ends out of the peer. The copy that dup2 puts on descriptor 1
    // does not carry the flag, so only standard output stays open there.
    if (pipe2(p, O_CLOEXEC)) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[1], 1);
    pid_t pid;
    int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the pipe reports end of file once the peer exits. If it
    // stayed open, wait_for would sit out its whole limit on a dead peer.
    close(p[1]);
    if (rc != 0) throw std::runtime_error("cannot start the QUIC peer");
    pid_ = pid;
    out_ = p[0];
    // The port line doubles as the ready signal: the constructor returns only after the peer has
    // printed it.
    auto port = wait_for("port");
    if (!port) throw std::runtime_error("the QUIC peer printed no port");
    port_ = std::stoi(*port);
}

QuicPeer::~QuicPeer() {
    if (pid_ > 0) {
        // SIGKILL cannot be caught, so the wait that follows ends, and it collects the child so
        // that no zombie is left.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

std::string QuicPeer::address() const {
    return (family_ == 6 ? "[::1]:" : "127.0.0.1:") + std::to_string(port_);
}

// Does one poll and one read. True means that bytes arrived, not that a line is complete; false
// covers a time-out, an error and the end of the output.
bool QuicPeer::read_more(std::chrono::milliseconds limit) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    buffer_.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    // Only whole lines move to lines_. After "port 4433\nrea" the line "port 4433" is stored and
    // "rea" waits in buffer_ for the rest.
    while ((nl = buffer_.find('\n')) != std::string::npos) {
        lines_.push_back(buffer_.substr(0, nl));
        buffer_.erase(0, nl + 1);
    }
    return true;
}

std::optional<std::string> QuicPeer::wait_for(const std::string& key, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t i = 0;
    while (true) {
        // used_ runs parallel to lines_; lines read since the last pass start as not taken.
        used_.resize(lines_.size(), false);
        // The index survives the outer loop, so a line is looked at once per call. Lines with
        // other keys stay untaken and a later call can still find them, whatever order they were
        // printed in.
        for (; i < lines_.size(); ++i) {
            const std::string& l = lines_[i];
            if (used_[i]) continue;
            // The key must be the whole line or be followed by a space: "port" matches "port
            // 4433", giving "4433", and a bare "port", giving an empty string, but not "ports 1".
            if (l == key || (l.size() > key.size() && l.compare(0, key.size(), key) == 0 && l[key.size()] == ' ')) {
                used_[i] = true;
                return l.size() > key.size() ? l.substr(key.size() + 1) : std::string();
            }
        }
        // The time left is worked out anew before each read, so a peer that keeps printing other
        // lines cannot stretch the limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !read_more(left)) return std::nullopt;
    }
}

}  // namespace kalv::test
