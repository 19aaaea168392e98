// The launcher's list queries against the fake list service: query strings
// byte for byte, the answer rule, strict decoding, the join target (the
// checked code and fingerprint), reports; language tags, the list base
// choice and the offline list.
#include "server_list/list_queries.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "net/kalv_list/codes.hpp"
#include "server_list/fixture_list.hpp"
#include "server_list/language_tags.hpp"
#include "server_list/list_base.hpp"
#include "support/fake_list.hpp"
#include "support/temp_dir.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

using test::FakeList;
using test::FakeListByPath;
using test::FakeReply;

// The fingerprint is 64 hex digits and the salt 32. The join test turns this pair into a code, so
// an answer has to give both back for its certificate to match that code.
constexpr const char* fp = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* salt = "00112233445566778899aabbccddeeff";

// The initialisers run q, lang, tag, sort, page, per, free, people. Values that say nothing are
// left out of the path: a per of 0, a q that is blank after trimming (U+3000 counts as a blank),
// and the sorts "Name" and "players". The page is written every time, and page 0 goes out as
// page=1.
TEST(PageQueryPath, MatchesTheListByteForByte) {
    struct { PageQuery q; const char* path; } cases[] = {
        {{"mi casa", "es", "", "name", 2, 0, false, true}, "servers?page=2&q=mi+casa&lang=es&sort=name&people=1"},
        {{}, "servers?page=1"},
        {{"  \u3000 ", "", "", "Name", 0, 0, false, false}, "servers?page=1"},
        {{"", "", "", "players", 3, 50, true, false}, "servers?page=3&per=50&free=1"},
        {{" a&b=c ", "pt-BR", "rol play", "", 1, 0, false, false}, "servers?page=1&q=a%26b%3Dc&lang=pt-BR&tag=rol+play"},
        {{"x y", "", "", "", 1, 0, true, true}, "servers?page=1&q=x+y&free=1&people=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(page_path(c.q), c.path);
    // Each byte of a non-ASCII character gets its own upper-case escape, so the two bytes of é
    // become %C3%A9. A literal plus must become %2B, because a bare plus already stands for a
    // blank.
    EXPECT_EQ(form_encode("\xC3\xA9&+-._~/Az09"), "%C3%A9%26%2B-._~%2FAz09");
}

TEST(ListPages, FetchDecodesAndAppliesTheAnswerRule) {
    FakeListByPath list;
    PageQuery query{"mi casa", "es", "", "name", 2, 0, false, true};
    // The reply is registered under path and query together, which ties the fetch to the string
    // page_path builds. The player count is the largest 32-bit unsigned value, so a signed or
    // narrower field on the way would show.
    list.set("/v1/servers?page=2&q=mi+casa&lang=es&sort=name&people=1",
             {200, R"({"page":2,"per":20,"total":21,"servers":[{"code":"c","name":"Casa","players":4294967295}]})"});
    auto page = fetch_list_page(list.peer.base(), query);
    ASSERT_TRUE(page.has_value()) << page.error();
    // The result carries the query it answers next to the decoded page, so a caller can tell which
    // request a page belongs to.
    EXPECT_EQ(page->query, query);
    EXPECT_EQ(page->page.total, 21u);
    ASSERT_EQ(page->page.servers.size(), 1u);
    EXPECT_EQ(page->page.servers[0].players, 4294967295u);

    // A status other than 200 gives the body's error text when there is one, else the status
    // number: an empty body and an empty error string both fall back to it. A 200 whose body
    // breaks the decoding rules gives "the list's answer: " and the cause. A repeated field, a
    // null discord and a negative player count are all refused, not skipped.
    struct { FakeReply reply; std::string text; } cases[] = {
        {{404, "{\"error\":\"gone\"}"}, "gone"},
        {{404, ""}, "the list said 404"},
        {{503, "{\"error\":\"\"}"}, "the list said 503"},
        {{200, "{\"servers\":[{\"code\":\"a\",\"code\":\"b\"}]}"}, "the list's answer: duplicate field `code`"},
        {{200, "{\"servers\":[{\"discord\":null}]}"}, "the list's answer: "},
        {{200, "{\"servers\":[{\"players\":-1}]}"}, "the list's answer: "},
    };
    for (const auto& c : cases) {
        // Setting the same path again replaces the reply. A default PageQuery asks for
        // servers?page=1, so each case is fetched through the same address.
        list.set("/v1/servers?page=1", c.reply);
        auto r = fetch_list_page(list.peer.base(), PageQuery{});
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().starts_with(c.text)) << r.error();
        // Rows ending in a colon and a blank fix the prefix alone. The length check then makes
        // sure that some cause follows it, without tying the test to its wording.
        if (c.text.ends_with(": ")) {
            EXPECT_GT(r.error().size(), c.text.size());
        }
    }
    EXPECT_EQ(fetch_list_page("ftp://x", {}).error(), "refused: `ftp://x` is no server list address (https://…)");
}

// A language without a servers count decodes with 0, but the languages field itself is required:
// an empty object is an error, not an empty list.
TEST(ListPages, LanguagesDecodeStrictly) {
    FakeListByPath list;
    list.set("/v1/languages", {200, R"({"languages":[{"language":"es","servers":3},{"language":"en"}]})"});
    auto langs = fetch_languages(list.peer.base());
    ASSERT_TRUE(langs.has_value()) << langs.error();
    EXPECT_EQ(langs->languages, (std::vector<Language>{{"es", 3}, {"en", 0}}));
    list.set("/v1/languages", {200, R"({"languages":[{"language":"es","language":"en"}]})"});
    EXPECT_EQ(fetch_languages(list.peer.base()).error(), "the list's answer: duplicate field `language`");
    list.set("/v1/languages", {200, "{}"});
    EXPECT_EQ(fetch_languages(list.peer.base()).error(), "the list's answer: missing field `languages`");
}

// A short code is lowered before asking, so ABCDEF is looked up under abcdef, and the answer's
// short field must be that same code. A long code is brought to its dashed lower-case form for the
// path, yet its row is handed on even when the code inside it differs.
TEST(CodeRows, ShortCodesAreCheckedLongCodesShownAsTheyCame) {
    FakeListByPath list;
    const std::string code = "kalv-1234-abcd-efgh-jkmn-pqrs";
    list.set("/v1/servers/abcdef", {200, "{\"short\":\"abcdef\",\"code\":\"" + code + "\",\"name\":\"A\"}"});
    EXPECT_EQ(find_row_by_code(list.peer.base(), "ABCDEF")->name, "A");
    list.set("/v1/servers/abcdef", {200, "{\"short\":\"zzzzzz\",\"code\":\"" + code + "\"}"});
    EXPECT_EQ(find_row_by_code(list.peer.base(), "abcdef").error(), "the list's answer is not this code's");
    list.set("/v1/servers/" + code, {200, "{\"short\":\"zzzzzz\",\"code\":\"other\"}"});
    EXPECT_EQ(find_row_by_code(list.peer.base(), "KALV1234ABCDEFGHJKMNPQRS")->code, "other");
    EXPECT_EQ(find_row_by_code(list.peer.base(), "hello world").error(), "`hello world` is no server code");
    // The same kind of bad text fails in both functions, but lookup_code_text puts "refused: " in
    // front of the message.
    EXPECT_EQ(lookup_code_text(list.peer.base(), "nope").error(), "refused: `nope` is no server code");
}

// A join by short code takes two requests: the row lookup gives the long code, then a signed post
// to /v1/resolve gives address, fingerprint, salt and ticket. The certificate is accepted only if
// its fingerprint and salt lead back to the long code.
TEST(JoinByCode, TargetCarriesTheCheckedCodeAndFingerprint) {
    test::TempDir dir;
    FakeListByPath list;
    // The code is computed from the same fingerprint and salt that the resolve reply carries. A
    // made-up code would be refused as belonging to another certificate.
    const std::string code = *code_for_certificate(fp, salt);
    list.set("/v1/servers/abcdef", {200, "{\"short\":\"abcdef\",\"code\":\"" + code + "\"}"});
    // The reply names another code and an upper-case fingerprint. The target must hold the code
    // that was checked, not the one the reply claims, and the fingerprint in lower case.
    list.set("/v1/resolve", {200, std::string("{\"code\":\"KALV-SOMETHING-ELSE\",\"address\":\"127.0.0.1:30111\","
                                              "\"fingerprint\":\"") +
                                      text::ascii_upper(fp) + "\",\"salt\":\"" + salt + "\",\"ticket\":\"tk\"}"});
    // The test creates neither the data folder nor the key file beforehand, and the join must
    // still succeed and sign its post.
    auto target = resolve_for_join(list.peer.base(), dir / "data" / "identity.key", "abcdef");
    ASSERT_TRUE(target.has_value()) << target.error();
    EXPECT_EQ(*target, (JoinTarget{code, "127.0.0.1:30111", fp, "tk"}));
    // The resolve post is the last request, since the row lookup has to come before it.
    auto post = test::inspect_signed(list.peer.requests().back());
    EXPECT_TRUE(post.signature);

    // The fingerprint is unchanged and only the salt differs, which is enough to give another
    // code. The reply also lacks a code and a ticket, but the exact message shows that the
    // mismatch is what stops the join.
    list.set("/v1/resolve", {200, std::string("{\"address\":\"127.0.0.1:30111\",\"fingerprint\":\"") + fp +
                                      "\",\"salt\":\"ffffffffffffffffffffffffffffffff\"}"});
    EXPECT_EQ(resolve_for_join(list.peer.base(), dir / "data" / "identity.key", code).error(),
              "refused: the list gave a certificate that is not this code's: not joined");

    // A key file that can't be read: its path, then the identity error.
    const auto folder = dir / "folder.key";
    // A folder in the key's place exists but can't be read as a file, whichever user runs the
    // test; permission bits would not stop an administrator.
    std::filesystem::create_directories(folder);
    auto bad = resolve_for_join(list.peer.base(), folder, code);
    ASSERT_FALSE(bad.has_value());
    EXPECT_TRUE(bad.error().starts_with(folder.string() + ": " + folder.string() + ": it is there but can't be read"))
        << bad.error();
}

TEST(Reports, ReasonCheckedLocallyThenSignedAndSent) {
    test::TempDir dir;
    FakeListByPath list;
    const std::string code = "kalv-1234-abcd-efgh-jkmn-pqrs";
    list.set("/v1/report", {200, "{}"});
    // "Scam" differs from the accepted "scam" by case alone, so reasons are compared exactly. The
    // check runs before anything else: the next two lines want no request sent and no key file
    // made.
    EXPECT_EQ(report_server(list.peer.base(), dir / "identity.key", code, "Scam", "x").error(),
              "the reason is one of name, content, cheats, scam, other");
    EXPECT_TRUE(list.peer.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "identity.key"));

    // Every listed reason must pass the local check and be sent. The loop ends with the last one,
    // which is why the final request inspected below carries "other".
    for (std::string_view reason : report_reasons)
        ASSERT_TRUE(report_server(list.peer.base(), dir / "identity.key", code, reason, "why").has_value());
    auto post = test::inspect_signed(list.peer.requests().back());
    EXPECT_TRUE(post.signature);
    EXPECT_EQ(post.reason, "other");

    list.set("/v1/report", {429, "{\"error\":\"too many\"}"});
    // The promise brings the result out of the job's thread. The callback holds it by reference,
    // so the thread must be joined before the promise goes out of scope; after the join the value
    // is already set and get doesn't wait.
    std::promise<Result<void>> done;
    std::thread job = start_report_job({list.peer.base(), dir / "identity.key", code, "name", "x"},
                                       [&](Result<void> r) { done.set_value(std::move(r)); });
    job.join();
    EXPECT_EQ(done.get_future().get().error(), "refused: the list said 429: too many");
}

