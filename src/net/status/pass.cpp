// Building the pass message and line; see the header.
#include "net/status/pass.hpp"

#include "util/text.hpp"

namespace kalv {

std::optional<std::string> pass_message(const KeyingExporter& connection, std::string_view fingerprint) {
    if (!connection) return std::nullopt;
    std::optional<std::string> exported = connection(pass_exporter_label, "", pass_exporter_length);
    // A short or long export is a refusal too: the server would compute
    // other bytes and the pass could never check.
    if (!exported || exported->size() != pass_exporter_length) return std::nullopt;
    std::string message("kalv status player 1", 20);
    message.push_back('\0');
    message += text::ascii_lower(fingerprint);
    message.push_back('\0');
    message += *exported;
    return message;
}

std::optional<std::string> pass_line(const KeyingExporter& connection, std::string_view fingerprint,
                                     const PassSigner& identity) {
    std::optional<std::string> message = pass_message(connection, fingerprint);
    if (!message || !identity.sign_hex) return std::nullopt;
    return "kalv-pass!1 player " + identity.public_key_hex + " " + identity.sign_hex(*message);
}

}  // namespace kalv
