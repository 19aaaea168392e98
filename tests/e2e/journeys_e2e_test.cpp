// Journeys through the real window as a player makes them: `kalv` with no
// argument on a virtual display, its list from a loopback list service,
// driven by real X input (pointer moves, presses held as a hand holds them,
// keys, typing), each step judged by its effect: the requests the list
// logged, the files written, and what the window shows. Skipped where no
// virtual display can be started.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <ostream>

#include "gui/theme/colour.hpp"
#include "gui/lista/filters/language_menu.hpp"
#include "support/journey.hpp"
#include "support/picture.hpp"

namespace kalv {
namespace {

using namespace std::chrono_literals;
using test::Journey;
using test::Picture;

// Where the list screen puts what the journeys touch, in window points, for
// a window `width` wide: the filter bar wraps under the search box below
// 860 points, which moves the table down by one bar; the rows are 62 points
// at the 1.07 scale of a page at least 700 wide.
struct ListPlaces {
    int width;
    int header_y() const { return width < 860 ? 303 : 253; }
    int row_y(int row) const { return header_y() + 50 + static_cast<int>(66.4 * (row - 1)); }  // row from 1
    int row_text_x() const { return 200; }
    int join_x() const { return width - 67; }
    int status_y() const { return 665; }
};

// The card of a page shown over the list, `width` points wide and centred
// on (cx, cy): its left edge follows from the layout; its top and bottom
// are found down the column just inside that edge, where only the card's
// smooth gradient lies, as the first jump of more than 10 in a colour
// channel from one pixel to the next (its outline, then the veil and the
// shadow outside). None unless the picture shows such a card there.
std::optional<test::WindowBox> card_box(const Picture& p, int width, int cx, int cy) {
    const int left = cx - width / 2, x = left + 2;
    if (left < 4 || left + width > p.width - 4 || cy < 2 || cy >= p.height - 2) return std::nullopt;
    auto jump = [&](int x0, int y0, int x1, int y1) { return test::distance(p.at(x0, y0), p.at(x1, y1)) > 10; };
    // The outline and the veil beside the card's left edge.
    if (!jump(x, cy, left - 4, cy)) return std::nullopt;
    int top = cy, bottom = cy;
    while (top > 1 && !jump(x, top, x, top - 1)) --top;
    while (bottom < p.height - 2 && !jump(x, bottom, x, bottom + 1)) ++bottom;
    if (bottom - top < 120) return std::nullopt;
    return test::WindowBox{left, top - 1, width, bottom - top + 3};
}

// The x centres of the button labels in a card's button row (40 points
// high, 62 above the card's bottom), right-most first: runs of columns that
// hold light label text.
std::vector<int> button_centres(const Picture& p, const test::WindowBox& card) {
    std::vector<int> centres;
    const int top = card.y + card.height - 58, bottom = card.y + card.height - 26;
    int run_end = -1, last_lit = -1;
    for (int x = card.x + card.width - 22; x > card.x + 22; --x) {
        bool lit = false;
        for (int y = top; y < bottom && !lit; ++y) lit = p.at(x, y).r > 150 || p.at(x, y).g > 150;
        if (lit) {
            if (run_end < 0) run_end = x;
            last_lit = x;
        } else if (run_end >= 0 && last_lit - x > 14) {
            centres.push_back((run_end + last_lit) / 2);
            run_end = -1;
        }
    }
    if (run_end >= 0) centres.push_back((run_end + last_lit) / 2);
    return centres;
}

// The list (or page) behind a card is the picture from before, under the
// veil: checked on a grid outside the card and its shadow, in the parts of
// the screen that a pointer over the card does not change (everything above
// the table and the status bar). At least nine in ten points must match.
bool veiled_behind(const Picture& before, const Picture& now, const test::WindowBox& card, int above_y) {
    int checked = 0, matching = 0;
    auto sample = [&](int x, int y) {
        if (x >= card.x - 60 && x < card.x + card.width + 60 && y >= card.y - 60 && y < card.y + card.height + 80)
            return;
        ++checked;
        matching += test::distance(now.at(x, y), test::over(palette::veil, before.at(x, y))) <= 8;
    };
    for (int x = 4; x < now.width - 4; x += 12) {
        for (int y = 60; y < above_y; y += 9) sample(x, y);
        for (int y = now.height - 24; y < now.height - 4; y += 6) sample(x, y);
    }
    return checked > 50 && matching * 10 >= checked * 9;
}

// The same points as they were: no veil any more.
bool unveiled(const Picture& before, const Picture& now, int above_y) {
    int checked = 0, matching = 0;
    for (int x = 4; x < now.width - 4; x += 12)
        for (int y = 60; y < above_y; y += 9, ++checked) matching += test::distance(now.at(x, y), before.at(x, y)) <= 8;
    return checked > 50 && matching * 10 >= checked * 9;
}

constexpr auto held = 300ms;

class Journeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
            GTEST_SKIP() << "no Xvfb or xdotool on this machine";
    }
};

