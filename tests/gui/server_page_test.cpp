// The server page without a card: which key starts a look-up and the
// sentence shown for each kind of answer; the report form it opens.
#include "gui/lista/page/server_page.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// Checks how the page behaves from a key alone. page_lookup_code decides whether the key can be
// asked about, server_page_message turns what is stored in lookups under that key into a sentence,
// and report_form_for combines a card with the codes already reported.
const std::string code_a = "kalv-aaaa-bbbb-cccc-dddd-eeee";

TEST(ServerPage, LookupCode) {
    EXPECT_EQ(page_lookup_code(code_a), code_a);
    // The bare prefix passes, so a key isn't checked here for being a complete code.
    EXPECT_EQ(page_lookup_code("kalv"), "kalv");
    EXPECT_EQ(page_lookup_code("ABC234"), "ABC234");  // as typed
    // Five characters are refused where the six of "ABC234" are accepted.
    EXPECT_EQ(page_lookup_code("abc23"), std::nullopt);
    EXPECT_EQ(page_lookup_code("local 1.2.3.4:5"), std::nullopt);
    EXPECT_EQ(page_lookup_code("host:7"), std::nullopt);
}

TEST(ServerPage, Messages) {
    struct Case {
        std::string key;
        // Empty means no entry in lookups at all, which differs from an entry holding an error.
        std::optional<Result<Row>> lookup;
        std::string english;
    };
    const std::string asking = "Asking the list…";
    const std::string gone = "This server is no longer on the list.";
    const std::string silent = "The list isn't responding. Trying again in a few seconds.";
    const std::string no_answer = "This server no longer answers. Press Esc to go back.";
    const auto err = [](const char* t) { return Result<Row>(std::unexpected(std::string(t))); };
    // The sentence depends on the error's wording: three phrasings mean the server is gone, and
    // other text is taken as the list being silent. A found Row still reads as asking. A local key
    // gives the same sentence with or without a look-up.
    const Case cases[] = {
        {code_a, std::nullopt, asking},
        {code_a, Result<Row>(Row{}), asking},
        {code_a, err("the server is not on the list"), gone},
        {code_a, err("no such code"), gone},
        {code_a, err("the list said 404"), gone},
        {code_a, err("the list did not answer"), silent},
        {code_a, err("Not on the list"), silent},  // case-sensitive
        {"local 1.2.3.4:5", std::nullopt, no_answer},
        {"local 1.2.3.4:5", err("x"), no_answer},
    };
    for (const Case& c : cases) {
        AppState state;
        if (c.lookup) state.lookups.emplace(c.key, *c.lookup);
        EXPECT_EQ(server_page_message(state, c.key).en, c.english) << c.key;
    }
}

TEST(ServerPage, ReportFormFromCard) {
    AppState state;
    ServerCard card;
    card.code = code_a;
    card.name = "Isla";
    card.lookalike = true;
    ReportForm form = report_form_for(state, card);
    EXPECT_EQ(form.code, code_a);
    EXPECT_EQ(form.name, "Isla");
    EXPECT_FALSE(form.already_reported);
    EXPECT_TRUE(form.lookalike);
    EXPECT_FALSE(form.sending);
    EXPECT_EQ(form.text, "");

    // Once the code is reported, the form drops the lookalike mark even though the card still has
    // it set.
    state.reported_codes.insert(code_a);
    form = report_form_for(state, card);
    EXPECT_TRUE(form.already_reported);
    EXPECT_FALSE(form.lookalike);
}

}  // namespace
}  // namespace kalv
