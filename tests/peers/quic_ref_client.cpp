// Reference client for the benchmark: the same raw status exchange as the
// project's client, made with Debian's ngtcp2 and GnuTLS. Connects with
// ALPN "kalv-status/1" and server name "tovy" (certificate not checked),
// reads the server's first unidirectional stream to its end, closes with
// code 0 and reason "read", and prints "handshake_us N" and "total_us N"
// (from before the socket is made to after the close is sent) and
// "bytes N". Exits 1 with a message on failure. Only for benchmarks.
//
//   quic_ref_client HOST PORT
#include <arpa/inet.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <netdb.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Monotonic time in nanoseconds, the unit ngtcp2 takes for its timestamps, so one clock serves
// both its timers and the printed results, and a change of the system time cannot distort either.
std::uint64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000ull + ts.tv_nsec;
}

void rand_bytes(uint8_t* d, size_t n) { gnutls_rnd(GNUTLS_RND_RANDOM, d, n); }

// The state of one connection. Its address goes to ngtcp2 as user data and to GnuTLS through ref,
// so the object must not move once run() has handed them out.
struct Client {
    ngtcp2_conn* conn = nullptr;
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t cred = nullptr;
    ngtcp2_crypto_conn_ref ref{};
    int fd = -1;
    sockaddr_storage local{}, remote{};
    socklen_t local_len = sizeof local, remote_len = 0;
    std::uint64_t start = 0, handshake_at = 0;
    // Stream ids start at 0, so -1 means that no answer stream has been chosen yet.
    int64_t answer_stream = -1;
    std::string answer;
    bool done = false;

    // The crypto glue gets from the TLS session to ref and from there, through this, to the
    // connection. conn is read at each call, so it has to be set before the handshake starts.
    static ngtcp2_conn* get_conn(ngtcp2_crypto_conn_ref* r) { return static_cast<Client*>(r->user_data)->conn; }
    static void rand_cb(uint8_t* d, size_t n, const ngtcp2_rand_ctx*) { rand_bytes(d, n); }
    // ngtcp2 picks the length and this must fill exactly that many bytes. The random token lets a
    // peer recognise a stateless reset for this id.
    static int new_cid(ngtcp2_conn*, ngtcp2_cid* cid, uint8_t* token, size_t len, void*) {
        rand_bytes(cid->data, len);
        cid->datalen = len;
        rand_bytes(token, NGTCP2_STATELESS_RESET_TOKENLEN);
        return 0;
    }
    static int on_handshake(ngtcp2_conn*, void* u) {
        static_cast<Client*>(u)->handshake_at = now_ns();
        return 0;
    }
    // Gathers the answer. ngtcp2 delivers the data of a stream in order, so appending is enough,
    // and the end of the stream is what stops the loop in run().
    static int on_data(ngtcp2_conn* c, uint32_t flags, int64_t id, uint64_t, const uint8_t* d, size_t n, void* u, void*) {
        auto* s = static_cast<Client*>(u);
        // The two low bits of a stream id give its kind: 3 is server-initiated and unidirectional,
        // so ids 3, 7 and 11 match. The first one to deliver data is kept, and data on other
        // streams is dropped.
        if (s->answer_stream < 0 && (id & 3) == 3) s->answer_stream = id;
        if (id == s->answer_stream) {
            s->answer.append(reinterpret_cast<const char*>(d), n);
            if (flags & NGTCP2_STREAM_DATA_FLAG_FIN) s->done = true;
        }
        // Consumed bytes are handed back as flow-control credit, for dropped streams too. Without
        // this an answer longer than the 1 MiB stream window would stall.
        ngtcp2_conn_extend_max_stream_offset(c, id, n);
        ngtcp2_conn_extend_max_offset(c, n);
        return 0;
    }

    // The result points into local and remote instead of copying them, so it needs both addresses
    // and lengths filled in and is good only while this object lives.
    ngtcp2_path path() {
        ngtcp2_path p{};
        p.local.addr = reinterpret_cast<sockaddr*>(&local);
        p.local.addrlen = local_len;
        p.remote.addr = reinterpret_cast<sockaddr*>(&remote);
        p.remote.addrlen = remote_len;
        return p;
    }

    // Sends whatever ngtcp2 has ready, one datagram per pass, until it returns 0 because nothing
    // is due or it may not send more now. False means a connection error.
    bool flush() {
        uint8_t buf[1500];
        for (;;) {
            ngtcp2_path_storage ps;
            ngtcp2_path_storage_zero(&ps);
            ngtcp2_pkt_info pi;
            auto n = ngtcp2_conn_write_pkt(conn, &ps.path, &pi, buf, sizeof buf, now_ns());
            if (n < 0) return false;
            if (n == 0) return true;
            // A datagram that fails to leave is treated like one lost on the way: loss recovery
            // sends its data again later.
            send(fd, buf, n, 0);
        }
    }

