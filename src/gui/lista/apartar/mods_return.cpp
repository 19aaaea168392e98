// Bringing set-aside mods back from the window; see mods_return.hpp.
#include "gui/lista/apartar/mods_return.hpp"

#include "runners/kinds.hpp"
#include "util/text.hpp"

namespace kalv {

std::vector<std::string> watched_runner_names() {
    std::vector<std::string> names;
    for (std::string_view name : runner_program_names) names.push_back(text::ascii_lower(name));
    return names;
}

std::string mods_back_message(const AsideResult& result, bool spanish) {
    std::string back, stayed;
    if (!result.moved.empty())
        back = (spanish ? "Tus mods han vuelto: " : "Your mods are back: ") + text::join(result.moved, ", ") + ".";
    if (!result.failed.empty()) {
        std::vector<std::string> names;
        for (const auto& [name, reason] : result.failed) names.push_back(name);
        const std::string folder(aside_folder_name);
        stayed = spanish ? "Siguen en «" + folder + "»: " + text::join(names, ", ") + "."
                         : "Still in \"" + folder + "\": " + text::join(names, ", ") + ".";
    }
    if (back.empty()) return stayed;
    if (stayed.empty()) return back;
    return std::string(text::trim(back + " " + stayed));
}

void bring_mods_back(AppState& state, const ModsReturnServices& services, bool spanish) {
    AsideResult result;
    // Without a restore service the result stays empty: the watch and the note are still cleared,
    // but no notice is written.
    if (services.restore) result = services.restore(services.data_folder);
    state.mods_watch.reset();
    state.aside_note.reset();
    std::string message = mods_back_message(result, spanish);
    if (!message.empty()) state.notice_text = std::move(message);
}

std::optional<std::chrono::seconds> mods_watch_step(AppState& state, Instant now, const ModsReturnServices& services,
                                                    bool spanish) {
    if (!state.mods_watch) return std::nullopt;
    ModsWatch& watch = *state.mods_watch;
    // A new watch has no last check, so its first frame asks at once; later frames within three
    // seconds skip the query.
    if (watch.last_check_at && now - *watch.last_check_at < mods_watch_interval) return mods_watch_interval;
    if (!services.any_runner_running) return mods_watch_interval;
    const Result<bool> running = services.any_runner_running(watched_runner_names());
    // A failed query must not pass for "not running": after a runner was seen, that would bring
    // the mods back while the game may still use them.
    if (!running) {  // dropped; asked again at the next check
        watch.last_check_at = now;
        return mods_watch_interval;
    }
    if (*running) {
        watch.seen_running = true;
        watch.last_check_at = now;
    } else if (watch.seen_running) {
        // This destroys the object `watch` refers to, so nothing may touch `watch` afterwards.
        bring_mods_back(state, services, spanish);
    } else if (now - watch.started_at < mods_watch_limit) {
        watch.last_check_at = now;
    } else {
        state.mods_watch.reset();
    }
    // Also returned when the watch has just ended; the next call then finds none and asks for no
    // further frame.
    return mods_watch_interval;
}

}  // namespace kalv
