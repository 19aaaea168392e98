// The player's identity key: the document form (read and written), the key
// file's life (made once, owner-only, never replaced when it does not read,
// size-capped), signing against RFC 8032's vector, and many makers at once
// across threads and processes.
#include "net/identity.hpp"

#include <gtest/gtest.h>
#include <nettle/eddsa.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "util/hex.hpp"
#include "support/temp_dir.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// value() throws on bad hex, so a mistyped constant stops the run instead of turning into wrong
// bytes.
std::string bytes_of_hex(std::string_view hex) { return hex_decode(hex).value(); }

// RFC 8032, 7.1, test 1.
constexpr const char* rfc_seed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
// The public key that belongs to rfc_seed.
constexpr const char* rfc_public = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
// The signature over the empty message, made with rfc_seed.
constexpr const char* rfc_signature =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f"
    "0595bbe24655141438e7a100b";

// DER pieces that the tests join into key documents: here the version integer 1 and the Ed25519
// algorithm identifier, 3 + 7 = 10 bytes.
const std::string head = bytes_of_hex("020101" "300506032b6570");
// The seed sits in two nested octet strings: the outer one holds 0x22 = 34 bytes, which are the
// inner header of 2 and the 32 seed bytes.
const std::string seed_item = bytes_of_hex(std::string("04220420") + rfc_seed);
// Context tag 1 with 0x21 = 33 bytes: a count of zero unused bits, then the 32 key bytes.
const std::string public_item = bytes_of_hex(std::string("812100") + rfc_public);

// Writes the length as a single byte, which is valid DER only for bodies below 128 bytes. The
// longest one built here has 88.
std::string sequence(const std::string& body) {
    return std::string("\x30", 1) + static_cast<char>(body.size()) + body;
}

// std::copy doesn't check the room in the array, so the hex must not hold more bytes than a seed.
Ed25519Seed seed_array(std::string_view hex) {
    Ed25519Seed seed{};
    std::string b = bytes_of_hex(hex);
    std::copy(b.begin(), b.end(), seed.begin());
    return seed;
}

// The total is 2 bytes of sequence header + 10 of head + 36 of seed + 35 of public key = 83.
// Comparing against the joined pieces as well proves the helpers that the later cases rely on.
TEST(IdentityDocument, WrittenFormIsTheEightyThreeByteLayout) {
    Ed25519Seed seed = seed_array(rfc_seed);
    Ed25519PublicKey pub{};
    ed25519_sha512_public_key(pub.data(), seed.data());
    std::string doc = write_identity_document(seed, pub);
    ASSERT_EQ(doc.size(), 83u);
    EXPECT_EQ(hex_lower(doc), std::string("3051020101300506032b657004220420") + rfc_seed + "812100" + rfc_public);
    EXPECT_EQ(doc, sequence(head + seed_item + public_item));
}

struct DocCase {
    const char* name;
    std::string der;
    std::string outcome;  // "" accepted, else the reason word
};