    int run(const char* host, const char* port) {
        // Taken before the name lookup, so the lookup counts in both printed times.
        start = now_ns();
        addrinfo hints{}, *res = nullptr;
        hints.ai_socktype = SOCK_DGRAM;
        if (getaddrinfo(host, port, &hints, &res) != 0 || !res) return fail("cannot resolve");
        std::memcpy(&remote, res->ai_addr, res->ai_addrlen);
        remote_len = res->ai_addrlen;
        fd = socket(res->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        freeaddrinfo(res);
        // On a UDP socket this sends nothing. It fixes the peer, so send and recv need no address,
        // and lets getsockname report the real local address that the path needs.
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&remote), remote_len) != 0) return fail("cannot connect");
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len);

        // The ngtcp2_crypto helpers run the TLS handshake and packet protection; the four
        // callbacks set last are this client's own.
        ngtcp2_callbacks cb{};
        cb.client_initial = ngtcp2_crypto_client_initial_cb;
        cb.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
        cb.encrypt = ngtcp2_crypto_encrypt_cb;
        cb.decrypt = ngtcp2_crypto_decrypt_cb;
        cb.hp_mask = ngtcp2_crypto_hp_mask_cb;
        cb.recv_retry = ngtcp2_crypto_recv_retry_cb;
        cb.update_key = ngtcp2_crypto_update_key_cb;
        cb.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
        cb.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
        cb.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
        cb.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
        cb.rand = rand_cb;
        cb.get_new_connection_id = new_cid;
        cb.handshake_completed = on_handshake;
        cb.recv_stream_data = on_data;
        // QUIC wants at least 8 unpredictable bytes in the client's first destination id, from
        // which the keys of the Initial packets are derived.
        ngtcp2_cid dcid, scid;
        dcid.datalen = 8;
        scid.datalen = 8;
        rand_bytes(dcid.data, 8);
        rand_bytes(scid.data, 8);
        ngtcp2_settings settings;
        ngtcp2_settings_default(&settings);
        settings.initial_ts = now_ns();
        ngtcp2_transport_params params;
        ngtcp2_transport_params_default(&params);
        // What the server may send before more credit is given. Without a unidirectional stream
        // allowance it could not open the answer stream at all.
        params.initial_max_streams_uni = 100;
        params.initial_max_stream_data_uni = 1 << 20;
        params.initial_max_data = 4 << 20;
        params.max_idle_timeout = 15 * NGTCP2_SECONDS;
        ngtcp2_path p = path();
        // The last argument comes back as the user data that on_handshake and on_data cast to
        // Client.
        if (ngtcp2_conn_client_new(&conn, &dcid, &scid, &p, NGTCP2_PROTO_VER_V1, &cb, &settings, &params, nullptr, this))
            return fail("cannot make the connection");
        gnutls_certificate_allocate_credentials(&cred);
        gnutls_init(&session, GNUTLS_CLIENT | GNUTLS_ENABLE_EARLY_DATA | GNUTLS_NO_END_OF_EARLY_DATA);
        ngtcp2_crypto_gnutls_configure_client_session(session);
        const char* err = nullptr;
        // QUIC requires TLS 1.3 and does not use its middlebox compatibility mode, so older
        // versions and that mode are both switched off.
        gnutls_priority_set_direct(session,
                                   "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:"
                                   "+CHACHA20-POLY1305:%DISABLE_TLS13_COMPAT_MODE",
                                   &err);
        gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, cred);
        // The length leaves out the terminating zero, since ALPN names are counted bytes.
        gnutls_datum_t proto{(unsigned char*)"kalv-status/1", 13};
        gnutls_alpn_set_protocols(session, &proto, 1, 0);
        gnutls_server_name_set(session, GNUTLS_NAME_DNS, "tovy", 4);
        ref.get_conn = get_conn;
        ref.user_data = this;
        // The glue casts the session pointer to a conn_ref, so it must be ref and not this. It has
        // to be in place before the first flush() starts the handshake.
        gnutls_session_set_ptr(session, &ref);
        ngtcp2_conn_set_tls_native_handle(conn, session);

        uint8_t buf[65536];
        // Five seconds counted from start, so a slow name lookup uses up part of the allowance.
        std::uint64_t deadline = start + 5 * NGTCP2_SECONDS;
        while (!done) {
            if (!flush()) return fail("write failed");
            std::uint64_t t = now_ns();
            if (t > deadline) return fail("no answer in time");
            std::uint64_t exp = std::min<std::uint64_t>(ngtcp2_conn_get_expiry(conn), deadline);
            // poll counts in milliseconds, so the wait is rounded up: 1,200,000 ns gives
            // (1,200,000 + 999,999) / 1,000,000 = 2 ms. Rounding down would wake before the timer
            // is due and spin.
            int timeout = exp <= t ? 0 : int((exp - t + 999999) / 1000000);
            pollfd pf{fd, POLLIN, 0};
            if (poll(&pf, 1, timeout) > 0) {
                ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n > 0) {
                    ngtcp2_path rp = path();
                    ngtcp2_pkt_info pi{};
                    int rv = ngtcp2_conn_read_pkt(conn, &rp, &pi, buf, n, now_ns());
                    if (rv != 0) return fail(std::string("read failed: ") + ngtcp2_strerror(rv));
                }
            }
            t = now_ns();
            // Runs after a packet as well as after a timeout, as a timer may be due in both cases.
            // It only updates the state; the flush() at the top of the loop sends any probe or
            // retransmission.
            if (ngtcp2_conn_get_expiry(conn) <= t && ngtcp2_conn_handle_expiry(conn, t) != 0) return fail("expired");
        }
        ngtcp2_connection_close_error cc;
        ngtcp2_connection_close_error_set_application_error(&cc, 0, (const uint8_t*)"read", 4);
        ngtcp2_path_storage ps;
        ngtcp2_path_storage_zero(&ps);
        ngtcp2_pkt_info pi;
        auto n = ngtcp2_conn_write_connection_close(conn, &ps.path, &pi, buf, sizeof buf, &cc, now_ns());
        if (n > 0) send(fd, buf, n, 0);
        std::uint64_t end = now_ns();
        std::printf("handshake_us %llu\ntotal_us %llu\nbytes %zu\n", (unsigned long long)((handshake_at - start) / 1000),
                    (unsigned long long)((end - start) / 1000), answer.size());
        return 0;
    }

    // Always returns 1, so run() can report and leave in one statement; the message goes to stderr
    // and keeps the results on stdout parseable.
    int fail(const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quic_ref_client HOST PORT\n");
        return 2;
    }
    Client c;
    return c.run(argv[1], argv[2]);
}
