// The window's reaction to the self-update worker: each status it sends
// becomes a notice, the download's progress, a cancel, or the start of the
// new program and the end of this one; the texts and the fraction of the
// update screen; and the screen's "Not now". Changes the state only;
// starting the new program, ending this one and the update log are passed
// in, the drawing is update_view.cpp's.
#pragma once

#include <functional>
#include <string>

#include "gui/app_state.hpp"
#include "update/status.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

extern const Bilingual update_cannot_write_notice;
extern const Bilingual update_failed_notice;  // "{}": the running version
extern const Bilingual update_installed_notice;
extern const Bilingual update_title;           // "Actualizando Kalv…" / "Updating Kalv…"
extern const Bilingual update_not_now;         // "Ahora no" / "Not now"

struct UpdateHooks {
    std::function<Result<void>()> relaunch;           // starts the new program
    std::function<void(const std::string&)> log;      // a line of the update log
    std::function<void()> quit;                       // ends this program (exit code 0) once the new one runs
};

// Applies one status. A download that starts while a launch is on its way
// or a join is under way is cancelled at once; a status that ends the check
// drops the channel.
void apply_update_event(AppState& state, const UpdateStatus& status, Instant now, bool spanish,
                        const UpdateHooks& hooks);

// Every status the worker sent since the last frame, in order.
void drain_update_events(AppState& state, Instant now, bool spanish, const UpdateHooks& hooks);

// "Ahora no": the worker stops its download and the screen goes.
void cancel_update(AppState& state);

struct UpdateScreenTexts {
    std::string title;
    std::string line;  // "v{} → v{} · {} %" (Spanish) / "v{} → v{} · {}%"
    float fraction = 0;
    std::string button;
    bool operator==(const UpdateScreenTexts&) const = default;
};

// The update screen while a download is in progress.
UpdateScreenTexts update_screen_texts(const UpdateProgress& progress, std::uint64_t done, std::uint64_t total,
                                      bool spanish);

}  // namespace kalv
