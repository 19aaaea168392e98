// The join in progress: its record and stages, the steps the join card
// shows and the state of each, its title, the runner name it mentions, the
// lines, bar, notes and buttons of each stage, the card's size, and the
// step from "first join" to "preparing your first join" after a moment.
// Pure: everything is computed from the record and what it is given; the
// card's drawing and its buttons' effects live elsewhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "details/rows.hpp"
#include "gui/state/instant.hpp"
#include "gui/state/join_failure.hpp"
#include "gui/state/page_button.hpp"
#include "main/mods_aside.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// The resolved server a launch needs; the second text is the certificate's
// fingerprint (64 lower-case hexadecimal digits).
struct LaunchTarget {
    std::string address;
    std::string fingerprint;
    std::string ticket;
    bool operator==(const LaunchTarget&) const = default;
};

inline LaunchTarget clone_launch_target(const LaunchTarget& target) { return target; }

namespace join_stage {

struct RequestingAccess {
    bool operator==(const RequestingAccess&) const = default;
};
struct PreparingFirstJoin {
    bool operator==(const PreparingFirstJoin&) const = default;
};
struct VerifyingServer {
    bool operator==(const VerifyingServer&) const = default;
};
struct GettingReady {
    bool operator==(const GettingReady&) const = default;
};
struct Ready {
    bool loading = false;
    bool autojoin = false;
    bool pelta = false;
    bool operator==(const Ready&) const = default;
};

}  // namespace join_stage

using JoinStage = std::variant<JoinFailure, join_stage::RequestingAccess, join_stage::PreparingFirstJoin,
                               join_stage::VerifyingServer, join_stage::GettingReady, join_stage::Ready>;

// The stored value of a stage: 0 to 5 for the failures in their order, then
// 6 RequestingAccess, 7 PreparingFirstJoin, 8 VerifyingServer, 9
// GettingReady, 10 Ready.
std::uint8_t join_stage_value(const JoinStage& stage);

struct JoinProgress {
    JoinStage stage = join_stage::RequestingAccess{};
    std::string key;     // the card the join started from; Retry starts again with it
    std::string code;    // list code; empty for a private server
    std::string name;    // display name
    std::string access;  // "approval", "staff", "discord" or empty
    std::string discord; // Discord link; may be empty
    std::optional<LaunchTarget> target;  // the resolved server
    Instant started_at{};
    bool first_join = false;  // no identity key existed when the join began
    bool official = false;
    bool operator==(const JoinProgress&) const = default;
};

// A join that still asks for access after this long, on a first join, says
// it is preparing the first join.
inline constexpr std::chrono::nanoseconds first_join_delay{600'000'000};

// RequestingAccess becomes PreparingFirstJoin once more than the delay has
// passed on a first join, never in the demo mode. True when it changed.
bool promote_first_join(JoinProgress& join, bool frozen, Instant now);

struct JoinStep {
    std::string id;  // "list", "check", "server", "game"
    Bilingual label;
    bool operator==(const JoinStep&) const = default;
};

enum class StepState : std::uint8_t { Wait, Now, Bad, Done };

// Four steps for a join from the list, two ("server", "game") for a
// private server.
std::vector<JoinStep> join_steps(const JoinProgress& join);
// The state of each of join_steps, in order.
std::vector<StepState> step_states(const JoinProgress& join);
// "wait", "now", "bad", "done".
std::string_view step_state_name(StepState state);

// "No has entrado en {}" / "You didn't join {}" on a failure, "Listo para
// {}" / "Ready for {}" when ready but not loading, else "Entrando en {}" /
// "Joining {}".
Bilingual join_title(const JoinProgress& join);

// The runner named while getting ready: "MirnCity", "PELTA", another
// kind's label, or "?" without a usable selection.
std::string join_runner_name(std::span<const RunnerRow> runners, std::optional<std::size_t> selected);

enum class LineStyle : std::uint8_t {
    FailureTitle,    // "kalv-strong" 13 pt, rose
    FailureMessage,  // "kalv-strong" 16 pt
    FailureHint,     // proportional 14 pt
    Heading,         // "kalv-strong" 14 pt
    Note,            // proportional 13 pt
    Warning,         // 13 pt, rose
    Raw,             // proportional 12.5 pt: a text of the system, as it is
};

struct JoinLine {
    Bilingual text;
    LineStyle style = LineStyle::Note;
    bool operator==(const JoinLine&) const = default;
};

enum class JoinBar : std::uint8_t { None, Sweeping, Full };

// The body of the join card for one frame.
struct JoinPage {
    std::vector<JoinLine> lines;  // the failure block first, then the stage's lines
    std::vector<PageButton> buttons;  // in order of adding: the last is right-most
    JoinBar bar = JoinBar::None;
    std::optional<Bilingual> approval_tile_label;  // with its value below
    bool approval_steps = false;
    bool in_game_row = false;
    std::optional<std::string> support_key;
    bool operator==(const JoinPage&) const = default;
};

// The value of the approval tile, and the three approval steps.
extern const Bilingual approval_tile_value;
std::vector<Bilingual> approval_step_texts(bool has_discord);

// The card's body: `runner_name` is join_runner_name's; `aside_note` is
// what the last launch set aside.
JoinPage join_page(const JoinProgress& join, std::string_view runner_name,
                   const std::optional<AsideResult>& aside_note);

// Card sizes, in points. `line_heights` are the laid-out heights of the
// page's lines in order.
float join_card_width(float area_width);
float join_card_height(const JoinPage& page, std::span<const float> line_heights, bool has_discord,
                       float area_height);

}  // namespace kalv
