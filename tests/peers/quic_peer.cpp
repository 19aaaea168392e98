// Test peer: a QUIC server on Debian's ngtcp2 and GnuTLS, independent of
// the client under test. It serves connections on 127.0.0.1 or ::1 on an
// ephemeral port (printed first as "port N"), answers each with one
// unidirectional stream (or misbehaves as told), echoes client
// bidirectional streams, and prints what it saw of each connection as
// "key value" lines: the ALPN, the cipher, the client's transport
// parameters, the exporter value, the bytes of client streams and the
// client's close code and reason. With --check-pass it reads the client's
// unidirectional stream as a status pass line and checks it as a game
// server would, with its own certificate's fingerprint, its own exporter
// value and the player key it was given: "pass accepted", "pass refused
// WHY" or, when the connection ends without one, "pass none". Only for
// tests; never installed.
//
//   quic_peer --cert PEM --key PEM [--family 4|6] [--alpn A]
//             [--answer TEXT | --answer-file PATH | --answer-size N]
//             [--no-stream] [--delay-ms N] [--check-pass PLAYER_KEY_HEX]
//             [--reset CODE] [--close-error CODE] [--cipher NAME] [--group NAME]
//             [--connections N] [--skip-key-check] [--alpn-optional]
//             [--key-update] [--stateless-reset]
#include <arpa/inet.h>
#include <gnutls/abstract.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <netinet/in.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Filled once by main before Server::setup reads it, and kept unchanged for every connection
// served.
struct Options {
    std::string cert, key, alpn = "kalv-status/1", answer = "hello from the peer\n", cipher, group;
    // Compared as text with the hex in the pass line, and that hex must be lower-case, so a key
    // given here in upper case matches no pass.
    std::string pass_key;  // the player key a pass must carry; empty: passes are not checked
    int family = 4;
    bool no_stream = false, skip_key_check = false, alpn_optional = false, key_update = false, stateless_reset = false;
    long delay_ms = 0;
    // Minus one means not asked for. Zero is a usable error code, so the tests elsewhere are ">=
    // 0" and not a check for non-zero.
    long long reset_code = -1, close_error = -1;
    int connections = 1;
};

// Monotonic nanoseconds, the unit ngtcp2 takes its timestamps in. open_at and every time handed to
// ngtcp2 come from here, so they can be compared with each other; 2 s and 5 ns give 2000000005.
// Mixing in another clock would break the expiry arithmetic in run.
std::uint64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000ull + ts.tv_nsec;
}

std::string hex(const void* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    auto b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        s += d[b[i] >> 4];
        s += d[b[i] & 15];
    }
    return s;
}

// Flushes after each line because stdout is fully buffered when it is a pipe. A test that waits
// for the "port" line would otherwise hang while this process waits in poll.
void say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Takes lower-case digits only: "4a" becomes the byte 4 * 16 + 10 = 74, while "4A" or an odd
// length is refused. On a bad digit, out may already hold the bytes before it, so use it only when
// the result is true. Empty text succeeds with an empty out.
bool unhex(const std::string& text, std::string& out) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Ed25519 (plain, RFC 8032) through GnuTLS: the peer shares no code with
// the client's signer.
bool ed25519_verifies(const std::string& key, const std::string& message, const std::string& signature) {
    gnutls_pubkey_t pub;
    if (gnutls_pubkey_init(&pub) < 0) return false;
    // GnuTLS's datum has a non-const pointer, hence the casts. An Ed25519 public key is a single
    // byte string with no second coordinate, so the y argument below is null.
    gnutls_datum_t x{reinterpret_cast<unsigned char*>(const_cast<char*>(key.data())), unsigned(key.size())};
    bool ok = gnutls_pubkey_import_ecc_raw(pub, GNUTLS_ECC_CURVE_ED25519, &x, nullptr) >= 0;
    if (ok) {
        gnutls_datum_t data{reinterpret_cast<unsigned char*>(const_cast<char*>(message.data())), unsigned(message.size())};
        gnutls_datum_t sig{reinterpret_cast<unsigned char*>(const_cast<char*>(signature.data())), unsigned(signature.size())};
        // GnuTLS reports failure as a negative value, so a bad signature and any other
        // verification error both come out as false.
        ok = gnutls_pubkey_verify_data2(pub, GNUTLS_SIGN_EDDSA_ED25519, 0, &data, &sig) >= 0;
    }
    gnutls_pubkey_deinit(pub);
    return ok;
}

