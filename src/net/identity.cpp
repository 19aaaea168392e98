// Identity key file handling and Ed25519 through nettle. Reading takes no
// lock; making a key does, and reads again under it, so of several makers
// racing on a fresh folder exactly one writes and all return its key.
#include "net/identity.hpp"

#include <nettle/eddsa.h>

#include <mutex>
#include <optional>
#include <system_error>

#include "util/hex.hpp"
#include "platform/file_lock.hpp"
#include "platform/files.hpp"
#include "platform/owner_only_file.hpp"
#include "platform/random.hpp"

namespace kalv {

namespace {

namespace fs = std::filesystem;

std::string path_text(const fs::path& p) { return p.string(); }

// Used both to make a key and to check one that was read, so both go by the same derivation.
Ed25519PublicKey public_key_of(const Ed25519Seed& seed) {
    Ed25519PublicKey key{};
    ed25519_sha512_public_key(key.data(), seed.data());
    return key;
}

// Bytes of the file, absent (std::nullopt) when it does not exist.
NetResult<std::optional<std::string>> read_identity_file(const fs::path& path) {
    auto bytes = platform::read_file_limited(path, identity_file_cap);
    if (bytes) return std::optional<std::string>(std::move(*bytes));
    // Absence is kept apart from other failures because identity_key makes a new key only for an
    // absent file; an unreadable key must not be taken for a missing one.
    if (platform::is_not_found(bytes.error())) return std::optional<std::string>();
    return net_fail(NetError::other(path_text(path) + ": it is there but can't be read, and is left as it is: " +
                                    platform::describe(bytes.error())));
}

// flock refuses with these on a file system without locks.
bool means_no_locks(const std::error_code& code) {
    return code == std::errc::no_lock_available || code == std::errc::invalid_argument ||
           code == std::errc::operation_not_supported || code == std::errc::function_not_supported;
}

NetResult<platform::FileLock> lock_identity_file(const fs::path& path) {
    // The lock is a file of its own, since the key file does not exist yet and only appears
    // through a rename.
    const fs::path lock_path = path_with_suffix(path, ".lock");
    auto lock = platform::FileLock::acquire(lock_path);
    if (lock) return std::move(*lock);
    if (means_no_locks(lock.error()))
        return net_fail(NetError::other(path_text(lock_path) +
                                        ": no new key is made, as files here can't be locked (keep it on another "
                                        "disk, or copy a key there): " +
                                        platform::describe(lock.error())));
    return net_fail(NetError::other(path_text(lock_path) + ": " + platform::describe(lock.error())));
}

// Writes beside the target and renames, so a reader, who takes no lock, finds either no key file
// or a whole one. The caller must hold the file lock, as the ".new" name is the same for every
// maker.
NetResult<void> write_identity_file(const fs::path& path, std::string_view bytes) {
    const fs::path new_path = path_with_suffix(path, ".new");
    std::error_code ec;
    // Clears what an interrupted run left behind. Under the lock it cannot be another maker's file
    // in progress.
    fs::remove(new_path, ec);
    if (ec && !platform::is_not_found(ec))
        return net_fail(NetError::other(path_text(new_path) + ": " + platform::describe(ec)));
    auto written = platform::write_new_owner_only_file(new_path, bytes);
    if (!written) {
        const auto& failure = written.error();
        // When the file was not created, there is nothing of ours to remove; otherwise the partly
        // written file is removed below.
        if (!failure.created)
            return net_fail(NetError::other(path_text(new_path) + ": " + platform::describe(failure.code)));
        fs::remove(new_path, ec);
        return net_fail(NetError::other(path_text(path) + ": " + platform::describe(failure.code)));
    }
    fs::rename(new_path, path, ec);
    if (ec) {
        // A separate code, so that `ec` still holds the reason of the failed rename for the
        // message.
        std::error_code ignored;
        fs::remove(new_path, ignored);
        return net_fail(NetError::other(path_text(path) + ": " + platform::describe(ec)));
    }
    return {};
}

// Threads of this process queue here before the file lock, which is what
// keeps other processes apart.
std::mutex& maker_mutex() {
    // Built on first use, which the language makes thread-safe; one mutex serves all key files.
    static std::mutex m;
    return m;
}

}  // namespace

std::string Identity::public_key_hex() const {
    return hex_lower(std::string_view(reinterpret_cast<const char*>(public_key_.data()), public_key_.size()));
}

fs::path identity_key_path(const fs::path& data_folder) { return data_folder / "identity.key"; }

fs::path path_with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    // Appends to the file name itself: "identity.key" becomes "identity.key.lock". The "/"
    // operator would make a child path, and replacing the extension would lose ".key".
    out += std::string(suffix);
    return out;
}

