// list_probe: a developer's probe of the list service through the very
// calls the window's list jobs make. Not installed and no product feature.
//
//   list_probe page N [--q TEXT] [--lang L] [--tag T] [--sort name] [--free] [--people]
//   list_probe languages
//   list_probe lookup CODE
//   list_probe resolve CODE
//   list_probe report CODE REASON TEXT
//
// The list address is KALV_LIST_URL as the window reads it; the identity
// key is the one in the data folder under LOCALAPPDATA. Prints the decoded
// answer as one JSON object and exits 0, or prints the error text and
// exits 1.
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "main/switches.hpp"
#include "net/http.hpp"
#include "player_key_file.hpp"
#include "server_list/list_base.hpp"
#include "server_list/list_queries.hpp"

namespace {

using kalv::Result;
using Json = nlohmann::ordered_json;

// ordered_json keeps the keys in the order they are written here, so the printed rows have a
// stable layout.
Json row_json(const kalv::Row& r) {
    return Json{{"code", r.code},           {"short", r.short_code},       {"name", r.name},
                {"description", r.description}, {"tags", r.tags},         {"language", r.language},
                {"players", r.players},     {"declared", r.declared},      {"max_players", r.max_players},
                {"version", r.version},     {"build", r.build},            {"official", r.official},
                {"lookalike", r.lookalike}, {"entry", r.entry},            {"discord", r.discord}};
}

int usage() {
    std::fputs("usage: list_probe page N [--q TEXT] [--lang L] [--tag T] [--sort name] [--free] [--people]\n"
               "       list_probe languages | lookup CODE | resolve CODE | report CODE REASON TEXT\n",
               stderr);
    // 2 marks a wrong command line, apart from the 1 that finish gives for a failed call.
    return 2;
}

// Both outcomes go to standard output, so a script has to tell them apart by the exit code.
int finish(const Result<Json>& result) {
    if (!result) {
        std::printf("%s\n", result.error().c_str());
        return 1;
    }
    // An indent of -1 puts the whole object on one line. The replace handler turns invalid UTF-8
    // in a text into U+FFFD, where the default handler would throw.
    std::printf("%s\n", result->dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
    return 0;
}

Result<std::filesystem::path> key_file() { return kalv::tools::player_key_file(); }

Result<Json> page(const std::vector<std::string>& args) {
    kalv::PageQuery query;
    char* end = nullptr;
    const unsigned long n = std::strtoul(args[0].c_str(), &end, 10);
    // Empty text is tested apart, since strtoul then leaves end on the closing zero. "12x" leaves
    // it on the x and is refused, and the range test keeps 4294967296 from turning into page 0 in
    // the cast below.
    if (args[0].empty() || *end || n > 0xFFFFFFFFul) return kalv::fail("the page is a number");
    query.page = static_cast<std::uint32_t>(n);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so that the loop's own step goes past it: for "3 --q casa
        // --free", i goes from 1 to 2 here and is 3 in the next round. a still refers to the
        // option itself. The next argument is taken as the value even when it starts with "--".
        auto value = [&]() -> Result<std::string> {
            if (i + 1 >= args.size()) return kalv::fail(a + " needs a value");
            return args[++i];
        };
        Result<std::string> v;
        // value() runs only after the name has matched, so at most one argument is consumed. When
        // it fails, the chain goes on to the last else, where v holds the error; an unknown option
        // gets there with v untouched.
        if (a == "--q" && (v = value())) query.q = *v;
        else if (a == "--lang" && (v = value())) query.lang = *v;
        else if (a == "--tag" && (v = value())) query.tag = *v;
        else if (a == "--sort" && (v = value())) query.sort = *v;
        else if (a == "--free") query.free = true;
        else if (a == "--people") query.people = true;
        else return kalv::fail(v ? "unknown option " + a : v.error());
    }
    auto answer = kalv::fetch_list_page(kalv::list_base(std::nullopt), query);
    if (!answer) return kalv::fail(answer.error());
    Json rows = Json::array();
    for (const auto& r : answer->page.servers) rows.push_back(row_json(r));
    return Json{{"page", answer->page.page}, {"per", answer->page.per}, {"total", answer->page.total},
                {"servers", rows}};
}

}  // namespace

int main(int argc, char** argv) {
    // The language choice and the HTTP set-up both come before the first request.
    kalv::hand_over_language(&kalv::decide_spanish_texts);
    kalv::http::global_init();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string command = args[0];
    // From here args holds the operands alone, so report wants exactly three. A known command with
    // a wrong number of them falls through to the usage text. page needs at least one, because
    // page() reads args[0] without a test.
    args.erase(args.begin());
    const std::string base = kalv::list_base(std::nullopt);
    if (command == "page" && !args.empty()) return finish(page(args));
    if (command == "languages" && args.empty()) {
        auto langs = kalv::fetch_languages(base);
        if (!langs) return finish(kalv::fail(langs.error()));
        Json list = Json::array();
        for (const auto& l : langs->languages) list.push_back(Json{{"language", l.language}, {"servers", l.servers}});
        return finish(Json{{"languages", list}});
    }
    if (command == "lookup" && args.size() == 1) {
        auto code = kalv::lookup_code_text(base, args[0]);
        if (!code) return finish(kalv::fail(code.error()));
        return finish(Json{{"code", *code}});
    }
    if (command == "resolve" && args.size() == 1) {
        auto key = key_file();
        // Without a key file path the command ends here and no request is sent; report does the
        // same.
        if (!key) return finish(kalv::fail(key.error()));
        auto target = kalv::resolve_for_join(base, *key, args[0]);
        if (!target) return finish(kalv::fail(target.error()));
        return finish(Json{{"code", target->code},
                           {"address", target->address},
                           {"fingerprint", target->fingerprint},
                           {"ticket", target->ticket}});
    }
    if (command == "report" && args.size() == 3) {
        auto key = key_file();
        if (!key) return finish(kalv::fail(key.error()));
        auto sent = kalv::report_server(base, *key, args[0], args[1], args[2]);
        if (!sent) return finish(kalv::fail(sent.error()));
        return finish(Json{{"reported", args[0]}});
    }
    return usage();
}
