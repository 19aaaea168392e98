// The screens' list services with the offline list in mind: when the list
// fixture is loaded (KALV_LIST_FIXTURE) pages, languages and code rows come
// from it, otherwise from the list service. The *_from forms take the
// fixture as an argument, for tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server_list/list_queries.hpp"
#include "server_list/records.hpp"
#include "util/result.hpp"

namespace kalv {

// The fixture's rows that pass the query, sorted by name when the query
// asks for it, cut to the page; "the list did not answer" when the fixture
// is marked down.
Result<PageAnswer> fixture_page(const Fixture& fixture, const PageQuery& query);

// Whether a row passes the query's search, language, tag, free and people
// filters (the query's q lower-cased and lang normalised by the caller).
bool row_passes(const Row& row, const PageQuery& query);

Result<Languages> list_languages(std::string_view base);
Result<Row> find_code_row(std::string_view base, std::string_view code_text);

Result<Languages> list_languages_from(const std::optional<Fixture>& fixture, std::string_view base);
Result<Row> find_code_row_from(const std::optional<Fixture>& fixture, std::string_view base,
                               std::string_view code_text);

}  // namespace kalv