NetResult<Identity> identity_from_document(std::string_view bytes) {
    auto doc = read_identity_document(bytes);
    if (!doc) return net_fail(NetError::key(doc.error()));
    // Signing uses both halves, so a document whose public key does not belong to its seed is
    // refused here and not found out later through signatures that do not verify.
    if (public_key_of(doc->seed) != doc->public_key) return net_fail(NetError::key("InconsistentComponents"));
    Identity identity;
    // The bytes are kept exactly as given, not written anew from the parsed parts.
    identity.document_ = std::string(bytes);
    identity.seed_ = doc->seed;
    identity.public_key_ = doc->public_key;
    return identity;
}

NetResult<Identity> make_identity() {
    Ed25519Seed seed{};
    if (!platform::fill_random(seed)) return net_fail(NetError::key("could not make a key"));
    // A fresh key goes through the same reading and checking as a stored one, so a document that
    // could not be read back is never returned.
    return identity_from_document(write_identity_document(seed, public_key_of(seed)));
}

NetResult<Identity> identity_key(const fs::path& key_file) {
    auto bytes = read_identity_file(key_file);
    if (!bytes) return net_fail(std::move(bytes.error()));
    // The inner optional tells whether the file exists, not whether it has content: an empty file
    // is parsed too. A document that does not pass returns its error, and no new key takes its
    // place.
    if (*bytes) return identity_from_document(**bytes);

    // The folder must exist before the lock file can be created in it. A bare file name has no
    // parent, and there is nothing to create.
    if (key_file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(key_file.parent_path(), ec);
        if (ec) return net_fail(NetError::other(path_text(key_file.parent_path()) + ": " + platform::describe(ec)));
    }
    // The mutex is taken before the file lock, and as locals end in reverse order, the file lock
    // is let go first.
    std::lock_guard in_process(maker_mutex());
    auto lock = lock_identity_file(key_file);
    if (!lock) return net_fail(std::move(lock.error()));

    // Another maker may have finished since the first read. If A and B both found nothing and A
    // got the lock first, B finds A's key here and returns it.
    bytes = read_identity_file(key_file);
    if (!bytes) return net_fail(std::move(bytes.error()));
    if (*bytes) return identity_from_document(**bytes);

    auto made = make_identity();
    if (!made) return made;
    // The key is returned only once it is stored; otherwise the caller would use an identity that
    // is gone at the next start.
    if (auto written = write_identity_file(key_file, made->document()); !written)
        return net_fail(std::move(written.error()));
    return made;
}

std::string sign_hex(const Identity& identity, std::string_view message) {
    std::uint8_t signature[ED25519_SIGNATURE_SIZE];
    ed25519_sha512_sign(identity.public_key_.data(), identity.seed_.data(), message.size(),
                        reinterpret_cast<const std::uint8_t*>(message.data()), signature);
    // 64 signature bytes give 128 hexadecimal digits.
    return hex_lower(std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

bool verify_hex_signature(std::string_view public_key_hex, std::string_view message,
                          std::string_view signature_hex) {
    auto key = hex_decode(public_key_hex);
    auto signature = hex_decode(signature_hex);
    // The lengths are checked first because nettle takes bare pointers and reads a fixed 32 and 64
    // bytes from them. Text that is not hexadecimal counts as a failed check, not as an error of
    // its own.
    if (!key || !signature || key->size() != ED25519_KEY_SIZE || signature->size() != ED25519_SIGNATURE_SIZE)
        return false;
    return ed25519_sha512_verify(reinterpret_cast<const std::uint8_t*>(key->data()), message.size(),
                                 reinterpret_cast<const std::uint8_t*>(message.data()),
                                 reinterpret_cast<const std::uint8_t*>(signature->data())) == 1;
}

}  // namespace kalv