// `kalv` with no argument and a runner chosen before opens on the list: it
// asks the list for its first page and its languages, in the player's
// language, and draws the rows it got.
TEST_F(Journeys, TheWindowOpensOnTheListItAskedFor) {
    for (const char* language : {"es", "en"}) {
        SCOPED_TRACE(language);
        Journey j(KALV_BINARY, language);
        ASSERT_TRUE(j.open());  // the first rows drawn
        ASSERT_TRUE(j.wait_requests("GET", "/v1/languages"));
        const auto pages = j.requests_to("GET", "/v1/servers?");
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0].target, "/v1/servers?page=1&per=50");
        EXPECT_EQ(j.requests_to("POST", "/v1/").size(), 0u);
    }
}

// The pixels where two pictures of one size differ by more than a step of
// rounding; every pixel when the sizes differ.
int differing_pixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return std::max(a.width * a.height, b.width * b.height);
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) count += test::distance(a.at(x, y), b.at(x, y)) > 3;
    return count;
}

// The intro, played to its end or skipped by a key at once, leaves the list
// exactly as a start without it shows it: the corner branches (made while
// the intro covers the window) and everything else in place.
TEST_F(Journeys, AfterTheIntroTheListIsAsWithoutIt) {
    Journey plain(KALV_BINARY, "en");
    ASSERT_TRUE(plain.open());
    ASSERT_TRUE(plain.wait_still());
    const Picture want = plain.picture();
    for (Journey::Intro intro : {Journey::Intro::Played, Journey::Intro::Skipped}) {
        SCOPED_TRACE(intro == Journey::Intro::Played ? "played" : "skipped");
        Journey j(KALV_BINARY, "en");
        ASSERT_TRUE(j.open(intro));
        ASSERT_TRUE(j.wait_still());
        EXPECT_TRUE(j.wait_picture("the list as without the intro",
                                   [&](const Picture& p) { return differing_pixels(p, want) == 0; }, 5s))
            << differing_pixels(j.picture(), want) << " pixels differ";
    }
}

