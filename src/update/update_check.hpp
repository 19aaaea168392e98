// The update check of one window start, first half: fetch the manifest,
// take its version as a claim, fetch and check the signature over the exact
// bytes, read the signed manifest and check its values in a fixed order,
// and decide whether a verified, newer release is to be installed. Every
// outcome but an accepted release ends the check here with its status and
// log line. Nothing is written beside the program before a release is
// accepted; installing it is the second half's.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "update/manifest.hpp"
#include "update/program_target.hpp"
#include "update/source.hpp"
#include "update/status.hpp"
#include "update/update_http.hpp"

namespace kalv {

// How a check that installed nothing ended.
struct UpdateFailure {
    enum class Kind { cannot_write, failed, cancelled };
    Kind kind = Kind::failed;
    std::string text;  // empty for cancelled
    bool operator==(const UpdateFailure&) const = default;

    static UpdateFailure failed(std::string text) { return {Kind::failed, std::move(text)}; }
    static UpdateFailure cannot_write(std::string text) { return {Kind::cannot_write, std::move(text)}; }
    static UpdateFailure cancelled() { return {Kind::cancelled, {}}; }
};

// Logs "update failed: {}; staying on v0.2.2" ("cancelled" as the text of a
// cancel), then sends the failure as the status.
void fail_update(const std::filesystem::path& log_folder, const UpdateFailure& failure, const UpdateSink& sink);

// Whether the signature file (128 hex digits of either case, white space
// around them ignored, bytes that are not UTF-8 spoiling it) is the key's
// Ed25519 signature of the signed manifest message.
bool manifest_signature_ok(std::string_view key_hex, std::string_view manifest_bytes,
                           std::string_view signature_bytes);

// The value checks of a signed manifest, in their order (format, channel
// and asset; version; digest; size): the first failure's text, or none.
// Neither the age nor whether it is newer is judged here.
std::optional<std::string> manifest_fault(const Manifest& manifest);

// The roots the build names for the update host (update_roots), else the
// system's.
UpdateTrust build_update_trust();

// The network the check uses. The program's is https_update_net; tests may
// hand their own.
struct UpdateNet {
    std::function<Result<FetchedFile>(const std::string& url)> fetch_file;
    std::function<Result<UpdateAnswer>(const std::string& url)> get_download;
};
UpdateNet https_update_net(const UpdateTrust& trust = build_update_trust());

// The program file of the target in a checked manifest: the manifest's own
// (asset, sha256, size) when the target has no member of its own, else the
// target's member, checked like the manifest's own fields. The manifest as
// the target installs it (its asset, sha256 and size the target's), or the
// failure's text. A manifest without the target's member does not serve
// this system: "v{} has no program for this system ({member})".
Result<Manifest> target_release(const Manifest& manifest, std::string_view manifest_bytes,
                                const ProgramTarget& target);

// Steps up to the decision. The accepted manifest as the target installs
// it, or none when the check has already ended (UpToDate or a failure sent
// and logged).
std::optional<Manifest> accept_release(const UpdateSource& source, std::uint64_t now,
                                       const std::filesystem::path& log_folder, const UpdateSink& sink,
                                       const UpdateNet& net,
                                       const ProgramTarget& target = platform_program_target());

}  // namespace kalv
