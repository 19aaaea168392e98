// A small DER reader for exactly the shapes the identity document may take:
// definite lengths in their shortest form (up to two length bytes, which
// covers any key file worth reading), tags compared as whole bytes.
#include "net/identity_document.hpp"

#include <optional>

namespace kalv {

namespace {

constexpr std::string_view ed25519_algorithm = "\x06\x03\x2B\x65\x70";

// Reads tag-length-value items off the front of a byte range.
class Der {
public:
    explicit Der(std::string_view bytes) : rest_(bytes) {}

    bool at_end() const { return rest_.empty(); }
    std::optional<std::uint8_t> peek_tag() const {
        if (rest_.empty()) return std::nullopt;
        return static_cast<std::uint8_t>(rest_[0]);
    }

    // The contents of the next item when its tag is `tag`; nothing when the
    // tag differs or the item is malformed.
    std::optional<std::string_view> take(std::uint8_t tag) {
        if (rest_.size() < 2 || static_cast<std::uint8_t>(rest_[0]) != tag) return std::nullopt;
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(rest_[i]); };
        std::size_t length = 0, header = 0;
        if (byte(1) < 0x80) {
            length = byte(1);
            header = 2;
        } else if (byte(1) == 0x81) {
            if (rest_.size() < 3 || byte(2) < 0x80) return std::nullopt;
            length = byte(2);
            header = 3;
        } else if (byte(1) == 0x82) {
            if (rest_.size() < 4) return std::nullopt;
            length = (std::size_t{byte(2)} << 8) | byte(3);
            if (length < 0x100) return std::nullopt;
            header = 4;
        } else {
            return std::nullopt;
        }
        if (rest_.size() - header < length) return std::nullopt;
        std::string_view contents = rest_.substr(header, length);
        rest_.remove_prefix(header + length);
        return contents;
    }

private:
    std::string_view rest_;
};

std::unexpected<std::string> refuse(const char* reason) { return std::unexpected<std::string>(reason); }

// A BIT STRING's contents holding 32 bytes and no padding bits.
std::optional<Ed25519PublicKey> key_bits(std::string_view bits) {
    if (bits.size() != 33 || bits[0] != '\0') return std::nullopt;
    Ed25519PublicKey key{};
    for (std::size_t i = 0; i < 32; ++i) key[i] = static_cast<std::uint8_t>(bits[i + 1]);
    return key;
}

}  // namespace

std::expected<IdentityDocument, std::string> read_identity_document(std::string_view der) {
    Der outer(der);
    auto body = outer.take(0x30);
    if (!body || !outer.at_end()) return refuse("InvalidEncoding");
    Der in(*body);

    auto version = in.take(0x02);
    if (!version || version->empty()) return refuse("InvalidEncoding");
    // A non-negative integer in its shortest form: one byte below 0x80, or a
    // zero byte before one of 0x80 and above (which is too new a version).
    if (version->size() == 1) {
        auto v = static_cast<std::uint8_t>((*version)[0]);
        if (v >= 0x80) return refuse("InvalidEncoding");
        if (v > 1) return refuse("VersionNotSupported");
    } else {
        if ((*version)[0] != '\0' || static_cast<std::uint8_t>((*version)[1]) < 0x80)
            return refuse("InvalidEncoding");
        return refuse("VersionNotSupported");
    }
    const bool version_two = (*version)[0] == '\x01';

    auto algorithm = in.take(0x30);
    if (!algorithm) return refuse("InvalidEncoding");
    if (*algorithm != ed25519_algorithm) return refuse("WrongAlgorithm");
    // The form without the public key is refused once the algorithm is known.
    if (!version_two) return refuse("VersionNotSupported");

    auto private_key = in.take(0x04);
    if (!private_key) return refuse("InvalidEncoding");
    Der inner(*private_key);
    auto seed_bytes = inner.take(0x04);
    if (!seed_bytes || !inner.at_end() || seed_bytes->size() != 32) return refuse("InvalidEncoding");

    if (in.peek_tag() == 0xA0 && !in.take(0xA0)) return refuse("InvalidEncoding");

    if (in.at_end()) return refuse("PublicKeyIsMissing");
    std::optional<Ed25519PublicKey> public_key;
    if (in.peek_tag() == 0x81) {
        auto bits = in.take(0x81);
        if (bits) public_key = key_bits(*bits);
    } else if (in.peek_tag() == 0xA1) {
        if (auto wrapped = in.take(0xA1)) {
            Der explicit_tag(*wrapped);
            auto bits = explicit_tag.take(0x03);
            if (bits && explicit_tag.at_end()) public_key = key_bits(*bits);
        }
    }
    if (!public_key || !in.at_end()) return refuse("InvalidEncoding");

    IdentityDocument doc;
    for (std::size_t i = 0; i < 32; ++i) doc.seed[i] = static_cast<std::uint8_t>((*seed_bytes)[i]);
    doc.public_key = *public_key;
    return doc;
}

std::string write_identity_document(const Ed25519Seed& seed, const Ed25519PublicKey& public_key) {
    std::string out("\x30\x51\x02\x01\x01\x30\x05\x06\x03\x2B\x65\x70\x04\x22\x04\x20", 16);
    out.append(reinterpret_cast<const char*>(seed.data()), seed.size());
    out.append("\x81\x21\x00", 3);
    out.append(reinterpret_cast<const char*>(public_key.data()), public_key.size());
    return out;
}

}  // namespace kalv