void rand_bytes(uint8_t* dest, size_t len) { gnutls_rnd(GNUTLS_RND_RANDOM, dest, len); }

// What is still to be sent on one stream. ngtcp2 refers to the bytes in data and does not copy
// them, so they must stay in place and unchanged until acknowledged; the map entry is therefore
// kept until drop_connection, even once everything is sent.
struct OutStream {
    std::string data;
    // Count of bytes ngtcp2 has accepted so far, not of bytes acknowledged.
    size_t offset = 0;
    bool fin = false;
    // Kept apart from offset because an empty stream has offset equal to its size from the start
    // and still needs its FIN sent. write_out also sets this to retire a stream that was reset or
    // shut.
    bool fin_sent = false;
};

// Serves one connection at a time. setup prepares the socket and certificate once; run then reads
// datagrams, creates the connection through accept, and lets ngtcp2 call back into on_handshake
// and on_stream_data. Those callbacks only record state and print, and write_out turns that state
// into packets afterwards. end marks the connection finished, and run alone frees it.
struct Server {
    Options opt;
    int fd = -1;
    sockaddr_storage local{};
    socklen_t local_len = 0;
    gnutls_certificate_credentials_t cred = nullptr;

    // The connection being served.
    ngtcp2_conn* conn = nullptr;
    gnutls_session_t session = nullptr;
    // Leads GnuTLS's session pointer back to this object, so it must live as long as the session
    // does; being a member ensures that.
    ngtcp2_crypto_conn_ref ref{};
    sockaddr_storage remote{};
    socklen_t remote_len = 0;
    std::map<int64_t, OutStream> out;
    // Bytes received per stream, gathered until the client's FIN and kept until the connection is
    // dropped.
    std::map<int64_t, std::string> in;
    bool handshake_done = false;
    std::uint64_t open_at = 0;  // when to open the answer stream; 0: not pending
    bool answered = false;
    bool finished = false;
    bool pass_reported = false;
    std::string fingerprint;  // of the peer's own certificate, lower-case hex
    // The token sent to the client in the transport parameters. A stateless reset is recognised
    // only by a token the client already holds, so write_out needs this exact value.
    uint8_t reset_token[NGTCP2_STATELESS_RESET_TOKENLEN] = {};

    static ngtcp2_conn* get_conn(ngtcp2_crypto_conn_ref* r) { return static_cast<Server*>(r->user_data)->conn; }

    static void rand_cb(uint8_t* dest, size_t len, const ngtcp2_rand_ctx*) { rand_bytes(dest, len); }

    // Supplies further connection IDs when ngtcp2 asks for them. Their tokens are not kept here;
    // the reset in write_out uses the one from the transport parameters.
    static int new_cid(ngtcp2_conn*, ngtcp2_cid* cid, uint8_t* token, size_t len, void*) {
        rand_bytes(cid->data, len);
        cid->datalen = len;
        rand_bytes(token, NGTCP2_STATELESS_RESET_TOKENLEN);
        return 0;
    }

