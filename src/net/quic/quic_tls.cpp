// GnuTLS session set up for QUIC and the hooks that move handshake bytes,
// secrets, alerts and transport parameters between it and the transport.
#include "net/quic/quic_tls.hpp"

#include <gnutls/gnutls.h>

#include <cerrno>

namespace kalv::tls {

// Runs the client side of a TLS 1.3 handshake for QUIC, with GnuTLS calling back into static hooks
// instead of reading and writing records. create() sets up the session and stores the object's
// pointer in it, which is how each hook that keeps state finds its QuicTls. start() and provide()
// both end in drive(), which advances the handshake; meanwhile the hooks queue outgoing bytes and
// secrets and store the peer's parameters, an alert or a verification error. The caller then
// collects the queues with take_output() and take_secrets().
std::string quic_priority() {
    return "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:"
           "+CHACHA20-POLY1305:%DISABLE_TLS13_COMPAT_MODE";
}

struct QuicTls::Impl {
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t cred = nullptr;
    // The session goes first because it refers to the credentials. Both pointers start as null, so
    // a create() that fails halfway still cleans up correctly.
    ~Impl() {
        if (session) gnutls_deinit(session);
        if (cred) gnutls_certificate_free_credentials(cred);
    }
};

struct Hooks {
    // Relies on create() having stored the pointer before any handshake call. The object lives on
    // the heap and cannot be copied, so its address stays valid for the session.
    static QuicTls* self(gnutls_session_t s) { return static_cast<QuicTls*>(gnutls_session_get_ptr(s)); }

    // Early data would also land in the default case; secret() drops that level before it gets
    // here.
    static Level level_of(gnutls_record_encryption_level_t l) {
        switch (l) {
            case GNUTLS_ENCRYPTION_LEVEL_INITIAL: return Level::initial;
            case GNUTLS_ENCRYPTION_LEVEL_HANDSHAKE: return Level::handshake;
            default: return Level::application;
        }
    }

    // GnuTLS calls this when it installs traffic secrets. Either pointer may be null when only one
    // direction changes, and that direction is then not queued. A nonzero return makes the
    // handshake fail, which is the outcome for a cipher outside the three that quic_priority()
    // enables.
    static int secret(gnutls_session_t s, gnutls_record_encryption_level_t level,
                      const void* read_secret, const void* write_secret, size_t size) {
        QuicTls* t = self(s);
        if (level == GNUTLS_ENCRYPTION_LEVEL_EARLY) return 0;
        quic::Aead aead;
        switch (gnutls_cipher_get(s)) {
            case GNUTLS_CIPHER_AES_128_GCM: aead = quic::Aead::aes128_gcm; break;
            case GNUTLS_CIPHER_AES_256_GCM: aead = quic::Aead::aes256_gcm; break;
            case GNUTLS_CIPHER_CHACHA20_POLY1305: aead = quic::Aead::chacha20_poly1305; break;
            default: return -1;
        }
        // The hash follows the cipher suite: SHA-384 goes with AES-256-GCM, SHA-256 with the other
        // two.
        quic::Hash hash = gnutls_prf_hash_get(s) == GNUTLS_DIG_SHA384 ? quic::Hash::sha384 : quic::Hash::sha256;
        auto add = [&](const void* p, bool write) {
            if (!p) return;
            auto b = static_cast<const std::uint8_t*>(p);
            t->secrets_.push_back({level_of(level), write, aead, hash, quic::Bytes(b, b + size)});
        };
        add(read_secret, false);
        add(write_secret, true);
        return 0;
    }

    // Takes the place of record output. Bytes are joined only to the last entry and only at the
    // same level, so the queue keeps the order in which GnuTLS produced them: 100 and then 50
    // bytes at the initial level become one entry of 150, and a following handshake-level chunk
    // starts a new one.
    static int handshake_out(gnutls_session_t s, gnutls_record_encryption_level_t level,
                             gnutls_handshake_description_t, const void* data, size_t size) {
        QuicTls* t = self(s);
        auto b = static_cast<const std::uint8_t*>(data);
        Level l = level_of(level);
        if (!t->output_.empty() && t->output_.back().level == l)
            t->output_.back().data.insert(t->output_.back().data.end(), b, b + size);
        else
            t->output_.push_back({l, quic::Bytes(b, b + size)});
        return 0;
    }

    static int alert(gnutls_session_t s, gnutls_record_encryption_level_t, gnutls_alert_level_t,
                     gnutls_alert_description_t desc) {
        QuicTls* t = self(s);
        // The first alert wins; a later one does not replace the cause already recorded.
        if (!t->alert_) t->alert_ = static_cast<std::uint8_t>(desc);
        return 0;
    }

