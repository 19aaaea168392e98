// The join card's model; see join_progress.hpp.
#include "gui/state/join_progress.hpp"

#include <algorithm>

#include "runners/kinds.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

using namespace join_stage;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

const JoinStep step_list{"list", {"Lista", "List"}};
const JoinStep step_check{"check", {"Comprobar", "Check"}};
const JoinStep step_server{"server", {"Servidor", "Server"}};
const JoinStep step_game{"game", {"Juego", "Game"}};

const PageButton stop_button{"stop", {"Cancelar", "Cancel"}, PillKind::Standard};

bool is_failure(const JoinStage& stage) { return std::holds_alternative<JoinFailure>(stage); }

// The id of the step the stage stands at, and that step's state.
std::pair<std::string_view, StepState> current_step(const JoinStage& stage) {
    return std::visit(
        Overloaded{
            [](const JoinFailure& f) -> std::pair<std::string_view, StepState> {
                switch (f.index()) {
                    case 0:
                    case 1: return {"check", StepState::Bad};
                    case 4: return {"server", StepState::Bad};
                    default: return {"list", StepState::Bad};  // list error, not listed, version
                }
            },
            [](const RequestingAccess&) -> std::pair<std::string_view, StepState> { return {"list", StepState::Now}; },
            [](const PreparingFirstJoin&) -> std::pair<std::string_view, StepState> {
                return {"check", StepState::Now};
            },
            [](const VerifyingServer&) -> std::pair<std::string_view, StepState> { return {"check", StepState::Now}; },
            [](const GettingReady&) -> std::pair<std::string_view, StepState> { return {"server", StepState::Now}; },
            [](const Ready&) -> std::pair<std::string_view, StepState> { return {"game", StepState::Now}; },
        },
        stage);
}

Bilingual ready_note(const Ready& r) {
    if (r.pelta && r.autojoin)
        return {"PELTA se está abriendo. Pulsa Jugar y entrarás en el servidor al cargar el mundo. Con PELTA 0.8 o "
                "posterior, Kalv pulsa Jugar por ti.",
                "PELTA is opening. Press Play and you'll join the server once the world loads. With PELTA 0.8 or "
                "later, Kalv presses Play for you."};
    if (r.pelta)
        return {"PELTA se está abriendo. Pulsa Jugar y, en el juego, F11 para elegir el servidor. Con PELTA 0.8 o "
                "posterior, Kalv pulsa Jugar por ti.",
                "PELTA is opening. Press Play, then F11 in the game to pick the server. With PELTA 0.8 or later, "
                "Kalv presses Play for you."};
    if (r.autojoin)
        return {"Abre tu launcher y juega. Entrarás en el servidor al cargar el mundo.",
                "Open your launcher and play. You'll join the server once the world loads."};
    return {"Abre tu launcher y juega. En el juego, pulsa F11 para elegir el servidor.",
            "Open your launcher and play. In the game, press F11 to pick the server."};
}

}  // namespace

std::uint8_t join_stage_value(const JoinStage& stage) {
    if (const auto* f = std::get_if<JoinFailure>(&stage)) return static_cast<std::uint8_t>(f->index());
    return static_cast<std::uint8_t>(5 + stage.index());
}

bool promote_first_join(JoinProgress& join, bool frozen, Instant now) {
    if (!std::holds_alternative<RequestingAccess>(join.stage) || !join.first_join || frozen) return false;
    if (now - join.started_at <= first_join_delay) return false;
    join.stage = PreparingFirstJoin{};
    return true;
}

std::vector<JoinStep> join_steps(const JoinProgress& join) {
    if (join.code.empty()) return {step_server, step_game};
    return {step_list, step_check, step_server, step_game};
}

std::vector<StepState> step_states(const JoinProgress& join) {
    const std::vector<JoinStep> steps = join_steps(join);
    std::vector<StepState> states(steps.size(), StepState::Done);
    if (const auto* r = std::get_if<Ready>(&join.stage); r && r->loading) return states;
    const auto [id, state] = current_step(join.stage);
    std::size_t current = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].id == id) current = i;
    for (std::size_t i = 0; i < steps.size(); ++i)
        states[i] = i < current ? StepState::Done : i == current ? state : StepState::Wait;
    return states;
}

std::string_view step_state_name(StepState state) {
    switch (state) {
        case StepState::Wait: return "wait";
        case StepState::Now: return "now";
        case StepState::Bad: return "bad";
        case StepState::Done: return "done";
    }
    return "wait";
}

Bilingual join_title(const JoinProgress& join) {
    if (is_failure(join.stage)) return fill_in(Bilingual{"No has entrado en {}", "You didn't join {}"}, join.name);
    if (const auto* r = std::get_if<Ready>(&join.stage); r && !r->loading)
        return fill_in(Bilingual{"Listo para {}", "Ready for {}"}, join.name);
    return fill_in(Bilingual{"Entrando en {}", "Joining {}"}, join.name);
}

std::string join_runner_name(std::span<const RunnerRow> runners, std::optional<std::size_t> selected) {
    if (!selected || *selected >= runners.size()) return "?";
    const RunnerRow& row = runners[*selected];
    if (row.details.family == RunnerFamily::mirncity) return "MirnCity";
    if (row.details.family == RunnerFamily::pelta) return "PELTA";
    if (!row.kind) return "?";
    return std::string(runner_label(*row.kind));
}

const Bilingual approval_tile_value{"Este servidor requiere aprobación. Te dará un código en el juego.",
                                    "This server requires approval. You'll get a code in the game."};

