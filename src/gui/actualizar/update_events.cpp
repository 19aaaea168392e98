// The update statuses in the window; see update_events.hpp.
#include "gui/actualizar/update_events.hpp"

#include <algorithm>

#include "gui/frame_steps.hpp"
#include "update/source.hpp"

namespace kalv {

const Bilingual update_cannot_write_notice{
    "Hay una versión nueva de Kalv, pero no se puede guardar en su carpeta. Descárgala a mano.",
    "A new Kalv is out, but it can't be saved in its folder. Download it by hand."};
const Bilingual update_failed_notice{"No se pudo actualizar Kalv. Sigues con la v{}.",
                                     "Kalv could not update. You stay on v{}."};
const Bilingual update_installed_notice{"Kalv se ha actualizado. Ciérralo y ábrelo otra vez.",
                                        "Kalv has updated. Close it and open it again."};
const Bilingual update_title{"Actualizando Kalv…", "Updating Kalv…"};
const Bilingual update_not_now{"Ahora no", "Not now"};

namespace {

void show_toast(AppState& state, std::string text, std::optional<std::string> second, Instant now) {
    state.update_toast = UpdateToast{std::move(text), std::move(second), now, std::nullopt};
}

}  // namespace

void cancel_update(AppState& state) {
    if (state.update_shared) state.update_shared->store(true);
    state.update_progress.reset();
}

void apply_update_event(AppState& state, const UpdateStatus& status, Instant now, bool spanish,
                        const UpdateHooks& hooks) {
    using namespace update_status;
    if (const auto* cannot = std::get_if<CannotWrite>(&status)) {
        show_toast(state, pick_text(update_cannot_write_notice, spanish),
                   cannot->text.empty() ? std::nullopt : std::optional<std::string>(cannot->text), now);
        state.update_toast->download = state.update_manual_download;
    } else if (std::holds_alternative<Failed>(status)) {
        show_toast(state, fill_in(pick_text(update_failed_notice, spanish), running_version()), std::nullopt, now);
        // A download that failed half-way leaves no screen behind.
        state.update_progress.reset();
    } else if (const auto* downloading = std::get_if<Downloading>(&status)) {
        // The game's start must not race a program swap.
        if (launch_pending(state) || join_busy(state)) {
            if (state.update_shared) state.update_shared->store(true);
        } else {
            state.update_progress = UpdateProgress{std::string(running_version()), downloading->version};
        }
    } else if (const auto* progress = std::get_if<Progress>(&status)) {
        state.update_done = progress->received;
        state.update_total = progress->total;
    } else if (std::holds_alternative<Installed>(status)) {
        // The new program takes over and this one ends; only when it cannot
        // be started does the player hear of the update, and restarts by hand.
        state.update_progress.reset();
        Result<void> started = hooks.relaunch ? hooks.relaunch() : fail("no program to start");
        if (started) {
            if (hooks.quit) hooks.quit();
        } else {
            if (hooks.log) hooks.log("could not start the new app: " + started.error());
            show_toast(state, pick_text(update_installed_notice, spanish), std::nullopt, now);
        }
    } else if (std::holds_alternative<Cancelled>(status)) {
        state.update_progress.reset();
    }
    if (ends_update(status)) state.update_rx.reset();
}

void drain_update_events(AppState& state, Instant now, bool spanish, const UpdateHooks& hooks) {
    if (!state.update_rx) return;
    for (const UpdateStatus& status : state.update_rx->drain()) {
        apply_update_event(state, status, now, spanish, hooks);
        if (!state.update_rx) break;
    }
}

UpdateScreenTexts update_screen_texts(const UpdateProgress& progress, std::uint64_t done, std::uint64_t total,
                                      bool spanish) {
    UpdateScreenTexts texts;
    texts.title = pick_text(update_title, spanish);
    const std::uint64_t shown = std::min(done, total);
    const std::uint64_t percent = total == 0 ? 0 : static_cast<std::uint64_t>(100.0L * shown / total);
    texts.fraction = total == 0 ? 0.0f : static_cast<float>(static_cast<long double>(shown) / total);
    texts.line = "v" + progress.current + " → v" + progress.next + " · " + std::to_string(percent) +
                 (spanish ? " %" : "%");
    texts.button = pick_text(update_not_now, spanish);
    return texts;
}

}  // namespace kalv
