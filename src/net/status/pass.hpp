// The pass line with which a player proves its identity to a game server
// during a status query. The signed message binds the pass to one TLS
// connection (through its keying-material exporter) and to the certificate
// fingerprint the player expects, so a pass seen by one server cannot be
// replayed on another connection. The connection and the key are reached
// through the two small seams below, so this file needs neither the
// transport nor the key store; sending the line is the query's business.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

// The TLS keying-material exporter of one connection: label, context and
// length -> that many bytes, or nullopt when the TLS layer refuses.
using KeyingExporter =
    std::function<std::optional<std::string>(std::string_view label, std::string_view context, std::size_t length)>;

// The player's identity as the pass needs it: the Ed25519 public key as 64
// lower-case hexadecimal digits, and a signer giving the Ed25519 signature
// of a message as 128 lower-case hexadecimal digits.
struct PassSigner {
    std::string public_key_hex;
    std::function<std::string(std::string_view message)> sign_hex;
};

inline constexpr std::string_view pass_exporter_label = "EXPORTER-kalv-status-player-1";
inline constexpr std::size_t pass_exporter_length = 32;

// "kalv status player 1" NUL, the fingerprint with A-Z lowered, NUL, and the
// connection's 32 exporter bytes; nullopt when the export is refused.
std::optional<std::string> pass_message(const KeyingExporter& connection, std::string_view fingerprint);

// "kalv-pass!1 player {key} {signature of pass_message}", no line end;
// nullopt when the exporter refuses (then no pass is sent).
std::optional<std::string> pass_line(const KeyingExporter& connection, std::string_view fingerprint,
                                     const PassSigner& identity);

}  // namespace kalv