// Words that find nothing, then a server's code over them: Enter opens its
// server and empties the box, and the list is asked again without the
// words, so going back shows the whole list and not the empty answer to
// the old words. Ctrl+A comes as an input tool sends it (Ctrl let up
// before A), which on a loaded machine once reached the toolkit with A
// pressed and Ctrl already up.
TEST_F(Journeys, AServerOpenedByCodeAsksTheListAgainWithoutTheWords) {
    Journey j(KALV_BINARY, "en");
    ASSERT_TRUE(j.open());
    const std::string code = j.answers().servers[2].code;
    j.click(200, 201, held);  // the search box
    ASSERT_TRUE(j.wait_still());
    j.type("zzz");
    ASSERT_TRUE(j.wait_requests("GET", "/v1/servers?page=1", "&q=zzz"));
    ASSERT_TRUE(j.wait_still());
    // Ctrl+A selects the words, so the code typed next stands alone in the
    // box (the selection's own tint is too faint to judge by picture: the
    // server page opening by that code below is the proof).
    j.keys({"ctrl+a"});
    ASSERT_TRUE(j.wait_still());
    j.type(code);
    ASSERT_TRUE(j.wait_still());
    j.keys({"Return"});
    auto page_shown = [](const Picture& p) { return p.at(520, 150).r > 180 && p.at(520, 150).b > 120; };
    ASSERT_TRUE(j.wait_picture("server page", page_shown));
    ASSERT_TRUE(Journey::eventually([&] {
        const auto pages = j.requests_to("GET", "/v1/servers?page=1");
        return pages.size() >= 3 && pages.back().target == "/v1/servers?page=1&per=50";
    })) << "the list was not asked again without the words";
    // Back on the list, its rows.
    j.keys({"Escape"});
    ASSERT_TRUE(j.wait_picture("the list again", [](const Picture& p) {
        int bright = 0;
        for (int x = 77; x < 135; ++x)
            for (int y = 288; y < 302; ++y) bright += p.at(x, y).r > 200;
        return bright > 20;
    }));
}

// The window's size for a journey: the size it opens at, its minimum, or
// the whole screen (the virtual display has no window manager to maximise
// it, so the journey gives it the screen's size itself).
struct Size {
    const char* name;
    int width, height;
};
constexpr Size opening{"opening", 1040, 680}, smallest{"smallest", 820, 560}, screen{"screen", 1280, 1024};

struct JoinCase {
    const char* language;
    Size size;
    int row;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.language << " " << c.size.name << " row " << c.row; }

class JoinJourney : public Journeys, public ::testing::WithParamInterface<JoinCase> {};

