// Manifest reading, the version rule and the release addresses.
#include "update/manifest.hpp"

#include "update/source.hpp"

namespace kalv {

// Turns manifest bytes into typed values and builds the strings derived from a release: its
// addresses and the message that is signed. The read functions parse JSON and hand the value to
// the decode overload of the wanted type, which fills the caller's object field by field and
// reports failure through finish(). Version texts are kept as written and become numbers only for
// a comparison. No state is kept between calls.
Result<void> decode(const json::Value& v, Claim& out) {
    return json::Record(v, "struct Claim", 1).required("version", out.version).finish();
}

Result<void> decode(const json::Value& v, Manifest& out) {
    return json::Record(v, "struct Manifest", 8)
        .required("format", out.format)
        .required("channel", out.channel)
        .required("version", out.version)
        .required("asset", out.asset)
        .required("sha256", out.sha256)
        .required("size", out.size)
        .required("published", out.published)
        .required("expires", out.expires)
        .finish();
}

Result<void> decode(const json::Value& v, ReleaseAsset& out) {
    return json::Record(v, "struct ReleaseAsset", 3, json::RecordForm::object_only)
        .required("asset", out.asset)
        .required("sha256", out.sha256)
        .required("size", out.size)
        .finish();
}

// An empty optional and a failure mean different things: bytes that are no object, or an object
// without the member, give the empty optional, while bytes that do not parse, or a member of the
// wrong shape, give an error.
Result<std::optional<ReleaseAsset>> read_release_asset(std::string_view bytes, std::string_view member) {
    auto value = json::parse(bytes);
    if (!value) return fail(std::move(value.error()));
    if (!value->is_object()) return std::optional<ReleaseAsset>{};
    auto found = value->find(std::string(member));
    if (found == value->end()) return std::optional<ReleaseAsset>{};
    auto asset = json::decode_as<ReleaseAsset>(*found);
    if (!asset) return fail(std::move(asset.error()));
    return std::optional<ReleaseAsset>(std::move(*asset));
}

Result<Claim> read_claim(std::string_view bytes) { return json::read_as<Claim>(bytes); }
Result<Manifest> read_manifest(std::string_view bytes) { return json::read_as<Manifest>(bytes); }

std::optional<Version> parse_version(std::string_view text) {
    std::uint64_t parts[3] = {};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        std::string_view piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The count is tested before the piece is stored, so a fourth piece is refused rather than
        // written past parts. Empty pieces cover "", "1..2" and "1.2.", whose last search starts
        // at the end of the text. Nine digits keep n at 999999999 or less.
        if (count == 3 || piece.empty() || piece.size() > 9) return std::nullopt;
        std::uint64_t n = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        parts[count++] = n;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count != 3) return std::nullopt;
    return Version{parts[0], parts[1], parts[2]};
}

// Compares numbers, not text: with 0.9.0 running, "0.10.0" is newer and "00.9.0" is equal, so not
// newer. If either text does not parse the answer is false.
bool is_newer_version(std::string_view text) {
    auto mine = parse_version(running_version());
    auto theirs = parse_version(text);
    return mine && theirs && *theirs > *mine;
}

std::string manifest_url(std::string_view base) {
    return std::string(base) + "/" + std::string(update_channel_path) + "/manifest.json";
}

std::string release_file_url(std::string_view base, std::string_view version, std::string_view file) {
    return std::string(base) + "/" + std::string(update_channel_path) + "/download/v" + std::string(version) + "/" +
           std::string(file);
}

std::string manual_download_url(std::string_view base, std::string_view file) {
    return std::string(base) + "/" + std::string(update_channel_path) + "/" + std::string(file);
}

std::string signed_manifest_message(std::string_view manifest_bytes) {
    std::string message("Kalv app manifest 1");
    // Appended on its own because a zero byte inside the literal would end the string there. The
    // signature covers these exact bytes, so any change here makes existing signatures fail.
    message.push_back('\0');
    message.append(manifest_bytes);
    return message;
}

}  // namespace kalv
