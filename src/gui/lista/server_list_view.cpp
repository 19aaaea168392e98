// Drawing the Servers screen inside the list page's scroll area: title and
// totals, the create button, the four view tabs, the filter bar with the
// search box, the menus' buttons and chips, the code match card and one
// list area (table, waiting block, banner or look-up feedback), then the
// two menus. Clicks become Page actions; the screen writes only the search
// text, the focus request and the menus' flags itself. The values it draws
// from are in server_list_screen.hpp, language_menu.hpp and search_box.hpp.
#include <algorithm>
#include <chrono>

#include "gui/shared/language_label.hpp"
#include "gui/lista/filters/language_menu.hpp"
#include "gui/lista/common/list_views.hpp"
#include "gui/lista/filters/search_box.hpp"
#include "gui/lista/server_list_screen.hpp"
#include "gui/lista/page/detail_views.hpp"
#include "gui/shell/fields.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/icons.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/painters.hpp"
#include "gui/shell/widgets.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

// Paints a fixed block 100 units high (times the scale) between two rules and returns its size, so
// callers take `.y` as the height of the list area. The bar has no fraction to show (`nullopt`),
// as nobody knows how long the wait will be; `frozen` is handed on to it.
ImVec2 paint_waiting(ImDrawList* dl, float left, float right, float top, float s, const std::string& text,
                     bool frozen) {
    paint_rule(dl, left, right, top);
    paint_rule(dl, left, right, top + 100 * s);
    Galley g = lay_out(text, FontFamily::Strong, 14 * s, palette::text);
    paint_galley(dl, ImVec2(left + 10 * s, top + 22 * s), g);
    // The bar hangs from the measured height of the text, while the lower rule stays at 100 units
    // whatever that height is.
    const float bar_top = top + 22 * s + g.extent.y + 12 * s;
    progress_bar(dl, ImRect(ImVec2(left + 10 * s, bar_top), ImVec2(left + 10 * s + 260 * s, bar_top + 8 * s)),
                 std::nullopt, frozen);
    return ImVec2(right - left, 100 * s);
}

}  // namespace

