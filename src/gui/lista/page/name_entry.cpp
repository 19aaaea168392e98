// The name pop-up's rules; see name_entry.hpp.
#include "gui/lista/page/name_entry.hpp"

#include "main/player_name.hpp"

namespace kalv {

namespace name_texts {
const Bilingual title{"Tu nombre online", "Your name online"};
const Bilingual sub{"El nombre que ven los demás jugadores.", "The name other players see."};
const Bilingual hint{"Como te verán los demás", "How others will see you"};
const Bilingual save{"Guardar", "Save"};
}  // namespace name_texts

PopupBox name_popup_box(float window_left, float window_top, float window_width, bool has_message) {
    PopupBox box;
    box.width = 360;
    // x is derived from the width, so the width has to be set first. With the window at 100 and
    // 800 wide, x is 100 + 800 - 16 - 360 = 524 and the right edge lands on 884.
    box.x = window_left + window_width - 16 - box.width;
    box.y = window_top + 62;
    box.height = has_message ? 142 : 118;
    return box;
}

bool save_name_entry(AppState& state, const std::filesystem::path& data_folder, const SaveName& save, bool spanish) {
    const auto cleaned = check_player_name(state.name_input);
    if (!cleaned) {
        state.name_message = spanish ? cleaned.error().es : cleaned.error().en;
        return false;
    }
    // An empty save service skips the file and still accepts the name in the state. When writing
    // fails, the return comes before the assignments below, so the old player_name stays and the
    // overlay isn't closed.
    if (save) {
        const Result<void> saved = save(data_folder, *cleaned);
        if (!saved) {
            state.name_message = saved.error();
            return false;
        }
    }
    state.player_name = *cleaned;
    state.name_input = *cleaned;
    state.name_message.reset();
    state.overlay_page = overlay_none;
    return true;
}

}  // namespace kalv
