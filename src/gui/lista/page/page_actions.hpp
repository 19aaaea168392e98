// The list and server pages' frame rule (scale and content column from the
// page width) and the application of queued Page actions to the window
// state, one after another in queue order once the page has been drawn.
// The slow work the actions start (list requests, look-ups, joins, status
// checks, saving files, opening the browser) is the caller's, passed in as
// services; a missing service is skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/lista/common/page_action.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

// 1.07 when the page is at least 700 points wide, else 1.0.
float page_scale(float width);
// min(width - 48s, 1180s - 48s).
float content_width(float width, float scale);
// The left edge of the centred content column.
float content_left(float page_left, float width, float scale);

struct PageServices {
    std::function<void(AppState&, const std::string& key)> start_join;
    std::function<void(AppState&)> refresh_list;
    std::function<void(AppState&)> load_more;
    std::function<void(AppState&)> refresh_saved_statuses;
    std::function<void(AppState&)> start_local_search;
    // Open on the search box's text: ok when a page opened, else the
    // player's message.
    std::function<Result<void>(AppState&, const std::string& text)> open_pasted_text;
    std::function<void(const std::vector<Saved>&)> save_saved_servers;  // servers.json
    std::function<void(const AppState&)> save_app_choices;             // app.json
    std::function<void(std::string_view target)> open_with_explorer;
};

namespace page_texts {
extern const Bilingual removed_favourite;  // "{}" is the server name
extern const Bilingual added_favourite;
extern const Bilingual language_set;       // "{}" is the language's own name
extern const Bilingual all_languages;
extern const Bilingual looking_local;
}  // namespace page_texts

// The address of the web site's page about running a server.
std::string create_server_page_address();

void apply_page_action(AppState& state, const PageAction& action, const PageServices& services, bool spanish);
void apply_page_action(AppState& state, const PageAction& action, const PageServices& services);

// Applies every action in order and empties the queue.
void apply_page_actions(AppState& state, std::vector<PageAction>& actions, const PageServices& services);

}  // namespace kalv
