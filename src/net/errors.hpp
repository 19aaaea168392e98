// The one error type of the network client: the list service client, the
// identity key and the status query return either their result or a
// NetError. Its display text is what reaches the player, and the window
// recognises some failures by fragments of it ("the list said 429",
// "the list: ", "asking for more work"), so the prefixes below are fixed.
// This file only holds and renders errors; it decides nothing.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <system_error>

namespace kalv {

enum class NetErrorKind {
    Other,     // the text itself, no prefix
    Socket,    // "This system's network refused Kalv's socket: {system error}"
    Tls,       // "tls: {}"
    Key,       // "key: {}"
    Protocol,  // "protocol: {}"
    Refused,   // "refused: {}"
    Message,   // "message: {}": a JSON reading or writing error
};

class NetError {
public:
    static NetError other(std::string text) { return NetError(NetErrorKind::Other, std::move(text)); }
    static NetError socket(std::error_code error);
    static NetError tls(std::string text) { return NetError(NetErrorKind::Tls, std::move(text)); }
    static NetError key(std::string text) { return NetError(NetErrorKind::Key, std::move(text)); }
    static NetError protocol(std::string text) { return NetError(NetErrorKind::Protocol, std::move(text)); }
    static NetError refused(std::string text) { return NetError(NetErrorKind::Refused, std::move(text)); }
    // A JSON error: the reader's message, and where it was found when known
    // (1-based line and column).
    static NetError message(std::string text, std::optional<std::uint64_t> line = std::nullopt,
                            std::optional<std::uint64_t> column = std::nullopt);

    NetErrorKind kind() const { return kind_; }
    // The payload without the kind's prefix.
    const std::string& text() const { return text_; }
    // The finished text for the player.
    std::string display() const;

    bool operator==(const NetError&) const = default;

private:
    NetError(NetErrorKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

    NetErrorKind kind_;
    std::string text_;
    std::optional<std::uint64_t> line_;    // Message only
    std::optional<std::uint64_t> column_;  // Message only
};

template <class T>
using NetResult = std::expected<T, NetError>;

inline std::unexpected<NetError> net_fail(NetError error) {
    return std::unexpected<NetError>(std::move(error));
}

}  // namespace kalv