    // Runs inside ngtcp2_conn_read_pkt, once TLS is complete, so the negotiated values and the
    // client's parameters can be read. It sends nothing itself: it sets open_at, and write_out
    // acts on that later in the same pass of run or when the delay is over.
    static int on_handshake(ngtcp2_conn*, void* user) {
        auto* s = static_cast<Server*>(user);
        s->handshake_done = true;
        gnutls_datum_t alpn{};
        std::string chosen;
        // With --alpn-optional the handshake can complete without a protocol, and the line is then
        // printed with an empty value.
        if (gnutls_alpn_get_selected_protocol(s->session, &alpn) == 0)
            chosen.assign(reinterpret_cast<char*>(alpn.data), alpn.size);
        say("alpn " + chosen);
        say(std::string("cipher ") + gnutls_cipher_get_name(gnutls_cipher_get(s->session)));
        if (const char* g = gnutls_group_get_name(gnutls_group_get(s->session))) say(std::string("group ") + g);
        char sni[256];
        size_t sni_len = sizeof sni;
        unsigned type = 0;
        if (gnutls_server_name_get(s->session, sni, &sni_len, &type, 0) == 0) say("server_name " + std::string(sni, sni_len));
        unsigned char ekm[32];
        // Must stay the same as the label in check_pass. The same label, absent context and
        // session give the same 32 bytes, so the value printed here is the one a pass is checked
        // against.
        const char* label = "EXPORTER-kalv-status-player-1";
        if (gnutls_prf_rfc5705(s->session, std::strlen(label), label, 0, nullptr, sizeof ekm, (char*)ekm) == 0)
            say("exporter " + hex(ekm, sizeof ekm));
        if (auto* p = ngtcp2_conn_get_remote_transport_params(s->conn)) {
            say("client_max_idle_timeout_ms " + std::to_string(p->max_idle_timeout / NGTCP2_MILLISECONDS));
            say("client_initial_max_data " + std::to_string(p->initial_max_data));
            say("client_initial_max_streams_uni " + std::to_string(p->initial_max_streams_uni));
            say("client_initial_max_stream_data_uni " + std::to_string(p->initial_max_stream_data_uni));
            say("client_initial_scid " + hex(p->initial_scid.data, p->initial_scid.datalen));
        }
        // Also gates the stateless reset and the key update, since write_out does both only when
        // open_at falls due. With --no-stream or --close-error, neither happens.
        if (s->opt.close_error < 0 && !s->opt.no_stream) s->open_at = now_ns() + s->opt.delay_ms * 1000000ull;
        return 0;
    }

    static int on_stream_data(ngtcp2_conn* c, uint32_t flags, int64_t id, uint64_t, const uint8_t* data,
                              size_t len, void* user, void*) {
        auto* s = static_cast<Server*>(user);
        s->in[id].append(reinterpret_cast<const char*>(data), len);
        // Hands the client back as much credit as it has just used, on the stream and on the
        // connection. Without both calls a client would stall after the initial 1 MiB per stream
        // or 4 MiB in total.
        ngtcp2_conn_extend_max_stream_offset(c, id, len);
        ngtcp2_conn_extend_max_offset(c, len);
        if (flags & NGTCP2_STREAM_DATA_FLAG_FIN) {
            const std::string& got = s->in[id];
            say("client_stream " + std::to_string(id) + " " +
                (got.size() <= 4096 ? hex(got.data(), got.size()) : "bytes=" + std::to_string(got.size())));
            // Bit 1 of a QUIC stream ID marks a unidirectional stream, so the client's are 2, 6,
            // 10 and its bidirectional ones 0, 4, 8. Only the first unidirectional stream to
            // finish is judged; later ones are printed but give no second verdict.
            if ((id & 2) && !s->opt.pass_key.empty() && !s->pass_reported) {
                s->pass_reported = true;
                say("pass " + s->check_pass(got));
            }
            if (!(id & 2)) {  // a bidirectional stream: echo it back
                auto& o = s->out[id];
                o.data = s->in[id];
                o.fin = true;
            }
        }
        return 0;
    }