TEST(IdentityDocument, AcceptsAndRefusesWithTheReasonWord) {
    // The same bit string in its older wrapping: an outer tag around a complete BIT STRING,
    // instead of the tag replacing the BIT STRING's own.
    const std::string explicit_public = bytes_of_hex(std::string("a123032100") + rfc_public);
    const std::string attributes = bytes_of_hex("a0053003020100");
    // Version integer 0. The case using it also lacks a public key, yet must report the version,
    // so the version is judged first.
    const std::string v1_head = bytes_of_hex("020100" "300506032b6570");
    const std::string other_algorithm = bytes_of_hex("020101" "300506032b6571");
    // In the two short-key cases the enclosing lengths are reduced to match (0x1f = 2 + 29 and
    // 0x20 = 1 + 31), so the DER stays well formed and the key size alone is wrong.
    const DocCase cases[] = {
        {"plain", sequence(head + seed_item + public_item), ""},
        {"older explicit public key", sequence(head + seed_item + explicit_public), ""},
        {"attributes skipped", sequence(head + seed_item + attributes + public_item), ""},
        {"text", "just a line of text\n", "InvalidEncoding"},
        {"empty", "", "InvalidEncoding"},
        {"trailing byte", sequence(head + seed_item + public_item) + std::string(1, '\0'), "InvalidEncoding"},
        {"version 1 form", sequence(v1_head + seed_item), "VersionNotSupported"},
        {"no public key", sequence(head + seed_item), "PublicKeyIsMissing"},
        {"x448", sequence(other_algorithm + seed_item + public_item), "WrongAlgorithm"},
        {"short seed", sequence(head + bytes_of_hex("041f041d") + std::string(29, 'a') + public_item),
         "InvalidEncoding"},
        {"short public key", sequence(head + seed_item + bytes_of_hex("812000") + std::string(31, 'b')),
         "InvalidEncoding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto id = identity_from_document(c.der);
        if (c.outcome.empty()) {
            ASSERT_TRUE(id.has_value()) << id.error().display();
            EXPECT_EQ(id->public_key_hex(), rfc_public);
            // The document is kept byte for byte as given, not written anew: the older form and
            // the one with attributes would otherwise come back in the 83-byte layout.
            EXPECT_EQ(id->document(), c.der);
        } else {
            ASSERT_FALSE(id.has_value());
            EXPECT_EQ(id.error().kind(), NetErrorKind::Key);
            EXPECT_EQ(id.error().text(), c.outcome);
        }
    }
}

// The public key has the right length and place, so the mismatch shows only when it is compared
// with the key derived from the seed.
TEST(IdentityDocument, PublicKeyOfAnotherSeedIsInconsistent) {
    std::string other_public = bytes_of_hex("812100") + std::string(32, '\x11');
    auto id = identity_from_document(sequence(head + seed_item + other_public));
    ASSERT_FALSE(id.has_value());
    EXPECT_EQ(id.error().display(), "key: InconsistentComponents");
}

TEST(IdentitySigning, MatchesTheRfcVectorAndVerifies) {
    auto id = identity_from_document(sequence(head + seed_item + public_item));
    ASSERT_TRUE(id.has_value());
    // Ed25519 signatures are deterministic, so the exact text can be compared.
    EXPECT_EQ(sign_hex(*id, ""), rfc_signature);

    // The length is given because the message holds a zero byte: 19 characters, the zero and 12 of
    // JSON make 32. Without it the string would end after the 19.
    const std::string message("kalv list resolve 1\0{\"code\":\"x\"}", 32);
    std::string sig = sign_hex(*id, message);
    EXPECT_EQ(sig.size(), 128u);
    EXPECT_EQ(sig.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(verify_hex_signature(rfc_public, message, sig));
    EXPECT_TRUE(verify_hex_signature(text::ascii_upper(rfc_public), message, text::ascii_upper(sig)));
    EXPECT_FALSE(verify_hex_signature(rfc_public, message + "x", sig));
}

TEST(IdentitySigning, VerifyRefusesMalformedTexts) {
    const std::string pub = rfc_public;
    const std::string sig = rfc_signature;
    // Shows that the unchanged pair verifies, so each refusal below is due to its one alteration.
    EXPECT_TRUE(verify_hex_signature(pub, "", sig));
    EXPECT_FALSE(verify_hex_signature(pub.substr(1), "", sig));            // odd length
    EXPECT_FALSE(verify_hex_signature(pub.substr(2), "", sig));            // 31 bytes
    EXPECT_FALSE(verify_hex_signature(pub + "00", "", sig));               // 33 bytes
    EXPECT_FALSE(verify_hex_signature("g" + pub.substr(1), "", sig));      // not hex
    EXPECT_FALSE(verify_hex_signature(pub, "", sig.substr(2)));            // 63 bytes
    EXPECT_FALSE(verify_hex_signature(pub, "", sig + "00"));               // 65 bytes
}

// ---- The key file ----------------------------------------------------------

TEST(IdentityFile, FirstCallMakesAnOwnerOnlyKeyAndLaterCallsReadIt) {
    test::TempDir dir;
    // Neither "a" nor "b" exists yet, so the call must create both folders.
    const fs::path key = dir / "a" / "b" / "identity.key";
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test.
    const mode_t old_mask = ::umask(0);  // a permissive umask must not matter
    auto first = identity_key(key);
    ::umask(old_mask);
    ASSERT_TRUE(first.has_value()) << first.error().display();
    EXPECT_EQ(fs::file_size(key), 83u);
    EXPECT_EQ(read_file(key), first->document());
    struct stat st{};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The empty lock file stays behind after the call; the ".new" file must be gone.
    EXPECT_TRUE(fs::exists(path_with_suffix(key, ".lock")));
    EXPECT_EQ(fs::file_size(path_with_suffix(key, ".lock")), 0u);
    EXPECT_FALSE(fs::exists(path_with_suffix(key, ".new")));

    auto second = identity_key(key);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->public_key_hex(), first->public_key_hex());
    // Signing with the second identity and checking against the first one's public key shows that
    // the secret half was read back too.
    EXPECT_TRUE(verify_hex_signature(first->public_key_hex(), "m", sign_hex(*second, "m")));
}

TEST(IdentityFile, LeftoverNewFileIsRemovedAndTheKeyWritten) {
    test::TempDir dir;
    const fs::path key = dir / "identity.key";
    // Stands for an earlier run that stopped before its key was finished. The remains must neither
    // be taken for a key nor block the making of one.
    write_file(path_with_suffix(key, ".new"), "half a key from a crash");
    auto id = identity_key(key);
    ASSERT_TRUE(id.has_value()) << id.error().display();
    EXPECT_EQ(read_file(key), id->document());
    EXPECT_FALSE(fs::exists(path_with_suffix(key, ".new")));
}

TEST(IdentityFile, RefusedDocumentsAreLeftAsTheyAre) {
    test::TempDir dir;
    const fs::path key = dir / "identity.key";
    const std::string v1 = sequence(bytes_of_hex("020100" "300506032b6570") + seed_item);
    const std::string explicit_form = sequence(head + seed_item + bytes_of_hex(std::string("a123032100") + rfc_public));
    struct { std::string bytes; std::string shown; } cases[] = {
        {"not a key\n", "key: InvalidEncoding"},
        {v1, "key: VersionNotSupported"},
        {sequence(head + seed_item), "key: PublicKeyIsMissing"},
        {explicit_form, ""},
    };
    // Each round overwrites the same path. An empty shown means the document is accepted, and even
    // then the older form must stay as it is on disk.
    for (const auto& c : cases) {
        write_file(key, c.bytes);
        auto id = identity_key(key);
        if (c.shown.empty()) {
            ASSERT_TRUE(id.has_value());
            EXPECT_EQ(id->public_key_hex(), rfc_public);
        } else {
            ASSERT_FALSE(id.has_value());
            EXPECT_EQ(id.error().display(), c.shown);
        }
        EXPECT_EQ(read_file(key), c.bytes);  // never rewritten
    }
}

TEST(IdentityFile, UnreadableOrHugeFileIsNotReplaced) {
    test::TempDir dir;
    // A folder where the file should be cannot be read, even by root.
    const fs::path folder_key = dir / "folder" / "identity.key";
    fs::create_directories(folder_key);
    auto id = identity_key(folder_key);
    ASSERT_FALSE(id.has_value());
    // Other, not Key: the file could not be read at all, as opposed to being read and found unfit.
    EXPECT_EQ(id.error().kind(), NetErrorKind::Other);
    EXPECT_TRUE(id.error().text().starts_with(folder_key.string() +
                                              ": it is there but can't be read, and is left as it is: "))
        << id.error().text();
    EXPECT_TRUE(fs::is_directory(folder_key));

    // A huge file is refused without being read whole.
    const fs::path huge = dir / "huge" / "identity.key";
    // One byte over the cap, the smallest size that has to be refused.
    const std::string big(identity_file_cap + 1, 'x');
    write_file(huge, big);
    id = identity_key(huge);
    ASSERT_FALSE(id.has_value());
    EXPECT_TRUE(id.error().text().starts_with(huge.string() + ": it is there but can't be read")) << id.error().text();
    EXPECT_EQ(fs::file_size(huge), big.size());
}

TEST(IdentityFile, FolderAndLockFailuresNameTheirPath) {
    test::TempDir dir;
    // A dangling link: the key is not found, and its folder can't be made.
    fs::create_symlink(dir / "nowhere" / "x", dir / "dangling");
    auto id = identity_key(dir / "dangling" / "identity.key");
    ASSERT_FALSE(id.has_value());
    EXPECT_EQ(id.error().kind(), NetErrorKind::Other);
    // The error names the folder that could not be made, not the key inside it.
    EXPECT_TRUE(id.error().text().starts_with((dir / "dangling").string() + ": ")) << id.error().text();

    const fs::path key = dir / "locked" / "identity.key";
    fs::create_directories(path_with_suffix(key, ".lock"));  // the lock file can't be opened
    id = identity_key(key);
    ASSERT_FALSE(id.has_value());
    EXPECT_TRUE(id.error().text().starts_with(path_with_suffix(key, ".lock").string() + ": ")) << id.error().text();
    // Without the lock no key may be written, or two makers could each write their own.
    EXPECT_FALSE(fs::exists(key));
}

// Runs `threads` makers on the key and returns their public keys.
std::vector<std::string> make_keys_at_once(const fs::path& key, int threads) {
    // Sized before the threads start, so the vector doesn't move and each thread writes just its
    // own slot; no mutex is needed. A failure is stored as text, which ends up among the keys and
    // is seen by the caller.
    std::vector<std::string> keys(threads);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&, i] {
            auto id = identity_key(key);
            keys[i] = id ? id->public_key_hex() : "error: " + id.error().display();
        });
    for (auto& t : pool) t.join();
    return keys;
}

