// The detail panel's texts and rows; see detail_panel.hpp.
#include "gui/lista/page/detail_panel.hpp"

#include <algorithm>

#include "gui/shared/display_address.hpp"
#include "gui/lista/common/server_cards.hpp"
#include "net/kalv_list/codes.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Turns one ServerCard into bilingual texts and plain row data, with no drawing and no state kept
// between calls. Whether the card has a code decides most of it: a code brings the share link,
// version, language and report button, while a card without one is told apart by its origin. The
// rows carry their own clipboard text and a kind string, which the copy label and notice functions
// take back to choose their words. Only forget_saved_address changes the application state.
Bilingual fill2(const Bilingual& form, std::string_view a, std::string_view b) {
    return fill_in(fill_in(form, a), b);
}

Bilingual same(std::string text) { return {text, text}; }

std::string two_digits(unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

const Bilingual server_full_text{"Servidor lleno", "Server full"};
const Bilingual mismatch_tail{"distinta de la tuya", "not yours"};

std::optional<Bilingual> detail_subtitle(const ServerCard& card) {
    // A card with a code but no description gets no subtitle at all; the status sentences are kept
    // for cards that have neither.
    if (!card.description.empty() || !card.code.empty()) {
        if (card.description.empty()) return std::nullopt;
        return same(card.description);
    }
    switch (card.status) {
    case CardStatus::NoAnswer: return Bilingual{"No responde.", "Not responding."};
    case CardStatus::NotAsked: return Bilingual{"Preguntando al servidor…", "Asking the server…"};
    case CardStatus::Answered: break;
    }
    return std::nullopt;
}

bool count_looks_inflated(const ServerCard& card) {
    // Widened to 64 bits so that the sum and the products cannot wrap. Both tests must hold: 10
    // counted and 15 declared passes (15 >= 15, 30 >= 30), 20 and 25 fails the second (50 < 60),
    // and 2 and 6 fails the first (6 < 7).
    const std::uint64_t declared = card.declared, players = card.players;
    return declared >= players + 5 && 2 * declared >= 3 * players;
}

bool server_is_full(const ServerCard& card) {
    // A maximum of 0 never counts as full. The larger of the two counts is used, so 8 counted and
    // 20 declared on 20 slots is full.
    return card.counts_known && card.max_players > 0 && std::max(card.players, card.declared) >= card.max_players;
}

std::vector<DetailNotice> detail_notices(const ServerCard& card, const std::vector<std::string>& other_mods) {
    // Notices are returned in the order they are pushed. At most one comes from the access mode,
    // but the others are independent and can all appear together.
    std::vector<DetailNotice> out;
    if (card.lookalike)
        out.push_back({{"Este nombre se parece al de otro servidor", "This name looks like another server's"},
                       {"Mezcla letras de dos alfabetos. Si te han pasado un código, comprueba que coincide.",
                        "It mixes letters from two alphabets. If someone sent you a code, check that it matches."},
                       true});
    if (!card.version_ok)
        out.push_back({{"Usa otra versión del juego", "Runs a different game version"},
                       fill2({"Este servidor usa la build {} y tú la {}. Para entrar necesitas la misma.",
                              "This server runs build {} and you have {}. You need the same one to join."},
                             std::to_string(card.build), std::to_string(our_build)),
                       true});
    if (card.entry == "staff")
        out.push_back({{"Solo para su equipo", "Staff only"},
                       {"Solo pueden entrar sus administradores y moderadores.",
                        "Only its admins and moderators can join."},
                       false});
    else if (card.entry == "discord")
        out.push_back({{"Solo miembros de su Discord", "Discord members only"},
                       {"Tienes que estar en su Discord. Si no estás, el juego te dirá cómo unirte.",
                        "You must be in its Discord server. If you aren't, the game tells you how to join."},
                       false});
    else if (card.entry == "approval")
        out.push_back(
            {{"Requiere aprobación", "Requires approval"},
             card.discord.empty()
                 ? Bilingual{"La primera vez te darán un código en el juego. Envíaselo al dueño y espera a que te "
                             "aprueben.",
                             "The first time, you'll get a code in the game. Send it to the owner and wait to be "
                             "approved."}
                 : Bilingual{"La primera vez te darán un código en el juego. Envíalo en su Discord y espera a que "
                             "te aprueben.",
                             "The first time, you'll get a code in the game. Send it in the server's Discord and "
                             "wait to be approved."},
             false});
    // Only cards with a code are checked, so a bare saved line or a local server never gets this
    // notice, whatever its counts.
    if (!card.code.empty() && count_looks_inflated(card))
        out.push_back({fill_in(Bilingual{"El servidor dice que tiene {} jugadores", "The server claims {} players"},
                               std::to_string(card.declared)),
                       fill_in(Bilingual{"Solo {} están confirmados. La cifra puede estar inflada.",
                                         "Only {} are confirmed. The number may be inflated."},
                               std::to_string(card.players)),
                       false});
    if (!other_mods.empty())
        out.push_back({{"Cargas otros mods", "You load other mods"},
                       fill_in(Bilingual{"{}. Algunos servidores te pedirán que los quites.",
                                         "{}. Some servers will ask you to remove them."},
                               text::join(other_mods, ", ")),
                       false});
    return out;
}

Bilingual players_fact(const ServerCard& card) {
    return fill2({"{} / {} jugadores", "{} / {} players"}, std::to_string(card.players),
                 std::to_string(card.max_players));
}

std::string card_share_link(const ServerCard& card) {
    // An empty or invalid short code falls back to the long one. The caller makes sure there is a
    // long code first, as detail_rows does by testing has_code.
    return share_link(parse_short_code(card.short_code) ? std::string_view(card.short_code)
                                                         : std::string_view(card.code));
}

Bilingual entry_value(std::string_view entry) {
    if (entry == "open") return {"Abierta", "Open"};
    if (entry == "line") return {"Con su línea (privado)", "By its line (private)"};
    if (entry == "staff") return {"Solo su equipo", "Its team only"};
    if (entry == "local") return {"Directa, sin enlace ni código", "Direct, no link or code"};
    if (entry == "discord") return {"Miembros de su Discord", "Members of its Discord"};
    if (entry == "approval") return {"Con aprobación del dueño", "With the owner's approval"};
    // An unknown or empty mode ends here instead of failing. The strings compared above must stay
    // the same as those tested in detail_notices, or a mode would lose its notice or its words.
    return {"No lo dice", "Not said"};
}

Bilingual copy_button_label(std::string_view kind) {
    if (kind == "link") return {"Copiar enlace", "Copy link"};
    return {"Copiar", "Copy"};
}

Bilingual copy_notice(std::string_view kind) {
    if (kind == "link")
        return {"Enlace copiado. Compártelo para que tus amigos entren.", "Link copied. Share it so friends can join."};
    if (kind == "line")
        return {"Línea copiada. Compártela para que tus amigos entren.", "Line copied. Share it so friends can join."};
    if (kind == "discord") return {"Enlace de Discord copiado.", "Discord link copied."};
    // Any kind not matched above gets the code wording, so a new kind of row needs its own case
    // here.
    return {"Código copiado. Compártelo para que tus amigos entren.", "Code copied. Share it so friends can join."};
}

std::vector<DetailRow> detail_rows(const ServerCard& card, const Bilingual& last_access_text) {
    std::vector<DetailRow> rows;
    const bool has_code = !card.code.empty();
    const bool remote = card.origin == CardOrigin::Remote;
    // Exactly one of these three rows opens the list. The code is tested before the origin, so a
    // remote card that has a code shows its link and not the private line.
    if (has_code) {
        const std::string link = card_share_link(card);
        rows.push_back({{"Enlace", "Link"}, same(display_address(link)), link, "link", RowForm::Plain, true});
    } else if (remote) {
        // The value shown is only the word "Private"; the address and fingerprint, joined by one
        // space, go into the clipboard text alone.
        rows.push_back({{"Dirección", "Address"},
                        {"Privada", "Private"},
                        card.address + " " + card.fingerprint,
                        "line",
                        RowForm::Plain,
                        false});
    } else {
        rows.push_back({{"Dónde", "Where"},
                        card.origin == CardOrigin::ThisPc ? Bilingual{"Este PC", "This PC"}
                                                          : Bilingual{"Tu red", "Your network"},
                        "",
                        "",
                        RowForm::Plain,
                        false});
    }
    if (has_code) {
        const std::string build = std::to_string(card.build);
        if (card.version_ok)
            rows.push_back({{"Versión", "Version"}, same("Kalv · build " + build), "", "", RowForm::Plain, false});
        else
            rows.push_back(
                {{"Versión", "Version"}, same("Kalv · build " + build + " · "), "", "", RowForm::Mismatch, false});
    }
    rows.push_back({{"Entrada", "Entry"}, entry_value(card.entry), "", "", RowForm::Plain, false});
    if (!card.discord.empty()) {
        std::string shown = card.discord;
        // Drops the 8 characters of the scheme from the shown text only; the payload keeps the
        // full link so that it still opens when pasted.
        if (shown.starts_with("https://")) shown.erase(0, 8);
        rows.push_back({same("Discord"), same(shown), card.discord, "discord", RowForm::Plain, true});
    }
    // The value stays empty because the Language form is drawn from the card's language.
    if (has_code) rows.push_back({{"Idioma", "Language"}, {}, "", "", RowForm::Language, false});
    if (remote) rows.push_back({{"Última vez", "Last time"}, last_access_text, "", "", RowForm::Plain, false});
    return rows;
}

platform::CivilTime civil_from_unix(std::uint64_t seconds) {
    const std::int64_t days = static_cast<std::int64_t>(seconds / 86400);
    const std::uint64_t rest = seconds % 86400;
    // Moves day 0 from 1 January 1970 to 1 March of year 0. With years starting in March the leap
    // day comes last, so it does not shift the months before it. The input is unsigned, so z is
    // never negative and plain division is enough for the era.
    const std::int64_t z = days + 719468;
    // An era is 400 Gregorian years, which is always 146097 days. For second 0, z is 719468, so
    // era is 4 and doe is 135080.
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    // The three corrections take out leap days, put back the century years that have none, and
    // keep the last day of the era inside year 399. Continuing the example: (135080 - 92 + 3 - 0)
    // / 365 = 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // From March on, five months span 153 days, which lets one division find the month; mp 0 is
    // March and 11 is February. In the example doy is 306, so mp is 10, which gives day 1 and
    // month 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    platform::CivilTime t;
    t.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they add one: 369 + 1600 + 1
    // = 1970. The month must be set before this line reads it.
    t.year = yoe + era * 400 + (t.month <= 2);
    t.hour = static_cast<unsigned>(rest / 3600);
    t.minute = static_cast<unsigned>(rest % 3600 / 60);
    t.second = static_cast<unsigned>(rest % 60);
    return t;
}

Bilingual format_last_access(std::uint64_t seconds, const LocalTimeFn& to_local) {
    // Zero stands for no access yet and must be caught before the conversion, which would give 1
    // January 1970.
    if (seconds == 0) return {"Nunca", "Never"};
    static const char* const es_months[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                            "jul", "ago", "sep", "oct", "nov", "dic"};
    static const char* const en_months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    platform::CivilTime t = civil_from_unix(seconds);
    t.second = 0;
    // An empty function and a conversion that returns nothing both leave the UTC time in place.
    if (to_local)
        if (auto local = to_local(t)) t = *local;
    // The clamp keeps the index inside the twelve names even if to_local returns a month out of
    // range.
    const unsigned m = std::clamp(t.month, 1u, 12u) - 1;
    const std::string day = std::to_string(t.day), year = std::to_string(t.year);
    // Only the minutes are padded: five past nine reads 9:05.
    const std::string clock = std::to_string(t.hour) + ":" + two_digits(t.minute);
    return {day + " " + es_months[m] + " " + year + ", " + clock, std::string(en_months[m]) + " " + day + ", " +
                                                                      year + ", " + clock};
}

Bilingual players_line(const ServerCard& card) {
    // Uses the counted players, not the declared number, so a server that declares 30 with none
    // counted reads as empty.
    if (card.players > 0)
        return fill_in(Bilingual{"Jugando ahora: {}", "Playing now: {}"}, std::to_string(card.players));
    return {"Ahora no hay nadie jugando.", "Nobody is playing now."};
}

BottomButton detail_bottom_button(const ServerCard& card) {
    // The code wins over the origin here too: a remote card that has one can be reported but not
    // removed from this button.
    if (!card.code.empty()) return BottomButton::Report;
    if (card.origin == CardOrigin::Remote) return BottomButton::Remove;
    return BottomButton::None;
}

void forget_saved_address(AppState& state, const std::string& address,
                          const std::function<void(const AppState&)>& save_app_choices) {
    // Duplicates of the address all go. The address is a reference that is read again on the next
    // line, so it must not point into one of the saved servers being erased.
    std::erase_if(state.profile.servers, [&](const Saved& s) { return s.address == address; });
    state.status_answers.erase(address);
    // Saving comes after both erasures so that the callback sees the list without the server.
    if (save_app_choices) save_app_choices(state);
    state.screen = screen::List{};
}

}  // namespace kalv
