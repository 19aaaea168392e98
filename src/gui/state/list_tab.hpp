// The tabs of the server list, named, in their order on screen: the public
// list, the player's favourites, the recently joined servers and the servers
// of the local network. Their numbers are only their places on screen (the
// tab buttons' keys and counts); no file stores them. What each tab shows is
// decided by the list screen, not here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kalv {

enum class ListTab : std::uint8_t { All, Favourites, Recent, Local };

// Every tab, left to right.
inline constexpr std::array<ListTab, 4> list_tabs = {ListTab::All, ListTab::Favourites, ListTab::Recent,
                                                     ListTab::Local};

// The tab's place on screen, 0 for the leftmost.
constexpr std::size_t tab_place(ListTab tab) { return static_cast<std::size_t>(tab); }

// Favourites and Recent: tabs of the player's saved servers, sorted here
// rather than by the list service.
constexpr bool saved_tab(ListTab tab) { return tab == ListTab::Favourites || tab == ListTab::Recent; }

}  // namespace kalv
