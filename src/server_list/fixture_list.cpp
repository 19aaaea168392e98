// Offline list answers; see fixture_list.hpp.
#include "server_list/fixture_list.hpp"

#include <algorithm>

#include "server_list/list_fixture.hpp"
#include "server_list/language_tags.hpp"
#include "servers/saved.hpp"
#include "util/text.hpp"

namespace kalv {

// The filters are joined by "and", and one that is empty or false lets every row through. Both q
// and lang are compared exactly as given, which is why fixture_page prepares a copy of the query
// first: a lang of "ES" passed straight in would match no row, since the row's side is in normal
// form.
bool row_passes(const Row& row, const PageQuery& query) {
    if (!query.q.empty()) {
        bool found = text::unicode_lower(row.name).find(query.q) != std::string::npos ||
                     text::unicode_lower(row.description).find(query.q) != std::string::npos;
        for (const auto& tag : row.tags) found = found || tag.find(query.q) != std::string::npos;
        if (!found) return false;
    }
    if (!query.lang.empty()) {
        // A filter with a dash must equal the row's whole normalised tag, while a bare language
        // needs only the primary part. So "es" passes rows tagged "es_mx" and "es-419", but
        // "es-MX" passes "es_mx" and not "es". A row whose tag cannot be normalised never equals a
        // dashed filter.
        if (query.lang.find('-') != std::string::npos) {
            if (normalise_language_tag(row.language) != query.lang) return false;
        } else if (primary_language(row.language) != query.lang) {
            return false;
        }
    }
    if (!query.tag.empty() && std::find(row.tags.begin(), row.tags.end(), query.tag) == row.tags.end()) return false;
    // Both counts must be below the limit, so a row with max_players 0 never counts as free.
    if (query.free && !(row.players < row.max_players && row.declared < row.max_players)) return false;
    if (query.people && row.players == 0) return false;
    return true;
}

Result<PageAnswer> fixture_page(const Fixture& fixture, const PageQuery& query) {
    if (fixture.down) return fail("the list did not answer");
    PageQuery filter = query;
    filter.q = text::unicode_lower(query.q);
    // A lang that is no tag stays as typed and still filters. An empty one also stays empty, which
    // row_passes takes as no filter.
    if (auto lang = normalise_language_tag(query.lang)) filter.lang = *lang;
    std::vector<Row> kept;
    for (const Row& row : fixture.servers)
        if (row_passes(row, filter)) kept.push_back(row);
    // Rows with equal names keep their fixture order, and any other sort value leaves the whole
    // list in that order.
    if (query.sort == "name")
        std::stable_sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) { return name_order(a.name, b.name); });
    // A page size set in the fixture overrides the query's, and if both are 0 each page holds one
    // row.
    const std::uint64_t per = std::max<std::uint64_t>(fixture.per != 0 ? fixture.per : query.per, 1);
    const std::uint64_t page = std::max<std::uint32_t>(query.page, 1);
    PageAnswer answer;
    // The caller's own query goes back, not the lower-cased and normalised copy.
    answer.query = query;
    answer.page.page = static_cast<std::uint32_t>(page);
    answer.page.per = static_cast<std::uint32_t>(per);
    answer.page.total = static_cast<std::uint32_t>(kept.size());
    // The 64-bit product keeps a high page number from wrapping round to an early page. With per
    // 10 and page 3, rows 20 to 29 are taken; a page past the end is empty but still carries the
    // total.
    const std::uint64_t skip = per * (page - 1);
    for (std::uint64_t i = skip; i < kept.size() && i < skip + per; ++i) answer.page.servers.push_back(kept[i]);
    return answer;
}

// Rows are counted under their normalised tag, in order of first appearance, so "es_mx" and
// "es-MX" add up to one entry with 2 servers. Rows without a valid tag are left out.
Result<Languages> list_languages_from(const std::optional<Fixture>& fixture, std::string_view base) {
    if (!fixture) return fetch_languages(base);
    if (fixture->down) return fail("down");
    Languages out;
    for (const Row& row : fixture->servers) {
        auto tag = normalise_language_tag(row.language);
        if (!tag) continue;
        auto it = std::find_if(out.languages.begin(), out.languages.end(),
                               [&](const Language& l) { return l.language == *tag; });
        if (it == out.languages.end())
            out.languages.push_back({*tag, 1});
        else if (it->servers < UINT32_MAX)
            ++it->servers;
    }
    return out;
}

// The first matching row wins. An empty short_code is never compared, otherwise an empty code_text
// would match any row that has none.
Result<Row> find_code_row_from(const std::optional<Fixture>& fixture, std::string_view base,
                               std::string_view code_text) {
    if (!fixture) return find_row_by_code(base, code_text);
    for (const Row& row : fixture->servers)
        if (row.code == code_text || (!row.short_code.empty() && row.short_code == code_text)) return row;
    return fail("not on the list now");
}

Result<Languages> list_languages(std::string_view base) { return list_languages_from(list_fixture(), base); }

Result<Row> find_code_row(std::string_view base, std::string_view code_text) {
    return find_code_row_from(list_fixture(), base, code_text);
}

}  // namespace kalv