    static int params_send(gnutls_session_t s, gnutls_buffer_t out) {
        QuicTls* t = self(s);
        return gnutls_buffer_append_data(out, t->own_params_.data(), t->own_params_.size());
    }

    static int params_recv(gnutls_session_t s, const unsigned char* data, size_t size) {
        // Only a copy is kept here. That the extension arrived at all is checked in drive(), once
        // the handshake is done.
        self(s)->peer_params_ = quic::Bytes(data, data + size);
        return 0;
    }

    // Runs inside gnutls_handshake(), so its reason cannot be returned directly: the text is
    // parked in verify_error_ for failed() to pick up, and the nonzero return aborts the
    // handshake. Only the first certificate of the list, the server's own, goes to the verifier.
    static int verify(gnutls_session_t s) {
        QuicTls* t = self(s);
        unsigned count = 0;
        const gnutls_datum_t* certs = gnutls_certificate_get_peers(s, &count);
        if (!certs || count == 0) {
            t->verify_error_ = "the server sent no certificate";
            return -1;
        }
        auto ok = t->verifier_.verify_server_cert(
            std::string_view(reinterpret_cast<const char*>(certs[0].data), certs[0].size));
        if (!ok) {
            t->verify_error_ = ok.error();
            return -1;
        }
        return 0;
    }

