// The report form's rules without drawing: the reasons and their keys, the
// titles and texts of the form and of the thank-you card, the 300-character
// limit of the typed text, what Send does with the form, the card heights,
// and the rule that writes a frame's edits back only to the same, unsent
// report.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "gui/state/app_state.hpp"
#include "gui/state/report_form.hpp"
#include "server_list/list_queries.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// The words of each reason, in the order of the keys the list service takes
// (report_reasons).
extern const std::array<Bilingual, 5> report_reason_labels;

inline constexpr std::size_t report_text_limit = 300;  // characters

namespace report_texts {
extern const Bilingual title;     // "{}" is the server name
extern const Bilingual intro;
extern const Bilingual reason_label;
extern const Bilingual text_label;
extern const Bilingual text_rule;
extern const Bilingual choose_reason;
extern const Bilingual send;
extern const Bilingual cancel;
extern const Bilingual sent_title;
extern const Bilingual thanks;    // "{}" is the server name
extern const Bilingual one_a_day;
extern const Bilingual close;
}  // namespace report_texts

// The first 300 characters of the text (Unicode scalar values).
std::string limit_report_text(std::string_view text);

// Send on the form: with a reason it becomes sending and true is returned
// (start the worker); without one the error is "Choose a reason." and
// nothing starts. While already sending nothing happens.
bool press_report_send(ReportForm& form, bool spanish);
// A click on a reason row: chosen, and the error cleared.
void choose_report_reason(ReportForm& form, std::size_t row);

// Writes the frame's edits (reason, text, error, sending) back to the
// state's form when it is still the report of the same code and not sent.
void store_report_frame(AppState& state, const ReportForm& edited);

// Card sizes in points: width from the window width; heights from the
// laid-out text, the form's at most the window height - 16.
float report_card_width(float window_width);
float report_form_height(float intro_height, float window_height);
float report_thanks_height(float thanks_height);

}  // namespace kalv
