// Stepping through rows with a page query: each passing row once, in order,
// then none; and the filters' edges (free places by either count, a bare
// language against regional tags, case-sensitive tags).
#include "gui/lista/filters/query_filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

// The counts run players, declared, max, so 3, 3, 10 means three players, three declared and ten
// places. Whatever a test leaves out stays empty or zero.
Row row(std::string name, std::string language, std::vector<std::string> tags = {}, std::uint32_t players = 0,
        std::uint32_t declared = 0, std::uint32_t max = 0, std::string description = "") {
    Row r;
    r.name = std::move(name);
    r.language = std::move(language);
    r.tags = std::move(tags);
    r.players = players;
    r.declared = declared;
    r.max_players = max;
    r.description = std::move(description);
    return r;
}

// Walks the rows the way a caller would: each call moves next past the row it returns, and the
// loop ends on nullopt. A call that returned a row without moving next would loop here forever.
// The extra call at the end checks that an exhausted walk keeps answering nullopt.
std::vector<std::string> names_passing(const std::vector<Row>& rows, const PageQuery& query) {
    std::vector<std::string> names;
    auto next = rows.cbegin();
    while (auto r = query_filter_next(next, rows.cend(), query)) names.push_back(r->name);
    EXPECT_EQ(next, rows.cend());
    EXPECT_EQ(query_filter_next(next, rows.cend(), query), std::nullopt);
    return names;
}

// Expected name lists follow this order, so moving a row changes them. Isla Bonita and Full differ
// in the case of their tag and in the region of their language.
const std::vector<Row> rows = {
    row("Isla Bonita", "es-MX", {"RP"}, 3, 3, 10, "Tranquilo"),
    row("Full", "es", {"rp"}, 10, 10, 10),
    row("Declared full", "en", {}, 2, 10, 10),
    row("Empty", "es", {}, 0, 0, 10),
    row("No max", "pt-BR", {}, 5, 5, 0),
};

TEST(QueryFilterNext, EveryRowWithoutFilters) {
    EXPECT_EQ(names_passing(rows, {}),
              (std::vector<std::string>{"Isla Bonita", "Full", "Declared full", "Empty", "No max"}));
    EXPECT_TRUE(names_passing({}, {}).empty());
}

TEST(QueryFilterNext, Filters) {
    struct Case {
        PageQuery query;
        std::vector<std::string> names;
    };
    // Starts from a default query, so each case turns on just the filters it sets.
    auto q = [](auto set) {
        PageQuery query;
        set(query);
        return query;
    };
    // With free set, Full goes out at 10 of 10, Declared full on its declared 10 despite 2
    // players, and No max because a maximum of 0 offers no free place here.
    const std::vector<Case> cases = {
        {q([](PageQuery& p) { p.free = true; }), {"Isla Bonita", "Empty"}},
        {q([](PageQuery& p) { p.people = true; }), {"Isla Bonita", "Full", "Declared full", "No max"}},
        {q([](PageQuery& p) { p.lang = "es"; }), {"Isla Bonita", "Full", "Empty"}},
        {q([](PageQuery& p) { p.lang = "es-MX"; }), {"Isla Bonita"}},
        {q([](PageQuery& p) { p.tag = "RP"; }), {"Isla Bonita"}},
        {q([](PageQuery& p) { p.tag = "rp"; }), {"Full"}},
        {q([](PageQuery& p) { p.q = "isla"; }), {"Isla Bonita"}},
        {q([](PageQuery& p) { p.q = "tranquilo"; }), {"Isla Bonita"}},
        {q([](PageQuery& p) { p.q = "rp"; }), {"Full"}},  // tags are compared as they are
        {q([](PageQuery& p) {
             // Filters combine: es leaves Isla Bonita, Full and Empty, then free drops Full.
             p.lang = "es";
             p.free = true;
         }),
         {"Isla Bonita", "Empty"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names_passing(rows, c.query), c.names);
}

}  // namespace
}  // namespace kalv