std::vector<Bilingual> approval_step_texts(bool has_discord) {
    return {
        {"Copia el código que te da el servidor en el juego.", "Copy the code the server gives you in the game."},
        has_discord ? Bilingual{"Envíalo en el Discord del servidor.", "Send it in the server's Discord."}
                    : Bilingual{"Envíaselo al dueño como indique el servidor.",
                                "Send it to the owner as the server explains."},
        {"Espera en el juego. Entrarás en cuanto te aprueben.", "Wait in the game. You'll join once you're approved."},
    };
}

JoinPage join_page(const JoinProgress& join, std::string_view runner_name,
                   const std::optional<AsideResult>& aside_note) {
    JoinPage page;
    const bool approval = join.access == "approval";
    auto heading = [&](Bilingual text) { page.lines.push_back({std::move(text), LineStyle::Heading}); };
    auto note = [&](Bilingual text) { page.lines.push_back({std::move(text), LineStyle::Note}); };

    if (const auto* failure = std::get_if<JoinFailure>(&join.stage)) {
        FailureTexts t = failure_texts(*failure, join.name);
        page.lines.push_back({t.title, LineStyle::FailureTitle});
        page.lines.push_back({t.message, LineStyle::FailureMessage});
        if (!t.hint.es.empty() || !t.hint.en.empty()) page.lines.push_back({t.hint, LineStyle::FailureHint});
        if (t.raw) page.lines.push_back({{*t.raw, *t.raw}, LineStyle::Raw});
        page.buttons = t.buttons;
        page.support_key = t.key;
        return page;
    }
    if (std::holds_alternative<RequestingAccess>(join.stage)) {
        heading({"Pidiendo acceso", "Requesting access"});
        page.buttons.push_back(stop_button);
        page.bar = JoinBar::Sweeping;
    } else if (std::holds_alternative<PreparingFirstJoin>(join.stage)) {
        heading({"Preparando tu primera entrada", "Preparing your first join"});
        note({"Solo pasa la primera vez.", "This only happens the first time."});
        page.buttons.push_back(stop_button);
        page.bar = JoinBar::Sweeping;
    } else if (std::holds_alternative<VerifyingServer>(join.stage)) {
        heading({"Verificando el servidor", "Verifying the server"});
        page.buttons.push_back(stop_button);
        page.bar = JoinBar::Sweeping;
    } else if (std::holds_alternative<GettingReady>(join.stage)) {
        heading(fill_in(Bilingual{"Preparando Kalv en {}", "Getting Kalv ready in {}"}, runner_name));
        note({"Si el servidor tiene cola, normas o aprobación, lo verás en el juego.",
              "If the server has a queue, rules or approval, you'll see it in the game."});
        page.bar = JoinBar::Sweeping;
        if (approval) page.approval_tile_label = fill_in(Bilingual{"Mensaje de {}", "Message from {}"}, join.name);
    } else if (const auto* ready = std::get_if<Ready>(&join.stage)) {
        if (ready->loading) {
            heading({"Cargando el juego", "Loading the game"});
            note({"Entrarás en el servidor al cargar el mundo.", "You'll join the server once the world loads."});
            page.bar = JoinBar::Full;
        } else {
            heading({"Kalv está instalado", "Kalv is installed"});
            note(ready_note(*ready));
        }
        const bool moved = aside_note && !aside_note->moved.empty();
        if (moved)
            note(fill_in(Bilingual{"Hemos apartado tus otros mods ({}). Vuelven al cerrar la partida o al abrir Kalv.",
                                   "Your other mods are set aside ({}). They come back when the game closes or "
                                   "Kalv opens."},
                         text::join(aside_note->moved, ", ")));
        if (aside_note && !aside_note->failed.empty()) {
            std::vector<std::string> stayed;
            for (const auto& [file, reason] : aside_note->failed) stayed.push_back(file + " (" + reason + ")");
            page.lines.push_back(
                {fill_in(Bilingual{"No se han podido apartar: {}. Si el servidor no los admite, no te dejará entrar.",
                                   "Could not be set aside: {}. If the server doesn't allow them, it won't let you "
                                   "in."},
                         text::join(stayed, ", ")),
                 LineStyle::Warning});
        }
        if (moved) page.buttons.push_back({"mods-back", {"Devolver mis mods", "Bring my mods back"}, PillKind::Quiet});
        page.buttons.push_back({"close", {"Cerrar Kalv", "Close Kalv"}, PillKind::Standard});
        page.buttons.push_back({"back", {"Volver a la lista", "Back to the list"}, PillKind::Standard});
        page.in_game_row = true;
        page.approval_steps = approval;
    }
    return page;
}

float join_card_width(float area_width) { return std::min(area_width - 24.0f, 580.0f); }

float join_card_height(const JoinPage& page, std::span<const float> line_heights, bool has_discord,
                       float area_height) {
    float h = 134.0f;
    for (float line : line_heights) h += line + 4.0f;
    if (page.bar != JoinBar::None) h += 20.0f;
    if (page.approval_tile_label) h += 86.0f;
    if (page.approval_steps) h += has_discord ? 158.0f : 128.0f;
    if (page.in_game_row) h += 30.0f;
    if (page.support_key) h += 30.0f;
    if (!page.buttons.empty()) h += 62.0f;
    h += 22.0f;
    return std::min(h, area_height - 16.0f);
}

}  // namespace kalv
