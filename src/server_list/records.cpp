// Readers of the list records. Each record names its fields in the order of
// its array form; the strict reader and json::Record supply the shared rules
// (unknown keys skipped, missing ones defaulted, repeated keys refused,
// exact JSON types). Nothing here talks to the list service.
#include "server_list/records.hpp"

#include "util/json.hpp"

namespace kalv {

// Found by argument-dependent lookup from the json decoders (lists of rows,
// lists of languages).
static Result<void> decode(const json::Value& v, Row& out) {
    return json::Record(v, "struct Row", 15)
        .field("code", out.code)
        .field("short", out.short_code)
        .field("name", out.name)
        .field("description", out.description)
        .field("tags", out.tags)
        .field("language", out.language)
        .field("players", out.players)
        .field("declared", out.declared)
        .field("max_players", out.max_players)
        .field("version", out.version)
        .field("build", out.build)
        .field("official", out.official)
        .field("lookalike", out.lookalike)
        .field("entry", out.entry)
        .field("discord", out.discord)
        .finish();
}

static Result<void> decode(const json::Value& v, Page& out) {
    return json::Record(v, "struct Page", 4)
        .field("page", out.page)
        .field("per", out.per)
        .field("total", out.total)
        .field("servers", out.servers)
        .finish();
}

static Result<void> decode(const json::Value& v, Language& out) {
    return json::Record(v, "struct Language", 2)
        .field("language", out.language)
        .field("servers", out.servers)
        .finish();
}

static Result<void> decode(const json::Value& v, Languages& out) {
    return json::Record(v, "struct Languages", 1).required("languages", out.languages).finish();
}

static Result<void> decode(const json::Value& v, Fixture& out) {
    return json::Record(v, "struct Fixture", 3)
        .field("servers", out.servers)
        .field("down", out.down)
        .field("per", out.per)
        .finish();
}

Result<Row> read_row(std::string_view text) { return json::read_as<Row>(text); }
Result<Page> read_page(std::string_view text) { return json::read_as<Page>(text); }
Result<Languages> read_languages(std::string_view text) { return json::read_as<Languages>(text); }
Result<Fixture> read_fixture(std::string_view text) { return json::read_as<Fixture>(text); }

}  // namespace kalv
