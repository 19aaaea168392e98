// What the server page's detail panel says about one Server card, without
// drawing it: the subtitle, the notices (look-alike name, other version,
// access mode, inflated count, the player's other mods), the facts line,
// the copyable rows with their values and copy texts, the last-access date,
// the players line and the button at the bottom; and the effect of that
// button for a bare saved line (forgetting it). Texts in both languages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/lista/common/server_card.hpp"
#include "platform/local_time.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// The line under the name; none: nothing shown.
std::optional<Bilingual> detail_subtitle(const ServerCard& card);

struct DetailNotice {
    Bilingual title;
    Bilingual body;
    bool alarming = false;
    bool operator==(const DetailNotice&) const = default;
};

// `other_mods` are the file names of the other mods the chosen runner loads
// (empty when its details are not known or it loads none).
std::vector<DetailNotice> detail_notices(const ServerCard& card, const std::vector<std::string>& other_mods);

// The server claims at least five more players than are counted, and at
// least half as many again (unsigned 32-bit arithmetic that cannot wrap).
bool count_looks_inflated(const ServerCard& card);
// The counts are known, slots are given and the players fill them.
bool server_is_full(const ServerCard& card);

// "{} / {} jugadores" / "{} / {} players".
Bilingual players_fact(const ServerCard& card);
extern const Bilingual server_full_text;

// How a row's value is drawn.
enum class RowForm : std::uint8_t {
    Plain,
    Mismatch,  // "Kalv · build {} · " and, in amber, "not yours"
    Language,  // the flag and the language's long name
};

struct DetailRow {
    Bilingual label;
    Bilingual value;           // for Language: unused (the label of the card's language is drawn)
    std::string payload;       // put on the clipboard by the copy button; empty: no button
    std::string copy_kind;     // "link", "line", "discord"
    RowForm form = RowForm::Plain;
    bool monospace = false;    // the value in the monospace family at 12.5
    bool operator==(const DetailRow&) const = default;
};

// `last_access_text` is the formatted last-access time (see
// format_last_access), used for the Last time row of a remote server.
std::vector<DetailRow> detail_rows(const ServerCard& card, const Bilingual& last_access_text);

// The share address of a listed server: by its short code when that is a
// valid one, else by its long code.
std::string card_share_link(const ServerCard& card);

// The access mode's words in the Entry row.
Bilingual entry_value(std::string_view entry);

extern const Bilingual mismatch_tail;  // "distinta de la tuya" / "not yours"
Bilingual copy_button_label(std::string_view kind);
Bilingual copy_notice(std::string_view kind);

// Seconds since 1970 (UTC) as a civil date and time, proleptic Gregorian.
platform::CivilTime civil_from_unix(std::uint64_t seconds);
// "{day} {month} {year}, {hour}:{minute:02}" / "{month} {day}, {year},
// {hour}:{minute:02}"; "Nunca" / "Never" for 0. `to_local` turns the UTC
// time into the local one; when it gives nothing the UTC time is shown.
using LocalTimeFn = std::function<std::optional<platform::CivilTime>(const platform::CivilTime&)>;
Bilingual format_last_access(std::uint64_t seconds, const LocalTimeFn& to_local = platform::utc_to_local);

// Under "Jugadores" / "Players" when there are no names to show: "Jugando
// ahora: {}" / "Playing now: {}" or "Ahora no hay nadie jugando." / "Nobody
// is playing now.".
Bilingual players_line(const ServerCard& card);

enum class BottomButton : std::uint8_t { None, Report, Remove };
BottomButton detail_bottom_button(const ServerCard& card);

// "Remove from the list" on a bare saved line: every saved server of the
// address goes, with its status answer; the choices are saved and the page
// closes to the list.
void forget_saved_address(AppState& state, const std::string& address,
                          const std::function<void(const AppState&)>& save_app_choices);

}  // namespace kalv
