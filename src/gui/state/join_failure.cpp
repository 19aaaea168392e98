// Texts of a failed join; see join_failure.hpp.
#include "gui/state/join_failure.hpp"

namespace kalv {

namespace {

const Bilingual try_again{"Prueba de nuevo en un momento.", "Try again in a moment."};

PageButton back_button() { return {"back", {"Volver", "Back"}, PillKind::Standard}; }
PageButton retry_button() { return {"retry", {"Reintentar", "Retry"}, PillKind::Standard}; }

}  // namespace

const Bilingual support_code_label{"Código para soporte: ", "Code for support: "};

ListFailureTexts list_failure_texts(std::string_view error) {
    if (error.contains("clock is off"))
        return {{"La hora de tu equipo no coincide con la del servidor.", "Your PC's time doesn't match the server's."},
                {"Revisa la fecha y la hora de Windows.", "Check the Windows date and time."},
                "list_clock",
                false};
    if (error.contains("the list said 429"))
        return {{"Demasiados intentos.", "Too many attempts."},
                {"Espera unos minutos.", "Wait a few minutes."},
                "list_busy",
                false};
    if (error.contains("asking for more work") || error.contains("the list said 402"))
        return {{"No se pudo preparar tu primera entrada.", "Couldn't prepare your first join."},
                try_again,
                "list_work",
                false};
    if (error.contains("no ticket"))
        return {{"La lista no puede dejarte entrar ahora.", "The list can't let you in right now."},
                try_again,
                "list_ticket",
                false};
    if (error.contains("the list said 503"))
        return {{"La lista de servidores está ocupada.", "The server list is busy."},
                try_again,
                "list_unavailable",
                false};
    if (error.empty() || error.contains("the list: ") || error.contains("did not answer"))
        return {{"No se pudo conectar con la lista de servidores.", "Can't reach the server list."},
                {"Revisa tu conexión a internet.", "Check your internet connection."},
                "list_offline",
                false};
    return {{"No se pudo entrar desde la lista.", "Couldn't join from the list."}, {}, "list_down", true};
}

FailureTexts failure_texts(const JoinFailure& failure, std::string_view name) {
    using namespace join_failure;
    struct Visitor {
        std::string_view name;
        FailureTexts operator()(const FingerprintMismatch&) const {
            return {{"Servidor no verificado", "Server not verified"},
                    {"Este servidor no coincide con su código", "This server doesn't match its code"},
                    {"Puede ser otro servidor haciéndose pasar por él. No te hemos conectado.",
                     "It may be another server pretending to be it. You were not connected."},
                    "fingerprint_mismatch",
                    {back_button(), {"report", {"Denunciar", "Report"}, PillKind::Quiet}},
                    std::nullopt};
        }
        FailureTexts operator()(const FingerprintChanged&) const {
            return {{"Identidad distinta", "Identity changed"},
                    {"Ha cambiado de identidad desde la última vez", "It has changed identity since your last visit"},
                    {"Puede ser otro servidor haciéndose pasar por él. Pregunta al dueño antes de entrar.",
                     "It may be another server pretending to be it. Ask the owner before joining."},
                    "fingerprint_changed",
                    {back_button(), {"accept", {"Entrar igualmente", "Join anyway"}, PillKind::Rose}},
                    std::nullopt};
        }
        FailureTexts operator()(const ListError& e) const {
            ListFailureTexts list = list_failure_texts(e.error);
            return {{"Error de la lista", "Server list error"},
                    list.message,
                    list.hint,
                    list.key,
                    {retry_button(), back_button()},
                    list.show_raw ? std::optional<std::string>(e.error) : std::nullopt};
        }
        FailureTexts operator()(const NotListed&) const {
            return {{"Ya no está en la lista", "No longer on the list"},
                    {"Este servidor ya no está en la lista.", "This server is no longer on the list."},
                    {},
                    "not_listed",
                    {retry_button(), back_button()},
                    std::nullopt};
        }
        FailureTexts operator()(const LaunchFailed& e) const {
            return {{"No se pudo abrir el juego", "The game could not be opened"},
                    {fill_in("No se pudo entrar a {}", name), fill_in("Could not join {}", name)},
                    {e.error, e.error},
                    "launch_failed",
                    {back_button()},
                    std::nullopt};
        }
        FailureTexts operator()(const VersionMismatch&) const {
            return {{"Otra versión del juego", "Different game version"},
                    {"Este servidor usa otra versión", "This server runs a different version"},
                    {"Para entrar necesitas la misma versión que el servidor.",
                     "To join, you need the same version as the server."},
                    "version",
                    {back_button()},
                    std::nullopt};
        }
    };
    return std::visit(Visitor{name}, failure);
}

FailureBlock failure_block(const JoinFailure& failure, std::string_view name) {
    FailureTexts t = failure_texts(failure, name);
    FailureBlock block;
    block.title = pick_text(t.title);
    block.message = pick_text(t.message);
    block.hint = pick_text(t.hint);
    block.key = t.key;
    for (const PageButton& b : t.buttons) block.buttons.push_back({b.id, pick_text(b.label), b.kind});
    block.raw = t.raw;
    return block;
}

}  // namespace kalv
