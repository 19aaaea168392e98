// Walking a list of rows with a page query's filters, one passing row at a
// time, as the offline list answers a page. The filter rules themselves are
// the list side's (row_passes); this only steps through the rows.
#pragma once

#include <optional>
#include <vector>

#include "server_list/list_queries.hpp"
#include "server_list/records.hpp"

namespace kalv {

// The next row from `next` up to `end` that passes the query (its `q`
// already lower-cased by the caller), as a copy; `next` is left just past
// it. None, with `next` at `end`, when no further row passes.
std::optional<Row> query_filter_next(std::vector<Row>::const_iterator& next, std::vector<Row>::const_iterator end,
                                     const PageQuery& query);

}  // namespace kalv