    // There is no socket to read. EAGAIN makes GnuTLS report that it needs more input, which
    // drive() treats as waiting for the next provide().
    static ssize_t pull(gnutls_transport_ptr_t, void*, size_t) {
        errno = EAGAIN;
        return -1;
    }
    // Nothing should leave as TLS records, so an attempt to write one is an I/O error.
    static ssize_t push(gnutls_transport_ptr_t, const void*, size_t) {
        errno = EIO;
        return -1;
    }
};

Result<std::unique_ptr<QuicTls>> QuicTls::create(const TlsClientSettings& settings,
                                                 quic::Bytes transport_parameters) {
    std::unique_ptr<QuicTls> t(new QuicTls());
    t->impl_ = std::make_unique<Impl>();
    t->own_params_ = std::move(transport_parameters);
    t->verifier_ = settings.verifier;
    t->alpn_ = settings.alpn;
    // Without an offer, the ALPN check in drive() could never succeed, so this fails early.
    if (settings.alpn.empty()) return fail("no ALPN protocol to offer");
    auto& im = *t->impl_;
    int rv = gnutls_certificate_allocate_credentials(&im.cred);
    if (rv < 0) return fail(gnutls_strerror(rv));
    gnutls_certificate_set_verify_function(im.cred, Hooks::verify);
    // QUIC does not use the EndOfEarlyData message, hence the second flag.
    rv = gnutls_init(&im.session, GNUTLS_CLIENT | GNUTLS_NO_END_OF_EARLY_DATA);
    if (rv < 0) return fail(gnutls_strerror(rv));
    gnutls_session_set_ptr(im.session, t.get());
    const char* err_pos = nullptr;
    rv = gnutls_priority_set_direct(im.session, settings.priority.c_str(), &err_pos);
    if (rv < 0) return fail(std::string("TLS priority refused: ") + gnutls_strerror(rv));
    rv = gnutls_credentials_set(im.session, GNUTLS_CRD_CERTIFICATE, im.cred);
    if (rv < 0) return fail(gnutls_strerror(rv));
    if (!settings.server_name.empty()) {
        rv = gnutls_server_name_set(im.session, GNUTLS_NAME_DNS, settings.server_name.data(),
                                    settings.server_name.size());
        if (rv < 0) return fail(gnutls_strerror(rv));
    }
    std::vector<gnutls_datum_t> protos;
    for (const auto& p : settings.alpn)
        protos.push_back({reinterpret_cast<unsigned char*>(const_cast<char*>(p.data())),
                          static_cast<unsigned>(p.size())});
    // The flags are 0, so GnuTLS does not insist on a match; drive() compares the server's choice
    // with alpn_ itself.
    rv = gnutls_alpn_set_protocols(im.session, protos.data(), static_cast<unsigned>(protos.size()), 0);
    if (rv < 0) return fail(gnutls_strerror(rv));
    gnutls_handshake_set_secret_function(im.session, Hooks::secret);
    gnutls_handshake_set_read_function(im.session, Hooks::handshake_out);
    gnutls_alert_set_read_function(im.session, Hooks::alert);
    // The flags limit the extension to the two TLS 1.3 messages that carry it, ClientHello for our
    // parameters and EncryptedExtensions for the server's.
    rv = gnutls_session_ext_register(im.session, "QUIC Transport Parameters",
                                     0x39, GNUTLS_EXT_TLS,
                                     Hooks::params_recv, Hooks::params_send, nullptr, nullptr,
                                     nullptr,
                                     GNUTLS_EXT_FLAG_TLS | GNUTLS_EXT_FLAG_CLIENT_HELLO |
                                         GNUTLS_EXT_FLAG_EE);
    if (rv < 0) return fail(gnutls_strerror(rv));
    gnutls_transport_set_pull_function(im.session, Hooks::pull);
    gnutls_transport_set_push_function(im.session, Hooks::push);
    return t;
}

QuicTls::~QuicTls() = default;

// Asking GnuTLS to send the fitting alert makes it call the alert hook, which fills alert_. When
// that yields nothing, handshake_failure stands in, so alert() has a value after this. A stored
// verification text is preferred because GnuTLS's own error says only that the certificate was
// refused.
Result<void> QuicTls::failed(int rv) {
    gnutls_alert_send_appropriate(impl_->session, rv);
    if (!alert_) alert_ = GNUTLS_A_HANDSHAKE_FAILURE;
    if (verify_error_) return fail(*verify_error_);
    return fail(std::string("TLS handshake failed: ") + gnutls_strerror(rv));
}

// Success does not mean the handshake is finished: waiting for more peer bytes also returns
// success, and complete() tells the two apart.
Result<void> QuicTls::drive() {
    if (complete_) return {};
    int rv = gnutls_handshake(impl_->session);
    if (rv == 0) {
        // The transport checks what GnuTLS does not enforce.
        std::string chosen = selected_alpn();
        // An empty choice matches nothing unless an empty name was offered, so a server that
        // ignores ALPN is normally refused here.
        bool offered = false;
        for (const auto& p : alpn_) offered = offered || p == chosen;
        if (!offered) {
            alert_ = GNUTLS_A_NO_APPLICATION_PROTOCOL;
            return fail(chosen.empty() ? "the server chose no application protocol"
                                       : "the server chose the application protocol \"" + chosen +
                                             "\", which was not offered");
        }
        if (!peer_params_) {
            alert_ = GNUTLS_A_MISSING_EXTENSION;
            return fail("the server sent no QUIC transport parameters");
        }
        // Set only after both checks, so complete() implies an accepted protocol and received
        // transport parameters.
        complete_ = true;
        return {};
    }
    // Non-fatal results, such as a warning, leave the handshake open for the next call.
    if (rv == GNUTLS_E_AGAIN || rv == GNUTLS_E_INTERRUPTED || !gnutls_error_is_fatal(rv)) return {};
    return failed(rv);
}

Result<void> QuicTls::start() { return drive(); }

// Empty data skips the write and merely drives the handshake again.
Result<void> QuicTls::provide(Level level, quic::ByteView data) {
    gnutls_record_encryption_level_t l = level == Level::initial     ? GNUTLS_ENCRYPTION_LEVEL_INITIAL
                                         : level == Level::handshake ? GNUTLS_ENCRYPTION_LEVEL_HANDSHAKE
                                                                     : GNUTLS_ENCRYPTION_LEVEL_APPLICATION;
    if (!data.empty()) {
        int rv = gnutls_handshake_write(impl_->session, l, data.data(), data.size());
        if (rv < 0 && gnutls_error_is_fatal(rv)) {
            // Post-handshake messages (session tickets) we cannot use are
            // no reason to drop a working connection.
            if (complete_) return {};
            return failed(rv);
        }
    }
    return drive();
}

// Taking the queue empties it, so each chunk is handed out once.
std::vector<QuicTls::Output> QuicTls::take_output() { return std::exchange(output_, {}); }
std::vector<QuicTls::Secret> QuicTls::take_secrets() { return std::exchange(secrets_, {}); }

// Returns an empty string when no protocol was negotiated.
std::string QuicTls::selected_alpn() const {
    gnutls_datum_t p{};
    if (gnutls_alpn_get_selected_protocol(impl_->session, &p) < 0) return {};
    return std::string(reinterpret_cast<const char*>(p.data), p.size);
}

// Refused until drive() has accepted the handshake, including its ALPN and parameter checks.
Result<std::string> QuicTls::export_keying_material(std::string_view label, std::string_view context,
                                                    std::size_t length) const {
    if (!complete_) return fail("the handshake is not complete");
    std::string out(length, '\0');
    int rv = gnutls_prf_rfc5705(impl_->session, label.size(), label.data(), context.size(),
                                context.empty() ? nullptr : context.data(), length, out.data());
    if (rv < 0) return fail(gnutls_strerror(rv));
    return out;
}

std::string QuicTls::cipher_name() const {
    const char* n = gnutls_cipher_get_name(gnutls_cipher_get(impl_->session));
    return n ? n : "";
}

}  // namespace kalv::tls
