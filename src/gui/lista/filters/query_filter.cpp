// Stepping through rows with a page query; see query_filter.hpp.
#include "gui/lista/filters/query_filter.hpp"

#include "server_list/fixture_list.hpp"

namespace kalv {

std::optional<Row> query_filter_next(std::vector<Row>::const_iterator& next, std::vector<Row>::const_iterator end,
                                     const PageQuery& query) {
    while (next != end) {
        const Row& row = *next++;
        if (row_passes(row, query)) return row;
    }
    return std::nullopt;
}

}  // namespace kalv
