// The first half of the update check, and its shared failure ending.
#include "update/update_check.hpp"

#include "net/identity.hpp"
#include "update/update_log.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Ending shared by the failure lines of the log; it names the version that keeps running.
std::string staying() { return "; staying on v" + std::string(running_version()); }

// SHA-256 is 32 bytes, so its hex form has exactly 64 digits. Upper-case digits are refused, not
// converted: "AB..." fails even when it names the same digest.
bool is_lower_hex_digest(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

// The log line is written before the status is sent, so the log already holds the reason when the
// sink runs. A cancelled failure carries an empty text, which is why the log gets a word of its
// own here and the status gets none.
void fail_update(const std::filesystem::path& log_folder, const UpdateFailure& failure, const UpdateSink& sink) {
    using Kind = UpdateFailure::Kind;
    const std::string text = failure.kind == Kind::cancelled ? "cancelled" : failure.text;
    write_update_log(log_folder, "update failed: " + text + staying());
    switch (failure.kind) {
    case Kind::cannot_write: send_update_status(sink, update_status::CannotWrite{failure.text}); break;
    case Kind::failed: send_update_status(sink, update_status::Failed{failure.text}); break;
    case Kind::cancelled: send_update_status(sink, update_status::Cancelled{}); break;
    }
}

bool manifest_signature_ok(std::string_view key_hex, std::string_view manifest_bytes,
                           std::string_view signature_bytes) {
    // Bytes that are not UTF-8 turn into replacement characters, which are no hex digits, so such
    // a signature file fails the check instead of being read in part.
    const std::string signature = text::lossy_utf8(signature_bytes);
    return verify_hex_signature(key_hex, signed_manifest_message(manifest_bytes), text::trim(signature));
}

// Compares the signed top-level fields with fixed values, so the asset must be "kalv.exe" here
// even when the target has a member of its own; that member's asset is compared in target_release.
std::optional<std::string> manifest_fault(const Manifest& m) {
    if (m.format != "kalv-app/1" || m.channel != "stable" || m.asset != "kalv.exe")
        return "the manifest is not for this app (" + m.format + " " + m.channel + " " + m.asset + ")";
    if (!parse_version(m.version)) return "manifest has no valid version";
    if (!is_lower_hex_digest(m.sha256)) return "the manifest's sha256 is not valid";
    // A size equal to update_size_limit still passes; 0 and limit + 1 do not.
    if (m.size == 0 || m.size > update_size_limit)
        return "the manifest's size is not valid (" + std::to_string(m.size) + ")";
    return std::nullopt;
}

Result<Manifest> target_release(const Manifest& manifest, std::string_view manifest_bytes,
                                const ProgramTarget& target) {
    // Without a member the manifest's own fields describe the program file. Their digest and size
    // are not checked again, so manifest_fault must have passed first, as it has in
    // accept_release.
    if (target.member.empty()) {
        if (manifest.asset != target.file_name)
            return fail("the manifest is not for this app (" + manifest.format + " " + manifest.channel + " " +
                        manifest.asset + ")");
        return manifest;
    }
    auto listed = read_release_asset(manifest_bytes, target.member);
    // Two layers: an error means the bytes could not be read, while an empty value inside a good
    // result means the manifest lists nothing for this target.
    if (!listed) return fail("manifest is not valid: " + listed.error());
    if (!*listed) return fail("v" + manifest.version + " has no program for this system (" + target.member + ")");
    const ReleaseAsset& mine = **listed;
    if (mine.asset != target.file_name)
        return fail("the manifest is not for this app (" + manifest.format + " " + manifest.channel + " " +
                    mine.asset + ")");
    if (!is_lower_hex_digest(mine.sha256)) return fail("the manifest's sha256 is not valid");
    if (mine.size == 0 || mine.size > update_size_limit)
        return fail("the manifest's size is not valid (" + std::to_string(mine.size) + ")");
    // Version, expiry and the other fields stay those of the signed manifest; just the three that
    // describe the file are replaced.
    Manifest out = manifest;
    out.asset = mine.asset;
    out.sha256 = mine.sha256;
    out.size = mine.size;
    return out;
}

UpdateTrust build_update_trust() {
    UpdateTrust trust;
    // With no roots named, ca_file stays unset and update_get leaves libcurl's default roots in
    // place.
    if (auto roots = update_roots()) trust.ca_file = std::filesystem::path(*roots);
    return trust;
}

UpdateNet https_update_net(const UpdateTrust& trust) {
    // Both lambdas hold their own copy of the trust, so the result can outlive the argument, which
    // may be the temporary from the default argument.
    return UpdateNet{
        [trust](const std::string& url) { return fetch_update_file(url, trust); },
        [trust](const std::string& url) { return update_get(url, download_limits, trust); },
    };
}

std::optional<Manifest> accept_release(const UpdateSource& source, std::uint64_t now,
                                       const std::filesystem::path& log_folder, const UpdateSink& sink,
                                       const UpdateNet& net, const ProgramTarget& target) {
    // Logs and sends the failure, then yields none, so that each "return failed(...)" ends the
    // check with exactly one status.
    auto failed = [&](std::string text) {
        fail_update(log_folder, UpdateFailure::failed(std::move(text)), sink);
        return std::nullopt;
    };

    auto fetched = net.fetch_file(manifest_url(source.base));
    if (!fetched) return failed(std::move(fetched.error()));
    // A 404 for the manifest counts as up to date, but a 404 for its signature further down is a
    // failure.
    if (std::holds_alternative<NotPublished>(*fetched)) {
        write_update_log(log_folder, "no Kalv release published yet; v" + std::string(running_version()));
        send_update_status(sink, update_status::UpToDate{});
        return std::nullopt;
    }
    // These bytes are kept unchanged to the end: the signature is checked over them, and the
    // manifest and the target's member are read from them.
    const std::string manifest_bytes = std::move(std::get<Found>(*fetched).bytes);

    auto claim = read_claim(manifest_bytes);
    if (!claim) return failed("manifest is not valid: " + claim.error());
    // The claimed version is still unsigned and becomes part of the signature's URL, so it has to
    // parse before that URL is built.
    if (!parse_version(claim->version)) return failed("manifest has no valid version");
    // An equal or older version stops here, which spares the second request.
    if (!is_newer_version(claim->version)) {
        write_update_log(log_folder,
                         "up to date: v" + std::string(running_version()) + " (host: v" + claim->version + ")");
        send_update_status(sink, update_status::UpToDate{});
        return std::nullopt;
    }

    auto signature = net.fetch_file(release_file_url(source.base, claim->version, "manifest.json.sig"));
    if (!signature) return failed(std::move(signature.error()));
    if (std::holds_alternative<NotPublished>(*signature)) return failed("v" + claim->version + " has no signature");
    if (!manifest_signature_ok(source.key, manifest_bytes, std::get<Found>(*signature).bytes))
        return failed("the manifest's signature is not valid");

    // The full manifest is read after the signature has matched, so no unsigned field reaches the
    // checks below.
    auto manifest = read_manifest(manifest_bytes);
    if (!manifest) return failed("manifest is not valid: " + manifest.error());
    if (auto fault = manifest_fault(*manifest)) return failed(std::move(*fault));
    // The earlier comparison used the claim; the decision to install rests on the version in the
    // signed manifest.
    if (!is_newer_version(manifest->version)) {
        send_update_status(sink, update_status::UpToDate{});
        return std::nullopt;
    }
    // The last valid second is expires itself: with expires 1000, now 1000 passes and 1001 fails.
    if (now > manifest->expires)
        return failed("v" + manifest->version + "'s manifest expired: check the PC's date and time");
    auto release = target_release(*manifest, manifest_bytes, target);
    if (!release) return failed(std::move(release.error()));
    return std::move(*release);
}

}  // namespace kalv
