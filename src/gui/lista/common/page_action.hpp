// What a click on the list page or a server page asks for, queued while the
// page draws and applied in order once its scroll area has finished, so
// drawing never changes the lists it walks. Values only; applying them is
// page_actions.hpp's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "gui/lista/common/server_card.hpp"
#include "gui/state/list_tab.hpp"

namespace kalv {

namespace page_action {

struct OpenPage {  // open the server page of the key
    std::string key;
    bool operator==(const OpenPage&) const = default;
};
struct Join {  // join the server of the key
    std::string key;
    bool operator==(const Join&) const = default;
};
struct ToggleFavourite {  // star or unstar the server
    ServerCard card;
    bool operator==(const ToggleFavourite&) const = default;
};
struct Select {  // highlight the row of the key
    std::string key;
    bool operator==(const Select&) const = default;
};
struct ShowTab {
    ListTab tab = ListTab::All;
    bool operator==(const ShowTab&) const = default;
};
struct SortByName {
    bool operator==(const SortByName&) const = default;
};
struct SortByPlayers {
    bool operator==(const SortByPlayers&) const = default;
};
struct SortByLatency {
    bool operator==(const SortByLatency&) const = default;
};
struct LoadMore {
    bool operator==(const LoadMore&) const = default;
};
struct Refresh {
    bool operator==(const Refresh&) const = default;
};
struct ShowFavourites {
    bool operator==(const ShowFavourites&) const = default;
};
struct ClearSearch {
    bool operator==(const ClearSearch&) const = default;
};
struct OpenSearchText {
    bool operator==(const OpenSearchText&) const = default;
};
struct ToggleFreeSlots {
    bool operator==(const ToggleFreeSlots&) const = default;
};
struct TogglePeople {
    bool operator==(const TogglePeople&) const = default;
};
struct SetLanguage {  // none or empty: every language
    std::optional<std::string> tag;
    bool operator==(const SetLanguage&) const = default;
};
struct SetTag {  // none or empty: every tag
    std::optional<std::string> tag;
    bool operator==(const SetTag&) const = default;
};
struct SearchLocal {
    bool operator==(const SearchLocal&) const = default;
};
struct OpenCreateServerPage {
    bool operator==(const OpenCreateServerPage&) const = default;
};

}  // namespace page_action

// The alternatives' order is fixed: their index is the action's tag, 0 to 18.
using PageAction =
    std::variant<page_action::OpenPage, page_action::Join, page_action::ToggleFavourite, page_action::Select,
                 page_action::ShowTab, page_action::SortByName, page_action::SortByPlayers,
                 page_action::SortByLatency, page_action::LoadMore, page_action::Refresh,
                 page_action::ShowFavourites, page_action::ClearSearch, page_action::OpenSearchText,
                 page_action::ToggleFreeSlots, page_action::TogglePeople, page_action::SetLanguage,
                 page_action::SetTag, page_action::SearchLocal, page_action::OpenCreateServerPage>;

}  // namespace kalv