TEST(LanguageTags, PrimaryAndNormalForms) {
    EXPECT_EQ(primary_language("es-MX"), "es");
    EXPECT_EQ(primary_language("PT_br"), "pt");
    EXPECT_EQ(primary_language(""), "");
    // A normal tag is a language of two or three letters, then an optional four-letter script,
    // then an optional region of two letters or three digits. Blanks around it are cut and
    // underscores become dashes. So es-419 passes, while es-mex, a trailing dash or a further part
    // gives no tag.
    struct { const char* in; std::optional<std::string> out; } cases[] = {
        {"es_mx", "es-MX"}, {"zh-hant-tw", "zh-Hant-TW"}, {"es-419", "es-419"}, {"EN", "en"},
        {" ast ", "ast"},   {"sr-latn", "sr-Latn"},       {"english", std::nullopt}, {"e", std::nullopt},
        {"es-mex", std::nullopt}, {"es-MX-x", std::nullopt}, {"", std::nullopt}, {"e1", std::nullopt},
        {"es-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(normalise_language_tag(c.in), c.out) << c.in;
}

TEST(ListBaseChoice, EnvironmentThenSavedThenBuiltIn) {
    const std::string built_in = list_base_from(std::nullopt, std::nullopt);
    EXPECT_TRUE(built_in.starts_with("https://"));
    // Outer blanks and every trailing slash are cut, so paths can be appended later without
    // doubling the slash.
    EXPECT_EQ(list_base_from(" http://127.0.0.1:8080/// ", "https://saved.example"), "http://127.0.0.1:8080");
    EXPECT_EQ(list_base_from("http://192.168.1.2", "https://saved.example/"), "https://saved.example");
    EXPECT_EQ(list_base_from("", "ftp://x"), built_in);
    EXPECT_EQ(list_base_from("///", std::nullopt), built_in);
    // list_base reads the environment itself, where list_base_from is handed the value. The
    // variable is set for this scope only.
    test::ScopedEnv env("KALV_LIST_URL", "http://localhost:9/");
    EXPECT_EQ(list_base(std::nullopt), "http://localhost:9");
}

// The rows are picked so that each filter separates them. Beta is full, alpha shows 3 players but
// declares 10 of 10, Delta is empty and Casa has 2 of 8. Delta and Casa hold the same language in
// two spellings, and only Beta has a short code.
Fixture sample_fixture() {
    auto row = [](std::string name, std::string lang, std::vector<std::string> tags, std::uint32_t players,
                  std::uint32_t declared, std::uint32_t max) {
        Row r;
        r.name = std::move(name);
        r.code = "code-" + r.name;
        r.short_code = r.name == "Beta" ? "bbbbbb" : "";
        r.language = std::move(lang);
        r.tags = std::move(tags);
        r.players = players;
        r.declared = declared;
        r.max_players = max;
        return r;
    };
    Fixture f;
    f.servers = {row("Delta", "es-MX", {"roleplay"}, 0, 0, 10), row("Beta", "es", {"Carreras"}, 10, 10, 10),
                 row("alpha", "en", {"roleplay"}, 3, 10, 10), row("Casa", "es_mx", {}, 2, 2, 8)};
    return f;
}

std::vector<std::string> names(const Page& p) {
    std::vector<std::string> out;
    for (const auto& r : p.servers) out.push_back(r.name);
    return out;
}

TEST(OfflineList, PagesFilterSortAndCut) {
    Fixture f = sample_fixture();
    PageQuery q;
    q.per = 2;
    // Without a sort the rows keep the fixture's order. The total counts all matching rows before
    // the cut, so it is 4 although the page holds 2.
    auto p = fixture_page(f, q);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(names(p->page), (std::vector<std::string>{"Delta", "Beta"}));
    EXPECT_EQ(p->page.total, 4u);
    q.page = 2;
    // Names sort without regard to case: alpha, Beta, then Casa, Delta on page 2. Byte order would
    // put alpha last and leave Delta and alpha on this page.
    q.sort = "name";
    EXPECT_EQ(names(fixture_page(f, q)->page), (std::vector<std::string>{"Casa", "Delta"}));

    PageQuery lang;
    lang.per = 10;
    // A bare language matches all its regions, so ES finds es-MX, es and es_mx. A tag with a
    // region must match in full once both sides are normalised, which leaves Beta out.
    lang.lang = "ES";
    EXPECT_EQ(names(fixture_page(f, lang)->page), (std::vector<std::string>{"Delta", "Beta", "Casa"}));
    lang.lang = "es-mx";
    EXPECT_EQ(names(fixture_page(f, lang)->page), (std::vector<std::string>{"Delta", "Casa"}));
    PageQuery filters;
    filters.per = 10;
    // Free places are judged by the declared count: alpha drops out although it shows only 3 of 10
    // players. Adding the people filter then removes Delta, which is empty.
    filters.free = true;
    EXPECT_EQ(names(fixture_page(f, filters)->page), (std::vector<std::string>{"Delta", "Casa"}));
    filters.people = true;
    EXPECT_EQ(names(fixture_page(f, filters)->page), (std::vector<std::string>{"Casa"}));
    PageQuery tag;
    tag.per = 10;
    // Tags match by exact case, so carreras does not find Carreras, whereas the search text below
    // ignores case. The tag is cleared first so that the search is tested alone.
    tag.tag = "carreras";
    EXPECT_TRUE(fixture_page(f, tag)->page.servers.empty());
    tag.tag.clear();
    tag.q = "ALP";
    EXPECT_EQ(names(fixture_page(f, tag)->page), (std::vector<std::string>{"alpha"}));

    // A query with no per of its own takes the fixture's.
    f.per = 1;
    EXPECT_EQ(fixture_page(f, PageQuery{})->page.per, 1u);
    f.down = true;
    EXPECT_EQ(fixture_page(f, PageQuery{}).error(), "the list did not answer");
}

TEST(OfflineList, LanguagesAndCodeRows) {
    std::optional<Fixture> f = sample_fixture();
    auto langs = list_languages_from(f, "http://127.0.0.1:1");
    ASSERT_TRUE(langs.has_value());
    // Languages are counted after normalising, so es-MX and es_mx add up to 2. The largest count
    // comes first, and the tie between es and en stays in fixture order.
    EXPECT_EQ(langs->languages, (std::vector<Language>{{"es-MX", 2}, {"es", 1}, {"en", 1}}));
    EXPECT_EQ(find_code_row_from(f, "http://127.0.0.1:1", "bbbbbb")->name, "Beta");
    EXPECT_EQ(find_code_row_from(f, "http://127.0.0.1:1", "code-Casa")->name, "Casa");
    // Three of the rows have an empty short code, so a plain comparison would return Delta here.
    // An empty code must find nothing.
    EXPECT_EQ(find_code_row_from(f, "http://127.0.0.1:1", "").error(), "not on the list now");
    f->down = true;
    EXPECT_EQ(list_languages_from(f, "http://127.0.0.1:1").error(), "down");
}

}  // namespace
}  // namespace kalv