// Lays the screen out from top to bottom, each part placed from the measured size of those before
// it, and returns the height used, counted from `f.top` and with 28 scaled units of space below.
// Clicks on tabs, chips and banner buttons are only queued in `actions`, so the rest of the pass
// still draws the state it began with. `load_more_requested` is written only when the table is
// drawn; otherwise the caller's value stays.
float server_list_body(AppState& state, const BodyFrame& f, const std::vector<ServerCard>& rows,
                       std::vector<PageAction>& actions, bool& load_more_requested) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool spanish = spanish_texts();
    const float s = f.scale, left = f.left, right = f.left + f.content_width;

    // 1-2. Title and live totals.
    Galley title =
        lay_out(pick_text(list_texts::title, spanish), FontFamily::Disp, 34 * s, palette::text, 0.01f * 34 * s);
    const float title_top = f.top + 22 * s;
    paint_galley(dl, ImVec2(left, title_top), title);
    std::uint64_t visible_players = 0;
    // Sums the rows handed in, after filtering, not every server known; the total is kept in 64
    // bits.
    for (const ServerCard& c : rows) visible_players += c.players;
    float x = left + title.extent.x + 18 * s;
    for (const std::string& piece : live_totals(state, visible_players, spanish)) {
        Galley g = lay_out(piece, FontFamily::Text, 14 * s, palette::secondary);
        // Sets the small text low beside the large title: a factor of 0 would align the tops and 1
        // the bottoms. With a title 40 high and a piece 18 high, the piece starts 0.78 * 22, about
        // 17, below the title's top.
        paint_galley(dl, ImVec2(x, title_top + 0.78f * (title.extent.y - g.extent.y)), g);
        x += g.extent.x + 18 * s;
    }

    // 3. Create button.
    {
        const std::string label = pick_text(list_texts::make_server, spanish);
        const float w = strong_text_width(label, 14 * s, 16 * s);
        const float cy = title_top + title.extent.y / 2;
        // Anchored to the right edge, so a longer label in the other language grows the button to
        // the left.
        const ImRect r(ImVec2(right - w, cy - 17 * s), ImVec2(right, cy + 17 * s));
        if (pill_button(r, "make-server", label, true, PillKind::Standard, 14 * s).clicked)
            actions.push_back(page_action::OpenCreateServerPage{});
    }

    // 4. View tabs.
    const float tabs_top = title_top + std::max(title.extent.y, 34 * s) + 18 * s;
    {
        const auto counts = tab_counts(state);
        // Indexed by `tab_place`, as `counts` is, so this order must match the places that
        // function gives. The order of `list_tabs` only decides where each tab stands on the
        // screen.
        const Bilingual* labels[4] = {&list_texts::tab_all, &list_texts::tab_favourites, &list_texts::tab_recent,
                                      &list_texts::tab_local};
        float tx = left;
        for (const ListTab tab : list_tabs) {
            const std::size_t i = tab_place(tab);
            const std::string& label = pick_text(*labels[i], spanish);
            const float w = list_tab_button_width(label, counts[i], s);
            const ImRect r(ImVec2(tx, tabs_top), ImVec2(tx + w, tabs_top + 30 * s));
            // The id comes from the tab's place and not its label, so it stays the same when the
            // language changes.
            Response t = list_tab_button(r, "tab-" + std::to_string(i), label, counts[i], state.list_tab == tab, s);
            // The dot shows only while another tab is open. This code reads the marker but does
            // not clear it.
            if (tab == ListTab::Local && state.list_tab != tab && state.local_new_marker) {
                dl->AddCircleFilled(ImVec2(r.Max.x - 13 * s, r.Min.y + 7 * s), 3.5f * s, im(palette::accent));
                // `HoveredIdTimer` is ImGui's count of how long the current item has been hovered,
                // so the tip waits for the pointer to rest. The text goes through "%s" so that a
                // percent sign in it is not read as a format.
                if (t.hovered && GImGui->HoveredIdTimer > tooltip_delay)
                    ImGui::SetTooltip("%s", pick_text(list_texts::local_dot_hover, spanish).c_str());
            }
            if (t.clicked) actions.push_back(page_action::ShowTab{tab});
            tx += w + 4 * s;
        }
    }

    // 5-6. Count text and filter bar.
    const auto count = count_text(state, rows.size(), spanish);
    const std::vector<LanguageOption> options = language_options(state.language_counts, spanish);
    // An index into this pass's `options`, used for the button's label and as the menu's starting
    // cursor. The list is rebuilt on each pass, so the index must not be kept for use with a later
    // one.
    const std::size_t chosen = chosen_language_option(options, state.language_filter);
    const std::string tag_label =
        state.tag_filter.empty() ? pick_text(list_texts::all_tags, spanish) : state.tag_filter;
    FilterBarWidths widths;
    widths.language = 200 * s;
    // The language button has a fixed width, but this one follows the tag's name, so choosing
    // another tag moves the chips beside it.
    widths.tag = lay_out(tag_label, FontFamily::Strong, 14 * s, {}).extent.x + 8 * s + 30 * s;
    const std::string free_label = pick_text(list_texts::free_places, spanish),
                      people_label = pick_text(list_texts::with_players, spanish);
    // The width depends on whether the chip is on, so it has to be worked out before the bar is
    // laid out, and with the same flag that `toggle_chip` gets below.
    widths.free_chip = chip_width(strong_text_width(free_label, 14 * s, 16 * s), state.free_only, s);
    widths.people_chip = chip_width(strong_text_width(people_label, 14 * s, 16 * s), state.people_only, s);
    Galley count_g = lay_out(count.value_or(""), FontFamily::Text, 14 * s, palette::secondary);
    // Keeps a minimum slot of 1.6 times the width of five digits, so the bar does not shift as
    // short counts change or vanish. If five digits measure 40, the slot is 64 until the count
    // text grows wider than that.
    widths.count_slot = std::max(count_g.extent.x, 1.6f * lay_out("00000", FontFamily::Text, 14 * s, {}).extent.x);
    // The number of rows depends on the width of the whole page, while the positions come from the
    // narrower content width. The bar starts 14 units below the tabs, which are 30 high.
    const FilterBarLayout bar =
        lay_out_filter_bar(f.page.GetWidth(), left, f.content_width, tabs_top + 30 * s + 14 * s, s, widths);

    const ImRect search(ImVec2(bar.search_left, bar.search_top), ImVec2(bar.search_right, bar.search_top + 36 * s));
    if (!state.search_text.empty()) {
        // Registered before the field so that the field does not take its
        // clicks.
        const ImVec2 c(search.Max.x - 16 * s, search.GetCenter().y);
        const ImRect zone(c - ImVec2(11 * s, 11 * s), c + ImVec2(11 * s, 11 * s));
        Response clear = interact(zone, widget_id("kalv-search-clear", "search"), true);
        fill_rect(dl, zone, Colour{5, 3, 7, 115}, 3);
        const Colour cross = clear.hovered ? palette::white : palette::text;
        dl->AddLine(c - ImVec2(4 * s, 4 * s), c + ImVec2(4 * s, 4 * s), im(cross), 1.8f);
        dl->AddLine(c + ImVec2(4 * s, -4 * s), c + ImVec2(-4 * s, 4 * s), im(cross), 1.8f);
        if (clear.hovered && GImGui->HoveredIdTimer > tooltip_delay)
            ImGui::SetTooltip("%s", pick_text(list_texts::clear_search_hover, spanish).c_str());
        // Clearing happens before the focus request is handled and before the text is copied for
        // the field, so in this same pass the field is drawn empty and asks for the keyboard.
        if (clear.clicked) {
            set_search_text(state, "", std::chrono::steady_clock::now());
            state.focus_search = true;
        }
    }
    // A one-time request: the flag drops at once, or the field would take the keyboard back on
    // each pass. `SetKeyboardFocusHere` applies to the next widget submitted, so nothing may be
    // put between it and the search field.
    if (state.focus_search) {
        state.focus_search = false;
        ImGui::SetKeyboardFocusHere();
    }
    // The field edits a copy. The state changes only through `set_search_text`, which also gets
    // the time of the change, so do not bind the field to `state.search_text` directly.
    std::string typed = state.search_text;
    if (text_field(search, "search", pick_text(list_texts::search_hint, spanish), typed, 200, 15 * s).changed)
        set_search_text(state, typed, std::chrono::steady_clock::now());

    const ImRect lang_button(ImVec2(bar.language_left, bar.row_top), ImVec2(bar.language_left + widths.language, bar.row_top + 36 * s));
    // Read before the button can flip the flag. In the pass that opens the menu this is false
    // while `language_menu_open` is already true, which lets the popup tell its opening pass from
    // later ones.
    const bool language_menu_was_open = state.language_menu_open;
    {
        Response r = pick_button(lang_button, "lang", !state.language_filter.empty(), state.language_menu_open);
        const float mid = lang_button.GetCenter().y;
        // A box 20 wide and 14 high, centred on the button's middle: 0.35 * 20 is 7, half the
        // height.
        const ImRect pic(ImVec2(lang_button.Min.x + 11 * s, mid - 0.35f * 20 * s),
                         ImVec2(lang_button.Min.x + 31 * s, mid - 0.35f * 20 * s + 14 * s));
        const LanguageOption& option = options[chosen];
        // The option with an empty code stands for no particular region, so it gets the globe
        // instead of a flag.
        if (!option.code.empty()) region_flag(dl, pic, option.flag_region, false, palette::text);
        else globe_icon(dl, pic, palette::secondary);
        const Colour colour = state.language_filter.empty() ? palette::text : rgb(0xDDC2FF);
        // What is left for the label: 39 covers the 11 of inset, the 20 of picture and the 8 of
        // gap, and 34 is kept free at the right end. At scale 1 that is 200 - 39 - 34 = 127.
        Galley g = one_line_text(option.label, FontFamily::Strong, 14 * s, colour, 200 * s - 39 * s - 34);
        paint_galley(dl, ImVec2(pic.Max.x + 8 * s, mid - g.extent.y / 2), g);
        // While the menu is open, Enter and Space are the menu's: only the
        // pointer closes it from its button.
        if (r.clicked && (!language_menu_was_open || r.hovered)) {
            state.language_menu_open = !state.language_menu_open;
            // Each button closes the other one's menu, so a click here never leaves both open.
            state.tag_menu_open = false;
            // The menu starts with its cursor on the language in force.
            state.language_menu_cursor = chosen;
        }
    }
    const ImRect tag_button(ImVec2(bar.tag_left, bar.row_top), ImVec2(bar.tag_left + widths.tag, bar.row_top + 36 * s));
    {
        Response r = pick_button(tag_button, "tag", !state.tag_filter.empty(), state.tag_menu_open);
        const Colour colour = state.tag_filter.empty() ? palette::text : rgb(0xDDC2FF);
        Galley g = lay_out(tag_label, FontFamily::Strong, 14 * s, colour);
        paint_galley(dl, ImVec2(tag_button.Min.x + 11 * s, tag_button.GetCenter().y - g.extent.y / 2), g);
        if (r.clicked) {
            state.tag_menu_open = !state.tag_menu_open;
            state.language_menu_open = false;
        }
    }
    // The chip is drawn from the state as it is; a click only queues the toggle, so its look and
    // width change together once the action has been carried out.
    if (toggle_chip(ImRect(ImVec2(bar.free_left, bar.row_top), ImVec2(bar.free_left + widths.free_chip, bar.row_top + 36 * s)),
                    "free", free_label, state.free_only, 14 * s)
            .clicked)
        actions.push_back(page_action::ToggleFreeSlots{});
    if (toggle_chip(ImRect(ImVec2(bar.people_left, bar.row_top),
                           ImVec2(bar.people_left + widths.people_chip, bar.row_top + 36 * s)),
                    "people", people_label, state.people_only, 14 * s)
            .clicked)
        actions.push_back(page_action::TogglePeople{});
    // Aligned to the right edge of the content and centred on the buttons' row, which is 36 high.
    if (count) paint_galley(dl, ImVec2(right - count_g.extent.x, bar.row_top + 18 * s - count_g.extent.y / 2), count_g);

    // 7. Code match card.
    float area_top = bar.bottom + 14 * s;
    const auto code_row = code_result_row(state, rows);
    if (code_row) {
        // The card pushes the list area down by its own height plus 14, so everything placed from
        // `area_top` must come after this.
        area_top += row_result_card(state, actions, left, area_top, f.content_width, s, *code_row) + 14 * s;
    }

    // 8. List area.
    float area_height = 0;
    // Captures by reference: it draws at the `area_top` already moved by the card and records the
    // height for the return value. An empty `buttons` list gives a banner with text alone.
    auto banner = [&](const Bilingual& t, const std::string& body, std::vector<NoteButton> buttons) {
        area_height = note_banner(actions, left, area_top, f.content_width, s, pick_text(t, spanish), body, buttons);
    };
    // The cases below trust this choice. `std::get` throws if `search_kind` holds another
    // alternative, so `choose_list_area` must name a code state only when the matching kind is
    // stored.
    switch (choose_list_area(state, !rows.empty(), code_row.has_value())) {
    case ListArea::CodeIncomplete: {
        const auto& partial = std::get<pasted::PartialCode>(state.search_kind);
        banner(list_texts::incomplete_title,
               fill_in(pick_text(list_texts::incomplete_body, spanish), std::to_string(partial.typed)),
               {{pick_text(list_texts::clear_search, spanish), page_action::ClearSearch{}}});
        break;
    }
    case ListArea::CodeLine: {
        const auto& line = std::get<pasted::ServerLine>(state.search_kind);
        // Built from the typed line alone: there is no row behind it, so the texture is left empty
        // and the label is a fixed text.
        area_height = result_card(actions, left, area_top, f.content_width, s, ImTextureID{}, line.address,
                                  pick_text(list_texts::private_server, spanish), nullptr);
        break;
    }
    case ListArea::CodeRow: {
        const auto& code = std::get<pasted::Code>(state.search_kind);
        // Needs a finished look-up that found a row: `at` throws for a code with no entry, and the
        // entry is dereferenced without a test.
        const Row& row = *state.lookups.at(code.code);
        area_height = row_result_card(state, actions, left, area_top, f.content_width, s, row);
        break;
    }
    case ListArea::CodeNotFound:
        banner(list_texts::code_not_found_title, pick_text(list_texts::code_not_found_body, spanish),
               {{pick_text(list_texts::clear_search, spanish), page_action::ClearSearch{}}});
        break;
    case ListArea::CodeWaiting: {
        // A lower block than `paint_waiting` draws: 62 units, with the text centred at 31 and no
        // progress bar.
        paint_rule(dl, left, right, area_top);
        paint_rule(dl, left, right, area_top + 62 * s);
        Galley g =
            lay_out(pick_text(list_texts::looking_up_code, spanish), FontFamily::Text, 14 * s, palette::secondary);
        paint_galley(dl, ImVec2(left + 10 * s, area_top + 31 * s - g.extent.y / 2), g);
        area_height = 62 * s;
        break;
    }
    case ListArea::LocalWaiting:
        area_height =
            paint_waiting(dl, left, right, area_top, s, pick_text(list_texts::looking_local, spanish), state.frozen).y;
        break;
    case ListArea::Loading:
        area_height =
            paint_waiting(dl, left, right, area_top, s, pick_text(list_texts::loading_servers, spanish), state.frozen).y;
        break;
    case ListArea::NotAnswering:
        banner(list_texts::not_answering_title, pick_text(list_texts::not_answering_body, spanish),
               {{pick_text(list_texts::retry, spanish), page_action::Refresh{}},
                {pick_text(list_texts::see_favourites, spanish), page_action::ShowFavourites{}}});
        break;
    case ListArea::Table: {
        // The visible range goes in along with the rows, and the answer brings back both the
        // height and the wish for more rows.
        const TableAnswer t =
            server_table(state, actions, rows, left, area_top, f.content_width, s, f.view_top, f.view_bottom);
        load_more_requested = t.load_more_requested;
        area_height = t.height;
        if (state.list_tab == ListTab::Local) {
            const std::string label = pick_text(list_texts::search_again, spanish);
            const float w = strong_text_width(label, 14 * s, 16 * s);
            const float by = area_top + t.height + 14 * s;
            const ImRect b(ImVec2(left + 10 * s, by), ImVec2(left + 10 * s + w, by + 34 * s));
            // Disabled while a search is running, so a second one cannot be queued from here.
            if (pill_button(b, "local-search", label, !state.local_search_running, PillKind::Standard, 14 * s).clicked)
                actions.push_back(page_action::SearchLocal{});
            Galley note =
                lay_out(pick_text(list_texts::search_again_note, spanish), FontFamily::Text, 14 * s, palette::secondary);
            paint_galley(dl, ImVec2(b.Max.x + 12 * s, b.GetCenter().y - note.extent.y / 2), note);
            // Replaces the table's height with one reaching the button's lower edge: the table
            // plus 14 of gap and 34 of button. Without it the page would end too early.
            area_height = b.Max.y - area_top;
        }
        break;
    }
    case ListArea::NoServers:
        // The button reads as clearing filters but sends the same `ClearSearch` action as the code
        // banners.
        banner(list_texts::no_servers_title, no_results_body(state, spanish),
               {{pick_text(list_texts::clear_filters, spanish), page_action::ClearSearch{}}});
        break;
    case ListArea::LocalEmpty:
        banner(list_texts::local_empty_title, pick_text(list_texts::local_empty_body, spanish),
               {{pick_text(list_texts::search_again, spanish), page_action::SearchLocal{}},
                {pick_text(list_texts::how_to_create, spanish), page_action::OpenCreateServerPage{}}});
        break;
    case ListArea::FavouritesEmpty:
        banner(list_texts::favourites_empty_title, pick_text(list_texts::favourites_empty_body, spanish), {});
        break;
    case ListArea::RecentEmpty:
        banner(list_texts::recent_empty_title, pick_text(list_texts::recent_empty_body, spanish), {});
        break;
    // The match card above is all there is to show, so the area's height stays 0.
    case ListArea::Nothing: break;
    }

    // 9. The menus, over everything above.
    if (state.language_menu_open) language_menu_popup(state, lang_button, s, actions, language_menu_was_open);
    if (state.tag_menu_open) tag_menu_popup(state, tag_button, s, actions);

    // 10. The height taken.
    return area_top + area_height + 28 * s - f.top;
}

}  // namespace kalv