// Join on a row the pointer hovers (not the highlighted one), held as a hand
// holds it: the list is asked to resolve that row's code, the join card
// shows over the veiled list, and its Cancel button closes it.
TEST_P(JoinJourney, FromAHoveredRowShownAndCancelled) {
    const JoinCase c = GetParam();
    Journey j(KALV_BINARY, c.language);
    test::write_file(j.data_folder() / "name.txt", "Tester");
    j.lock(), j.answers().hold_resolve = true;
    ASSERT_TRUE(j.open());
    ASSERT_TRUE(j.resize(c.size.width, c.size.height));
    const ListPlaces at{c.size.width};
    const std::string code = j.answers().servers[static_cast<std::size_t>(c.row - 1)].code;
    j.move(at.row_text_x(), at.row_y(c.row));
    j.move(at.join_x(), at.row_y(c.row));
    // The list as drawn at the new size, with the pointer on the row.
    ASSERT_TRUE(j.wait_still());
    const Picture before = j.picture();
    j.click(at.join_x(), at.row_y(c.row), held);
    ASSERT_TRUE(j.wait_requests("POST", "/v1/resolve"));
    EXPECT_EQ(test::inspect_signed(j.requests_to("POST", "/v1/resolve").at(0)).code, code);

    // The card is as wide as the area allows, at most 580, centred on the
    // area between the title strip and the status bar.
    const int card_width = std::min(c.size.width - 24, 580);
    const int centre_y = (56 + c.size.height - 30) / 2;
    std::optional<test::WindowBox> card;
    ASSERT_TRUE(j.wait_picture("join card", [&](const Picture& p) {
        card = card_box(p, card_width, c.size.width / 2, centre_y);
        return card && veiled_behind(before, p, *card, at.header_y() - 20) && button_centres(p, *card).size() == 1;
    }));
    const Picture shown = j.picture();
    j.click(button_centres(shown, *card)[0], card->y + card->height - 42, held);
    ASSERT_TRUE(j.wait_picture("list after cancel", [&](const Picture& p) {
        return unveiled(before, p, at.header_y() - 20);
    }));
    EXPECT_EQ(j.requests_to("POST", "/v1/resolve").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Window, JoinJourney,
                         ::testing::Values(JoinCase{"es", opening, 2}, JoinCase{"en", smallest, 3},
                                           JoinCase{"en", screen, 4}),
                         [](const auto& info) {
                             return std::string(info.param.language) + "_" + info.param.size.name;
                         });

// A resolve the list refuses ends in the join failure card; its Retry asks
// again, and Back closes the card.
TEST_F(Journeys, AJoinFailureIsShownAndItsButtonsWork) {
    Journey j(KALV_BINARY, "en");
    test::write_file(j.data_folder() / "name.txt", "Tester");
    j.lock(), j.answers().resolve = test::FakeReply(503, R"({"error":"busy"})");
    ASSERT_TRUE(j.open());
    const ListPlaces at{1040};
    j.move(at.join_x(), at.row_y(2));
    ASSERT_TRUE(j.wait_still());
    const Picture before = j.picture();
    j.click(at.join_x(), at.row_y(2), held);
    ASSERT_TRUE(j.wait_requests("POST", "/v1/resolve"));
    std::optional<test::WindowBox> card;
    auto failure_shown = [&](const Picture& p) {
        card = card_box(p, 580, 520, (56 + 650) / 2);
        // Retry and Back.
        return card && veiled_behind(before, p, *card, at.header_y() - 20) && button_centres(p, *card).size() == 2;
    };
    ASSERT_TRUE(j.wait_picture("failure card", failure_shown));
    Picture shown = j.picture();
    j.click(button_centres(shown, *card)[1], card->y + card->height - 42, held);  // Retry
    ASSERT_TRUE(j.wait_requests("POST", "/v1/resolve", "", 2));
    ASSERT_TRUE(j.wait_picture("failure card again", failure_shown));
    shown = j.picture();
    j.click(button_centres(shown, *card)[0], card->y + card->height - 42, held);  // Back
    ASSERT_TRUE(j.wait_picture("list after back", [&](const Picture& p) { return unveiled(before, p, 230); }));
    EXPECT_EQ(j.requests_to("POST", "/v1/resolve").size(), 2u);
}

// The report form over a server page: a reason, a text, Send pressed twice
// in quick succession; the list gets one signed report, and the form turns
// into its thank-you card.
TEST_F(Journeys, AReportIsSentOnce) {
    Journey j(KALV_BINARY, "es");
    ASSERT_TRUE(j.open());
    const ListPlaces at{1040};
    const std::string code = j.answers().servers[2].code;
    j.click(at.row_text_x(), at.row_y(3), held);
    // The server page's banner: the sunset gradient across the top.
    auto page_shown = [](const Picture& p) { return p.at(520, 150).r > 180 && p.at(520, 150).b > 120; };
    ASSERT_TRUE(j.wait_picture("server page", page_shown));
    ASSERT_TRUE(j.wait_still());
    const Picture page = j.picture();
    j.click(640, 589, held);  // "Denunciar este servidor"
    std::optional<test::WindowBox> card;
    ASSERT_TRUE(j.wait_picture("report form", [&](const Picture& p) {
        card = card_box(p, 520, 520, 340);
        return card && card->height > 450 && veiled_behind(page, p, *card, 75);
    }));
    // Everything under the intro text is laid out at fixed distances, so
    // its places follow from the card's bottom edge.
    const int bottom = card->y + card->height;
    j.click(card->x + 120, bottom - 370, held);  // the first reason, "Nombre engañoso o suplantación"
    // Chosen: a pink dot in its ring.
    ASSERT_TRUE(j.wait_picture("reason chosen", [&](const Picture& p) {
        return test::distance(p.at(card->x + 40, bottom - 370), palette::accent) < 40;
    }));
    j.click(card->x + 200, bottom - 136, held);  // the text box
    ASSERT_TRUE(j.wait_still());
    const Picture empty_box = j.picture();
    j.type("Copia el nombre");
    // The words in the box.
    ASSERT_TRUE(j.wait_picture("text typed", [&](const Picture& p) {
        int changed = 0;
        for (int x = card->x + 30; x < card->x + 200; ++x)
            for (int y = bottom - 160; y < bottom - 140; ++y)
                changed += test::distance(p.at(x, y), empty_box.at(x, y)) > 60;
        return changed > 40;
    }));
    const Picture filled = j.picture();
    const int send = button_centres(filled, *card).at(0);
    j.click(send, card->y + card->height - 42);
    j.click(send, card->y + card->height - 42);
    ASSERT_TRUE(j.wait_requests("POST", "/v1/report"));
    ASSERT_TRUE(j.wait_picture("thank-you card", [&](const Picture& p) {
        auto thanks = card_box(p, 520, 520, 340);
        return thanks && thanks->height < 300;
    }));
    const auto reports = j.requests_to("POST", "/v1/report");
    ASSERT_EQ(reports.size(), 1u);
    const test::SignedPost post = test::inspect_signed(reports[0]);
    EXPECT_TRUE(post.signature);
    EXPECT_EQ(post.code, code);
    EXPECT_EQ(post.reason, "name");
    EXPECT_EQ(post.text, "Copia el nombre");
}

// Down, Down, Enter from the list opens the second row's page (the first
// Down takes the first row, nothing being highlighted at the start); its
// Join then asks for that row's code.
TEST_F(Journeys, DownDownEnterOpensTheRightServerPage) {
    Journey j(KALV_BINARY, "en");
    test::write_file(j.data_folder() / "name.txt", "Tester");
    j.lock(), j.answers().hold_resolve = true;
    ASSERT_TRUE(j.open());
    j.move(520, 20);
    // Each key once its effect shows: the highlighted row is lit across.
    const ListPlaces at{1040};
    auto lit = [&](int row) {
        return [&, row](const Picture& p) { return p.at(300, at.row_y(row)).r > 200 && p.at(300, at.row_y(row)).b > 200; };
    };
    j.keys({"Down"});
    ASSERT_TRUE(j.wait_picture("first row highlighted", lit(1)));
    j.keys({"Down"});
    ASSERT_TRUE(j.wait_picture("second row highlighted", lit(2)));
    j.keys({"Return"});
    auto page_shown = [](const Picture& p) { return p.at(520, 150).r > 180 && p.at(520, 150).b > 120; };
    ASSERT_TRUE(j.wait_picture("server page", page_shown));
    j.click(300, 357, held);  // the page's Join
    ASSERT_TRUE(j.wait_requests("POST", "/v1/resolve"));
    EXPECT_EQ(test::inspect_signed(j.requests_to("POST", "/v1/resolve").at(0)).code, j.answers().servers[1].code);
}

// The name chip opens the name entry; a name typed there and Enter saves it.
TEST_F(Journeys, TheNameIsSavedWithEnter) {
    for (const char* language : {"es", "en"}) {
        SCOPED_TRACE(language);
        Journey j(KALV_BINARY, language);
        ASSERT_TRUE(j.open());
        const Picture before = j.picture();
        j.click(1040 - 200, 28, held);
        // The pop-up under the title strip at the right: 360 wide, its right
        // edge 16 inside the window's, its top 62 down; most of it changes.
        const int left = 1040 - 16 - 360, top = 62;
        ASSERT_TRUE(j.wait_picture("name entry", [&](const Picture& p) {
            int changed = 0, all = 0;
            for (int x = left + 4; x < left + 356; x += 4)
                for (int y = top + 4; y < top + 114; y += 4, ++all)
                    changed += test::distance(p.at(x, y), before.at(x, y)) > 20;
            return changed * 2 > all;
        }));
        // Into the field, then the name and Enter.
        j.click(left + 18 + 80, top + 64 + 18);
        ASSERT_TRUE(j.wait_still());
        j.type("Ana_Test");
        j.keys({"Return"});
        const auto name_file = j.data_folder() / "name.txt";
        ASSERT_TRUE(Journey::eventually([&] { return std::filesystem::exists(name_file); })) << name_file;
        EXPECT_EQ(test::read_file(name_file).substr(0, 8), "Ana_Test");
    }
}

// A menu of twenty languages: scrolled with the wheel, its last option
// chosen with the mouse asks the list for that language.
TEST_F(Journeys, TheLastLanguageOfALongMenuIsChosenByMouse) {
    Journey j(KALV_BINARY, "es");
    std::vector<Language> counts;
    {
        auto l = j.lock();
        j.answers().languages.clear();
        for (const char* tag : {"es", "en", "fr", "de", "it", "pt", "nl", "pl", "ru", "uk", "tr", "ar", "ja", "ko",
                                "zh", "sv", "fi", "no", "da", "cs"}) {
            j.answers().languages.push_back({tag, 1});
            counts.push_back(Language{tag, 1});
        }
    }
    const std::string last = language_options(counts, true).back().code;
    ASSERT_TRUE(j.open());
    ASSERT_TRUE(j.wait_requests("GET", "/v1/languages"));
    j.click(430, 201, held);  // "Todos los idiomas"
    // The open menu's pink outline under the button: its left side, then
    // its lowest point down that side, which must lie inside the window.
    auto pink = [](Colour c) { return test::distance(c, palette::accent) < 60; };
    int left = 0, bottom = 0;
    auto menu_edges = [&](const Picture& p) {
        left = 0, bottom = 0;
        for (int x = 200; x < 700 && !left; ++x)
            if (pink(p.at(x, 300))) left = x;
        if (left)
            for (int y = 240; y < p.height; ++y)
                if (pink(p.at(left, y))) bottom = y;
        return left > 0 && bottom > 300;
    };
    ASSERT_TRUE(j.wait_picture("language menu", menu_edges));
    j.move(left + 100, 400);
    j.wheel(40);
    // Scrolled: the chosen first option (lit white) has left the top.
    ASSERT_TRUE(j.wait_picture("menu scrolled", [&](const Picture& p) {
        return menu_edges(p) && bottom < p.height - 4 && p.at(left + 100, 245).r < 200;
    }));
    ASSERT_TRUE(j.wait_still());
    ASSERT_TRUE(menu_edges(j.picture()));
    j.click(left + 100, bottom - 18, held);
    ASSERT_TRUE(j.wait_requests("GET", "/v1/servers?page=1", "&lang=" + last)) << last;
}

// Held presses on a tab and on a sort header act, at the opening size and on
// the whole screen.
TEST_F(Journeys, HeldClicksOnATabAndASortHeader) {
    for (const Size size : {opening, screen}) {
        SCOPED_TRACE(size.name);
        Journey j(KALV_BINARY, "en");
        ASSERT_TRUE(j.open());
        ASSERT_TRUE(j.resize(size.width, size.height));
        ASSERT_TRUE(j.wait_still());
        const ListPlaces at{size.width};
        // The chosen tab is filled white: All at the start. The boxes lie
        // inside each tab at every width the list is laid out for here.
        auto white_tab = [](const Picture& p, int x0, int x1) {
            int white = 0, all = 0;
            for (int x = x0; x < x1; ++x)
                for (int y = 142; y < 160; ++y, ++all) white += p.at(x, y).r > 220 && p.at(x, y).b > 220;
            return white * 10 > all * 3;
        };
        auto all_chosen = [&](const Picture& p) { return white_tab(p, 45, 90) && !white_tab(p, 125, 200); };
        ASSERT_TRUE(j.wait_picture("all tab", all_chosen));
        j.click(158, 151, held);
        ASSERT_TRUE(j.wait_picture("favourites tab", [&](const Picture& p) {
            return white_tab(p, 125, 200) && !white_tab(p, 45, 90);
        }));
        j.click(62, 151, held);
        ASSERT_TRUE(j.wait_picture("all tab again", all_chosen));
        j.click(52, at.header_y(), held);  // "Server": sort by name
        ASSERT_TRUE(j.wait_requests("GET", "/v1/servers?page=1", "&sort=name"));
    }
}

}  // namespace
}  // namespace kalv
