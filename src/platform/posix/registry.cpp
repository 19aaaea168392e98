// The registry stand-in on POSIX systems: the fake registry file when
// KALV_FAKE_REGISTRY names one, otherwise a per-user JSON file of the same
// shape. See registry.hpp for what a read answers; nothing here touches
// anything but those two files.
#include "platform/registry.hpp"

#include <system_error>

#include "platform/json_file.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kalv::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFakeVariable = "KALV_FAKE_REGISTRY";

std::optional<fs::path> fake_registry_path() {
    auto value = get_env(kFakeVariable);
    if (!value) return std::nullopt;
    return fs::path(*value);
}

// Member `key`, then member `value_name`, when that is a JSON string.
std::optional<std::string> lookup(const fs::path& file, std::string_view key, std::string_view value_name) {
    auto doc = read_json_file(file);
    if (!doc || !doc->is_object()) return std::nullopt;
    auto k = doc->find(std::string(key));
    if (k == doc->end() || !k->is_object()) return std::nullopt;
    auto v = k->find(std::string(value_name));
    if (v == k->end() || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

// Bytes the hive would report for this text as a plain text value: its
// UTF-16 units plus the terminating NUL, two bytes each.
std::uint64_t hive_size(std::string_view utf8) {
    std::uint64_t units = 1;
    for (char32_t point : text::decode_utf8(utf8).value_or(std::u32string{})) units += point >= 0x10000 ? 2 : 1;
    return units * 2;
}

}  // namespace

std::optional<fs::path> registry_store_path() {
    fs::path base;
    if (auto xdg = get_env("XDG_CONFIG_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        base = fs::path(*xdg);
    } else if (auto home = get_env("HOME"); home && fs::path(*home).is_absolute()) {
        base = fs::path(*home) / ".config";
    } else {
        return std::nullopt;
    }
    return base / "kalv" / "registry.json";
}

std::optional<std::string> read_registry_text(std::string_view key, std::string_view value_name) {
    if (auto fake = fake_registry_path()) return lookup(*fake, key, value_name);

    if (!key.starts_with(registry_user_root)) return std::nullopt;
    auto store = registry_store_path();
    if (!store) return std::nullopt;
    auto value = lookup(*store, key, value_name);
    if (!value || hive_size(*value) > registry_value_cap) return std::nullopt;
    if (auto nul = value->find('\0'); nul != std::string::npos) value->resize(nul);
    return value;
}

Result<void> write_registry_text(std::string_view key, std::string_view value_name, std::string_view text) {
    if (!key.starts_with(registry_user_root))
        return fail("`" + text::lossy_utf8(key) + "` is not a key of the current user");
    if (!text::is_valid_utf8(key) || !text::is_valid_utf8(value_name) || !text::is_valid_utf8(text))
        return fail("registry names and values must be UTF-8");

    auto store = fake_registry_path();
    if (!store) store = registry_store_path();
    if (!store) return fail("no folder for the registry store (HOME is not set)");

    json::Value doc = json::Value::object();
    if (auto bytes = read_file_limited(*store, json_file_cap); bytes) {
        auto parsed = json::parse(*bytes);
        if (!parsed) return fail(path_text(*store) + ": " + parsed.error());
        if (!parsed->is_object()) return fail(path_text(*store) + ": not a JSON object");
        doc = std::move(*parsed);
    } else if (!is_not_found(bytes.error())) {
        return fail(path_text(*store) + ": " + describe(bytes.error()));
    }

    json::Value& values = doc[std::string(key)];
    if (values.is_null()) values = json::Value::object();
    if (!values.is_object()) return fail(path_text(*store) + ": `" + std::string(key) + "` is not an object");
    values[std::string(value_name)] = std::string(text);

    auto out = json::dump(doc, 2);
    if (!out) return fail(out.error());
    std::error_code ec;
    if (store->has_parent_path()) fs::create_directories(store->parent_path(), ec);
    if (ec) return fail(path_text(store->parent_path()) + ": " + ec.message());
    if (auto written = write_file_replacing(*store, *out + "\n"); !written)
        return fail(path_text(*store) + ": " + written.error());
    return {};
}

}  // namespace kalv::platform