    // "accepted", or "refused " and what is wrong with the line.
    std::string check_pass(const std::string& line) {
        const std::string head = "kalv-pass!1 player ";
        // The length must match exactly: 19 characters of head, 64 of key, a space and 128 of
        // signature make 212. A trailing newline is therefore refused, and the substr calls below
        // stay in range.
        if (line.size() != head.size() + 64 + 1 + 128 || line.compare(0, head.size(), head) != 0 ||
            line[head.size() + 64] != ' ')
            return "refused form";
        std::string key, sig;
        if (!unhex(line.substr(head.size(), 64), key) || !unhex(line.substr(head.size() + 65), sig))
            return "refused form";
        if (line.substr(head.size(), 64) != opt.pass_key) return "refused key";
        unsigned char ekm[32];
        const char* label = "EXPORTER-kalv-status-player-1";
        if (gnutls_prf_rfc5705(session, std::strlen(label), label, 0, nullptr, sizeof ekm, (char*)ekm) != 0)
            return "refused exporter";
        // Rebuilds the signed message: 20 bytes of text, a zero byte, the 64 hex digits of the
        // fingerprint, a zero byte and 32 exporter bytes, 118 in all. The fingerprint ties a pass
        // to this certificate and the exporter value ties it to this TLS session, so a pass copied
        // from another connection fails here.
        std::string message("kalv status player 1", 20);
        message += '\0';
        message += fingerprint;
        message += '\0';
        message.append(reinterpret_cast<char*>(ekm), sizeof ekm);
        return ed25519_verifies(key, message, sig) ? "accepted" : "refused signature";
    }

