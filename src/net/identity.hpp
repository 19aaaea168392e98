// The player's identity: one Ed25519 key pair, made on first use and kept
// for good in "identity.key" in the data folder, as the raw bytes of a
// version-2 PKCS#8 document. The list service knows a player by the public
// key; requests are signed with the private one. The file is made
// owner-only and exclusively, serialised across threads and processes by a
// lock on "identity.key.lock", and put in place by a rename after a flush,
// so a reader sees no file or a whole one. A present file that does not
// read is never replaced. Nothing here logs, and the seed never leaves this
// module except inside the document.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "net/errors.hpp"
#include "net/identity_document.hpp"

namespace kalv {

class Identity {
public:
    // The document as read or made.
    const std::string& document() const { return document_; }
    const Ed25519PublicKey& public_key() const { return public_key_; }
    // The public key as 64 lower-case hexadecimal digits.
    std::string public_key_hex() const;

private:
    friend NetResult<Identity> identity_from_document(std::string_view bytes);
    friend std::string sign_hex(const Identity& identity, std::string_view message);

    std::string document_;
    Ed25519Seed seed_{};
    Ed25519PublicKey public_key_{};
};

// Largest key file that is read; a larger one is "there but can't be read".
inline constexpr std::uint64_t identity_file_cap = 64 * 1024;

// "identity.key" in the given data folder.
std::filesystem::path identity_key_path(const std::filesystem::path& data_folder);

// Loads the identity from the key file, or makes, stores and returns a new
// one when the file does not exist (creating its folders).
NetResult<Identity> identity_key(const std::filesystem::path& key_file);

// Plain Ed25519 (no pre-hash, no context) of the message: 128 lower-case
// hexadecimal digits.
std::string sign_hex(const Identity& identity, std::string_view message);

// Whether the signature (hex, either case, 64 bytes) of the message verifies
// with the public key (hex, either case, 32 bytes).
bool verify_hex_signature(std::string_view public_key_hex, std::string_view message,
                          std::string_view signature_hex);

// ---- The steps, for tests -------------------------------------------------

// Reads and checks a document; refusals are kind Key with the reason word,
// "InconsistentComponents" when the public key is not the seed's.
NetResult<Identity> identity_from_document(std::string_view bytes);
// A new key from the system's random source, as an 83-byte document.
NetResult<Identity> make_identity();
// The path's whole text with the suffix appended.
std::filesystem::path path_with_suffix(const std::filesystem::path& path, std::string_view suffix);

}  // namespace kalv