// Two children and this process run six threads each, so 18 makers compete for a key that doesn't
// exist yet. All must report the same public key, whichever of them wrote it.
TEST(IdentityFile, ProcessesAndThreadsAtOnceMakeOneKey) {
    test::TempDir dir;
    const fs::path key = dir / "fresh" / "identity.key";
    constexpr int children = 2, threads = 6;
    std::vector<std::pair<pid_t, int>> kids;
    // Children are forked before any thread of this process exists.
    for (int c = 0; c < children; ++c) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child sends its keys through the pipe and leaves by _exit, so that neither
        // destructors nor the rest of the test run a second time in it.
        if (pid == 0) {
            ::close(fds[0]);
            std::string out;
            for (const auto& k : make_keys_at_once(key, threads)) out += k + "\n";
            // Six keys of 64 digits with line ends are 390 bytes, which a pipe holds without
            // blocking, although the parent reads only after its own makers are done.
            ssize_t ignored = ::write(fds[1], out.data(), out.size());
            (void)ignored;
            ::_exit(0);
        }
        ::close(fds[1]);
        kids.emplace_back(pid, fds[0]);
    }
    // The parent takes part while the children are running, before it waits for either.
    std::vector<std::string> all = make_keys_at_once(key, threads);
    for (auto [pid, fd] : kids) {
        std::string text;
        char buffer[4096];
        // Reading ends when the write end has no holder left. The parent closed its copy before
        // the next fork, so no later child keeps one open.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        ::close(fd);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Each key ends in a newline, so no piece is left over after the last one found.
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            all.push_back(text.substr(at, end - at));
    }
    ASSERT_EQ(all.size(), std::size_t{(children + 1) * threads});
    const std::set<std::string> distinct(all.begin(), all.end());
    ASSERT_EQ(distinct.size(), 1u) << *distinct.begin();
    // Had all makers failed with the same text, the set would still hold one entry; reading the
    // key once more rules that out.
    auto id = identity_key(key);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->public_key_hex(), *distinct.begin());
    // The exact listing also shows that no ".new" file is left over from the race.
    EXPECT_EQ(test::list_dir(key.parent_path()),
              (std::vector<std::string>{"identity.key", "identity.key.lock"}));
}

// The suffix goes after the existing extension; replacing the extension would give "identity.lock"
// instead.
TEST(IdentityFile, PathWithSuffixAppendsToTheWholeName) {
    EXPECT_EQ(path_with_suffix("/x/identity.key", ".lock"), fs::path("/x/identity.key.lock"));
    EXPECT_EQ(identity_key_path("/data"), fs::path("/data/identity.key"));
}

}  // namespace
}  // namespace kalv