    // Called once, after the options are read. The socket, the credentials and the fingerprint
    // made here serve all connections.
    bool setup() {
        if (gnutls_certificate_allocate_credentials(&cred) < 0) return false;
        // Has to come before the key file is loaded, because GnuTLS compares key and certificate
        // during loading. It lets the peer present a certificate whose private key it does not
        // have.
        if (opt.skip_key_check) gnutls_certificate_set_flags(cred, GNUTLS_CERTIFICATE_SKIP_KEY_CERT_MATCH);
        int rv = gnutls_certificate_set_x509_key_file(cred, opt.cert.c_str(), opt.key.c_str(), GNUTLS_X509_FMT_PEM);
        if (rv < 0) {
            say(std::string("error certificate: ") + gnutls_strerror(rv));
            return false;
        }
        // SHA-256 over the DER form of the first certificate in the chain, giving 64 hex digits.
        gnutls_datum_t der{};
        if (gnutls_certificate_get_crt_raw(cred, 0, 0, &der) == 0) {
            unsigned char digest[32];
            gnutls_hash_fast(GNUTLS_DIG_SHA256, der.data, der.size, digest);
            fingerprint = hex(digest, sizeof digest);
        }
        fd = socket(opt.family == 6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (opt.family == 6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&local);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            local_len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&local);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            local_len = sizeof *a;
        }
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), local_len) != 0) {
            say(std::string("error bind: ") + std::strerror(errno));
            return false;
        }
        // The port in local was zero, so the kernel chose one at bind. Reading the address back
        // gives the port to print and the full local address that path needs.
        local_len = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len);
        int port = opt.family == 6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        say("port " + std::to_string(port));
        return true;
    }

    // Clears what belongs to one connection and leaves the socket, credentials and fingerprint for
    // the next. It copes with a missing conn or session, so run can call it after accept gave up
    // halfway. The streams go after the conn, which may still refer to their bytes.
    void drop_connection() {
        if (conn) ngtcp2_conn_del(conn);
        if (session) gnutls_deinit(session);
        conn = nullptr;
        session = nullptr;
        out.clear();
        in.clear();
        handshake_done = answered = finished = pass_reported = false;
        open_at = 0;
    }

    // The result points into local and remote, so remote must be set before this is called and
    // must not change while the path is in use.
    ngtcp2_path path() {
        ngtcp2_path p{};
        p.local.addr = reinterpret_cast<sockaddr*>(&local);
        p.local.addrlen = local_len;
        p.remote.addr = reinterpret_cast<sockaddr*>(&remote);
        p.remote.addrlen = remote_len;
        return p;
    }

    // Builds the connection and its TLS session from a client's first datagram. It only looks at
    // the packet header; run then feeds the same datagram to ngtcp2_conn_read_pkt. On false, conn
    // or session may already exist, and the caller must drop them.
    bool accept(const uint8_t* data, size_t len) {
        ngtcp2_pkt_hd hd;
        if (ngtcp2_accept(&hd, data, len) != 0) return false;
        ngtcp2_callbacks cb{};
        cb.recv_client_initial = ngtcp2_crypto_recv_client_initial_cb;
        cb.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
        cb.encrypt = ngtcp2_crypto_encrypt_cb;
        cb.decrypt = ngtcp2_crypto_decrypt_cb;
        cb.hp_mask = ngtcp2_crypto_hp_mask_cb;
        cb.update_key = ngtcp2_crypto_update_key_cb;
        cb.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
        cb.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
        cb.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
        cb.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
        cb.rand = rand_cb;
        cb.get_new_connection_id = new_cid;
        cb.handshake_completed = on_handshake;
        cb.recv_stream_data = on_stream_data;
        ngtcp2_settings settings;
        ngtcp2_settings_default(&settings);
        settings.initial_ts = now_ns();
        // A 1 ms initial RTT: with the default 333 ms ngtcp2 paces its
        // second flight by tens of milliseconds on loopback.
        settings.initial_rtt = NGTCP2_MILLISECONDS;
        ngtcp2_transport_params params;
        ngtcp2_transport_params_default(&params);
        params.initial_max_streams_bidi = 10;
        params.initial_max_streams_uni = 10;
        params.initial_max_stream_data_bidi_local = 1 << 20;
        params.initial_max_stream_data_bidi_remote = 1 << 20;
        params.initial_max_stream_data_uni = 1 << 20;
        params.initial_max_data = 4 << 20;
        params.max_idle_timeout = 30 * NGTCP2_SECONDS;
        // The client checks that this equals the destination ID it chose for its first packet, and
        // fails the handshake if it does not.
        params.original_dcid = hd.dcid;
        params.stateless_reset_token_present = 1;
        rand_bytes(params.stateless_reset_token, sizeof params.stateless_reset_token);
        std::memcpy(reset_token, params.stateless_reset_token, sizeof reset_token);
        ngtcp2_cid scid;
        scid.datalen = 18;
        rand_bytes(scid.data, scid.datalen);
        ngtcp2_path p = path();
        // The client's source ID becomes the destination of our packets, and the random 18 bytes
        // become our own ID. Passing this as user data is what lets the callbacks find the Server.
        int rv = ngtcp2_conn_server_new(&conn, &hd.scid, &scid, &p, hd.version, &cb, &settings, &params, nullptr, this);
        if (rv != 0) {
            say(std::string("error server_new: ") + ngtcp2_strerror(rv));
            return false;
        }
        gnutls_init(&session, GNUTLS_SERVER | GNUTLS_ENABLE_EARLY_DATA | GNUTLS_NO_END_OF_EARLY_DATA);
        // QUIC requires TLS 1.3 and forbids its middlebox compatibility mode, so both are fixed
        // here. The cipher and group options narrow the lists by first removing all entries and
        // then adding the named one.
        std::string prio = "NORMAL:-VERS-ALL:+VERS-TLS1.3:%DISABLE_TLS13_COMPAT_MODE";
        if (!opt.cipher.empty()) prio += ":-CIPHER-ALL:+" + opt.cipher;
        else prio += ":-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305";
        if (!opt.group.empty()) prio += ":-GROUP-ALL:+GROUP-" + opt.group;
        const char* err = nullptr;
        if (gnutls_priority_set_direct(session, prio.c_str(), &err) < 0) {
            say("error priority");
            return false;
        }
        gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, cred);
        gnutls_datum_t proto{reinterpret_cast<unsigned char*>(opt.alpn.data()), static_cast<unsigned>(opt.alpn.size())};
        // With the mandatory flag, a client that offers no matching protocol fails the handshake.
        gnutls_alpn_set_protocols(session, &proto, 1, opt.alpn_optional ? 0 : GNUTLS_ALPN_MANDATORY);
        ngtcp2_crypto_gnutls_configure_server_session(session);
        ref.get_conn = get_conn;
        ref.user_data = this;
        gnutls_session_set_ptr(session, &ref);
        ngtcp2_conn_set_tls_native_handle(conn, session);
        return true;
    }

    void send(const uint8_t* data, size_t len) {
        sendto(fd, data, len, 0, reinterpret_cast<sockaddr*>(&remote), remote_len);
    }

    // Only sets finished and does not free the connection, because callers such as write_out are
    // still using it. When passes are checked, "pass none" is printed before the "end" line if no
    // verdict was given.
    void end(const std::string& why) {
        if (!opt.pass_key.empty() && !pass_reported) {
            pass_reported = true;
            say("pass none");
        }
        say("end " + why);
        finished = true;
    }

    // Must run before drop_connection, as the code and reason are read from the conn.
    void record_close() {
        ngtcp2_connection_close_error cc;
        ngtcp2_conn_get_connection_close_error(conn, &cc);
        std::string kind = cc.type == NGTCP2_CONNECTION_CLOSE_ERROR_CODE_TYPE_APPLICATION ? "application" : "transport";
        say("client_close " + kind + " " + std::to_string(cc.error_code) + " " +
            std::string(reinterpret_cast<char*>(cc.reason), cc.reasonlen));
    }

    void close_with(uint64_t code, const std::string& reason) {
        ngtcp2_connection_close_error cc;
        ngtcp2_connection_close_error_set_application_error(&cc, code, reinterpret_cast<const uint8_t*>(reason.data()), reason.size());
        uint8_t buf[1500];
        ngtcp2_path_storage ps;
        ngtcp2_path_storage_zero(&ps);
        ngtcp2_pkt_info pi;
        auto n = ngtcp2_conn_write_connection_close(conn, &ps.path, &pi, buf, sizeof buf, &cc, now_ns());
        if (n > 0) send(buf, n);
    }

    // Does what has fallen due (the answer, a reset or a refusal) and then packs pending stream
    // data into packets until ngtcp2 has no more to send for now.
    void write_out() {
        if (!conn || finished) return;
        // answered makes this happen once per connection; it also tells the reset step below that
        // the answer has been queued.
        if (open_at && now_ns() >= open_at && !answered) {
            answered = true;
            open_at = 0;
            if (opt.stateless_reset) {
                // Behave as a server that lost the connection's state.
                uint8_t pkt[64], rnd[30];
                rand_bytes(rnd, sizeof rnd);
                auto n = ngtcp2_pkt_write_stateless_reset(pkt, sizeof pkt, reset_token, rnd, sizeof rnd);
                if (n > 0) send(pkt, n);
                end("stateless_reset");
                return;
            }
            // Started before the stream is opened. A failure is only printed, and the answer still
            // goes out.
            if (opt.key_update) {
                int rv = ngtcp2_conn_initiate_key_update(conn, now_ns());
                say(std::string("key_update ") + (rv == 0 ? "started" : ngtcp2_strerror(rv)));
            }
            int64_t id;
            if (ngtcp2_conn_open_uni_stream(conn, &id, nullptr) == 0) {
                auto& o = out[id];
                // For a reset, half of the answer is queued without a FIN: the default 20 bytes
                // give "hello from". The missing FIN is how the step at the end recognises the
                // stream.
                if (opt.reset_code >= 0) {
                    o.data = opt.answer.substr(0, opt.answer.size() / 2);
                    o.fin = false;
                } else {
                    o.data = opt.answer;
                    o.fin = true;
                }
                say("answer_stream " + std::to_string(id));
            }
        }
        // on_handshake leaves open_at unset when a close code is given, so the block above was
        // skipped and answered is still false here.
        if (handshake_done && opt.close_error >= 0 && !answered) {
            answered = true;
            close_with(opt.close_error, "refused by the test peer");
            end("closed_with_error");
            return;
        }
        uint8_t buf[1500];
        // Streams the client's flow control holds back in this round.
        std::set<int64_t> blocked;
        // Bounds the work of one call, so that control returns to run and incoming packets are
        // read.
        for (int guard = 0; guard < 1000; ++guard) {
            ngtcp2_path_storage ps;
            ngtcp2_path_storage_zero(&ps);
            ngtcp2_pkt_info pi;
            int64_t sid = -1;
            OutStream* o = nullptr;
            for (auto& [id, s] : out)
                if (!blocked.count(id) && (s.offset < s.data.size() || (s.fin && !s.fin_sent))) {
                    sid = id;
                    o = &s;
                    break;
                }
            ngtcp2_vec vec{};
            // MORE lets ngtcp2 keep a part-filled packet open for data of other streams. Once no
            // stream is left to pick, the call with stream -1 completes that packet.
            uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
            ngtcp2_ssize consumed = -1;
            if (o) {
                vec.base = reinterpret_cast<uint8_t*>(o->data.data()) + o->offset;
                vec.len = o->data.size() - o->offset;
                // The flag can be given with every piece: ngtcp2 sends FIN only with the last
                // byte, which is why fin_sent waits until offset reaches the size.
                if (o->fin) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
            }
            auto n = ngtcp2_conn_writev_stream(conn, &ps.path, &pi, buf, sizeof buf, &consumed, flags, sid,
                                               o ? &vec : nullptr, o ? 1 : 0, now_ns());
            // The packet in buf is unfinished and not to be sent yet. The next call must get the
            // same buffer, so nothing may write to buf in between.
            if (n == NGTCP2_ERR_WRITE_MORE) {
                // Minus one means no stream data went in. Zero counts as progress, as it is what
                // an empty stream's FIN gives.
                if (o && consumed >= 0) {
                    o->offset += consumed;
                    if (o->fin && o->offset == o->data.size()) o->fin_sent = true;
                }
                continue;
            }
            if (n == NGTCP2_ERR_STREAM_DATA_BLOCKED) {
                // Without this the loop would pick the same stream, the first in the map, again
                // and again and starve the others. The set lasts for this call only, so the stream
                // is tried again in the next round.
                blocked.insert(sid);
                continue;
            }
            if (n == NGTCP2_ERR_STREAM_SHUT_WR) {
                // Nothing more can be sent on this stream, for instance after the client asked to
                // stop; marking it complete keeps it from being picked again.
                if (o) o->fin_sent = true, o->offset = o->data.size();
                continue;
            }
            if (n < 0) {
                end(std::string("write_error ") + ngtcp2_strerror(n));
                return;
            }
            if (o && consumed >= 0) {
                o->offset += consumed;
                if (o->fin && o->offset == o->data.size()) o->fin_sent = true;
            }
            if (n == 0) break;
            send(buf, n);
        }
        // A reset goes after the first half of the answer.
        if (opt.reset_code >= 0 && answered) {
            for (auto& [id, s] : out)
                if ((id & 3) == 3 && s.offset == s.data.size() && !s.fin_sent) {
                    ngtcp2_conn_shutdown_stream_write(conn, id, opt.reset_code);
                    s.fin_sent = true;
                    say("reset_stream " + std::to_string(id));
                    // Sends the reset at once. The nested call cannot repeat this step for the
                    // same stream, because fin_sent is already set.
                    write_out();
                    return;
                }
        }
    }

    int run() {
        int served = 0;
        uint8_t buf[65536];
        while (served < opt.connections) {
            int timeout = -1;
            if (conn) {
                std::uint64_t t = now_ns();
                std::uint64_t exp = ngtcp2_conn_get_expiry(conn);
                if (open_at) exp = std::min(exp, open_at);
                // Rounds up to whole milliseconds: 1200000 ns left gives 2. Rounding down would
                // turn the last fraction into 0 and make the loop spin. The wait is capped at one
                // second, and with no connection poll waits without limit.
                timeout = exp <= t ? 0 : int(std::min<std::uint64_t>((exp - t + 999999) / 1000000, 1000));
            }
            pollfd p{fd, POLLIN, 0};
            int rv = poll(&p, 1, timeout);
            if (rv > 0) {
                sockaddr_storage from{};
                socklen_t from_len = sizeof from;
                ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &from_len);
                if (n <= 0) continue;
                if (!conn) {
                    remote = from;
                    remote_len = from_len;
                    if (!accept(buf, n)) {
                        // A datagram that cannot start a connection does not count towards the
                        // number served.
                        drop_connection();
                        continue;
                    }
                }
                // While a connection is open, datagrams from any other address or port are
                // ignored, including those of a second client.
                if (from_len != remote_len || std::memcmp(&from, &remote, from_len) != 0) continue;
                ngtcp2_path pth = path();
                ngtcp2_pkt_info pi{};
                int r = ngtcp2_conn_read_pkt(conn, &pth, &pi, buf, n, now_ns());
                // ngtcp2 returns this when the client has closed the connection, so nothing is
                // sent back. Any other error is turned into a transport close code and sent to the
                // client.
                if (r == NGTCP2_ERR_DRAINING) {
                    record_close();
                    end("client_closed");
                } else if (r != 0) {
                    ngtcp2_connection_close_error cc;
                    ngtcp2_connection_close_error_set_transport_error_liberr(&cc, r, nullptr, 0);
                    uint8_t out_buf[1500];
                    ngtcp2_path_storage ps;
                    ngtcp2_path_storage_zero(&ps);
                    ngtcp2_pkt_info opi;
                    auto w = ngtcp2_conn_write_connection_close(conn, &ps.path, &opi, out_buf, sizeof out_buf, &cc, now_ns());
                    if (w > 0) send(out_buf, w);
                    end(std::string("read_error ") + ngtcp2_strerror(r));
                }
            }
            if (conn && !finished) {
                std::uint64_t t = now_ns();
                if (ngtcp2_conn_get_expiry(conn) <= t) {
                    // Must come before write_out: it notes which timers have run out, and the
                    // packets they call for are written there. An idle timeout is returned as an
                    // error and ends the connection.
                    int r = ngtcp2_conn_handle_expiry(conn, t);
                    if (r != 0) end(std::string("expired ") + ngtcp2_strerror(r));
                }
            }
            if (conn && !finished) write_out();
            // The one place where a finished connection is freed and counted, reached once no
            // callback or writer is using it.
            if (conn && finished) {
                drop_connection();
                ++served;
            }
        }
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Server s;
    Options& o = s.opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the value and moves i past it, so the loop does not read
        // it as an option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value for %s\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--cert") o.cert = next();
        else if (a == "--key") o.key = next();
        else if (a == "--family") o.family = std::stoi(next());
        else if (a == "--alpn") o.alpn = next();
        else if (a == "--answer") o.answer = next();
        else if (a == "--answer-file") {
            std::ifstream in(next(), std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read the answer file\n");
                return 2;
            }
            std::ostringstream whole;
            whole << in.rdbuf();
            o.answer = std::move(whole).str();
        } else if (a == "--check-pass") o.pass_key = next();
        else if (a == "--answer-size") {
            size_t n = std::stoul(next());
            o.answer.clear();
            // Repeats the alphabet, so lost or reordered bytes show up: 28 gives a to z and then
            // "ab". This, --answer and --answer-file set the same field, and the last one given
            // wins.
            for (size_t k = 0; k < n; ++k) o.answer += static_cast<char>('a' + k % 26);
        } else if (a == "--no-stream") o.no_stream = true;
        else if (a == "--delay-ms") o.delay_ms = std::stol(next());
        else if (a == "--reset") o.reset_code = std::stoll(next());
        else if (a == "--close-error") o.close_error = std::stoll(next());
        else if (a == "--cipher") o.cipher = next();
        else if (a == "--group") o.group = next();
        else if (a == "--connections") o.connections = std::stoi(next());
        else if (a == "--skip-key-check") o.skip_key_check = true;
        else if (a == "--alpn-optional") o.alpn_optional = true;
        else if (a == "--key-update") o.key_update = true;
        else if (a == "--stateless-reset") o.stateless_reset = true;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    // Exit status 1 means the certificate or socket could not be set up; bad arguments give 2.
    if (!s.setup()) return 1;
    return s.run();
}
