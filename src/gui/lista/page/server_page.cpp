// The server page's decisions; see server_page.hpp.
#include "gui/lista/page/server_page.hpp"

#include "net/kalv_list/codes.hpp"
#include "server_list/local_rows.hpp"

namespace kalv {

namespace {

const Bilingual no_longer_answers{"Este servidor ya no contesta. Pulsa Esc para volver.",
                                  "This server no longer answers. Press Esc to go back."};
const Bilingual asking_list{"Preguntando a la lista…", "Asking the list…"};
const Bilingual not_on_list{"Este servidor ya no está en la lista.", "This server is no longer on the list."};
const Bilingual list_silent{"La lista no responde. Se reintentará en unos segundos.",
                            "The list isn't responding. Trying again in a few seconds."};

}  // namespace

// With none as the answer, server_page starts no look-up and just shows its sentence.
std::optional<std::string> page_lookup_code(std::string_view key) {
    if (key.size() >= 4 && key.starts_with("kalv")) return std::string(key);
    if (parse_short_code(key)) return std::string(key);
    return std::nullopt;
}

Bilingual server_page_message(const AppState& state, std::string_view key) {
    const bool local = is_local_row_code(key);
    const auto found = state.lookups.find(std::string(key));
    // Tested before the look-up's state, since the answer for a local row doesn't depend on the
    // list.
    if (local) return no_longer_answers;
    // Covers a look-up with no result yet and one that succeeded while the card is still to
    // appear. Past this line the result is known to be a failure, which is what makes reading
    // error() valid.
    if (found == state.lookups.end() || found->second) return asking_list;
    const std::string& error = found->second.error();
    // The failure is recognised by its wording, so these phrases must stay in step with the
    // messages the look-up produces. Any other error counts as the list being silent.
    if (error.contains("not on the list") || error.contains("no such code") || error.contains("said 404"))
        return not_on_list;
    return list_silent;
}

ReportForm report_form_for(const AppState& state, const ServerCard& card) {
    ReportForm form;
    form.code = card.code;
    form.name = card.name;
    form.already_reported = state.reported_codes.contains(card.code);
    form.lookalike = form.already_reported ? false : card.lookalike;
    return form;
}

}  // namespace kalv
