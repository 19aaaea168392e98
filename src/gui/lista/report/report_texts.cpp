// The report form's rules; see report_texts.hpp.
#include "gui/lista/report/report_texts.hpp"

#include <algorithm>

namespace kalv {

// Holds the wording of the report form and the rules that change a ReportForm. Clicks on a frame's
// copy go through choose_report_reason and press_report_send, its text through limit_report_text,
// and store_report_frame carries the result back to the state. The card heights add fixed room to
// text heights the caller has measured. Each label belongs to the key at the same index in
// report_reasons, so the two lists must be reordered together.
const std::array<Bilingual, 5> report_reason_labels{{
    {"Nombre engañoso o suplantación", "Misleading name or impersonation"},
    {"Contenido inapropiado", "Inappropriate content"},
    {"Trampas o programas de trampas", "Cheating or cheat software"},
    {"Estafa (pide dinero, contraseñas o datos)", "Scam (asks for money, passwords or personal data)"},
    {"Otro motivo", "Something else"},
}};
// Catches a differing number of keys and labels, but not a differing order.
static_assert(std::size(report_reasons) == 5);

namespace report_texts {
const Bilingual title{"Denunciar {}", "Report {}"};
const Bilingual intro{"El equipo de Kalv revisa cada denuncia. El dueño no sabrá que has sido tú.",
                      "The Kalv team reviews every report. The owner won't know it was you."};
const Bilingual reason_label{"Motivo", "Reason"};
const Bilingual text_label{"Qué ha pasado (opcional)", "What happened (optional)"};
const Bilingual text_rule{"Hasta 300 caracteres. Sin enlaces.", "Up to 300 characters. No links."};
const Bilingual choose_reason{"Elige un motivo.", "Choose a reason."};
const Bilingual send{"Enviar denuncia", "Send report"};
const Bilingual cancel{"Cancelar", "Cancel"};
const Bilingual sent_title{"Denuncia enviada", "Report sent"};
const Bilingual thanks{"Gracias. El equipo de Kalv revisará {}. El dueño no sabrá que has sido tú.",
                       "Thanks. The Kalv team will review {}. The owner won't know it was you."};
const Bilingual one_a_day{"Puedes mandar una denuncia por servidor y día.",
                          "You can send one report per server a day."};
const Bilingual close{"Cerrar", "Close"};
}  // namespace report_texts

std::string limit_report_text(std::string_view text) {
    // Count scalar values: every byte that does not continue a sequence.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "ñ" is the bytes C3 B1: C3 is counted, B1 masks to 0x80 and is skipped.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Here i is the first byte of character 301, so the cut never splits a sequence; exactly
        // 300 characters pass unchanged.
        if (count == report_text_limit) return std::string(text.substr(0, i));
        ++count;
    }
    return std::string(text);
}

bool press_report_send(ReportForm& form, bool spanish) {
    // A second press must not start a second worker.
    if (form.sending) return false;
    if (!form.reason) {
        form.error = pick_text(report_texts::choose_reason, spanish);
        return false;
    }
    form.sending = true;
    return true;
}

void choose_report_reason(ReportForm& form, std::size_t row) {
    form.reason = row;
    form.error.reset();
}

void store_report_frame(AppState& state, const ReportForm& edited) {
    // The form may have been closed, replaced or marked sent since the frame took its copy; stale
    // edits are then dropped.
    if (!state.report_form || state.report_form->code != edited.code || state.report_form->sent) return;
    state.report_form->reason = edited.reason;
    state.report_form->text = edited.text;
    state.report_form->error = edited.error;
    state.report_form->sending = edited.sending;
}

float report_card_width(float window_width) { return std::min(window_width - 24, 520.0f); }
float report_form_height(float intro_height, float window_height) {
    // An intro 40 high gives 534; in a window 500 high the card stops at 484.
    return std::min(intro_height + 494, window_height - 16);
}
float report_thanks_height(float thanks_height) { return thanks_height + 168; }

}  // namespace kalv
