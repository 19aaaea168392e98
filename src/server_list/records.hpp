// The records in which the list service's JSON answers are read: one server
// row, one page of rows, the languages with their server counts, and the
// offline list file that stands in for the service in tests and demos.
// Reading is strict: see the read_* functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kalv {

struct Row {
    std::string code;         // the long server code
    std::string short_code;   // JSON "short": the 6-character short code
    std::string name;
    std::string description;
    std::vector<std::string> tags;
    std::string language;     // language tag
    std::uint32_t players = 0;      // players as the list counts them
    std::uint32_t declared = 0;     // players the server itself declares
    std::uint32_t max_players = 0;
    std::uint32_t version = 0;
    std::uint32_t build = 0;
    bool official = false;
    bool lookalike = false;   // the name looks like another server's name
    std::string entry;        // "open", "line", "local", "discord", "staff", "approval" or not said
    std::string discord;      // Discord invitation link
    bool operator==(const Row&) const = default;
};

struct Page {
    std::uint32_t page = 0;
    std::uint32_t per = 0;
    std::uint32_t total = 0;
    std::vector<Row> servers;
    bool operator==(const Page&) const = default;
};

struct Language {
    std::string language;
    std::uint32_t servers = 0;
    bool operator==(const Language&) const = default;
};

struct Languages {
    std::vector<Language> languages;  // required in the JSON form
    bool operator==(const Languages&) const = default;
};

struct Fixture {
    std::vector<Row> servers;
    bool down = false;        // behave as a list that does not answer
    std::uint32_t per = 0;    // 0: the query decides the page size
    bool operator==(const Fixture&) const = default;
};

// Each reads one whole JSON text (nothing but white space after the value);
// the error is the JSON reader's message.
Result<Row> read_row(std::string_view json);
Result<Page> read_page(std::string_view json);
Result<Languages> read_languages(std::string_view json);
Result<Fixture> read_fixture(std::string_view json);

}  // namespace kalv
