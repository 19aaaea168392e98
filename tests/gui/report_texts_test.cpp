// The report form's rules: the reason keys, Send with and without a reason
// and while sending, the 300-character limit, and edits written back only
// to the same unsent report.
#include "gui/lista/report/report_texts.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(ReportForm, ReasonWordsFollowTheKeys) {
    EXPECT_EQ(report_reasons[0], "name");
    EXPECT_EQ(report_reason_labels[0].en, "Misleading name or impersonation");
    EXPECT_EQ(report_reasons[3], "scam");
    EXPECT_EQ(report_reason_labels[3].es, "Estafa (pide dinero, contraseñas o datos)");
    EXPECT_EQ(report_reason_labels[4].en, "Something else");
}

TEST(ReportForm, SendNeedsAReasonAndStartsOnce) {
    ReportForm form;
    EXPECT_FALSE(press_report_send(form, false));
    EXPECT_EQ(form.error, "Choose a reason.");
    EXPECT_FALSE(form.sending);
    choose_report_reason(form, 3);
    EXPECT_EQ(form.reason, 3u);
    EXPECT_EQ(form.error, std::nullopt);  // changing the reason clears the error
    EXPECT_TRUE(press_report_send(form, true));
    EXPECT_TRUE(form.sending);
    EXPECT_FALSE(press_report_send(form, true));  // a second click starts nothing
}

TEST(ReportForm, TextLimitCountsCharacters) {
    const std::string ascii(301, 'a');
    EXPECT_EQ(limit_report_text(ascii).size(), 300u);
    std::string accents;
    for (int i = 0; i < 301; ++i) accents += "é";
    EXPECT_EQ(limit_report_text(accents), accents.substr(0, 600));
    EXPECT_EQ(limit_report_text("hola"), "hola");
}

TEST(ReportForm, EditsStoredOnlyForTheSameUnsentReport) {
    ReportForm edited;
    edited.code = "a";
    edited.reason = 1;
    edited.text = "x";
    edited.sending = true;

    AppState state;
    store_report_frame(state, edited);  // no form: nothing
    EXPECT_FALSE(state.report_form);

    state.report_form = ReportForm{};
    state.report_form->code = "b";
    store_report_frame(state, edited);
    EXPECT_EQ(state.report_form->text, "");

    state.report_form->code = "a";
    state.report_form->sent = true;  // the answer came while drawing
    store_report_frame(state, edited);
    EXPECT_FALSE(state.report_form->sending);

    state.report_form->sent = false;
    state.report_form->name = "Isla";
    store_report_frame(state, edited);
    EXPECT_EQ(state.report_form->reason, 1u);
    EXPECT_EQ(state.report_form->text, "x");
    EXPECT_TRUE(state.report_form->sending);
    EXPECT_EQ(state.report_form->name, "Isla");
}

TEST(ReportForm, CardSizes) {
    EXPECT_FLOAT_EQ(report_card_width(400), 376);
    EXPECT_FLOAT_EQ(report_card_width(1000), 520);
    EXPECT_FLOAT_EQ(report_form_height(40, 1000), 534);
    EXPECT_FLOAT_EQ(report_form_height(40, 400), 384);
    EXPECT_FLOAT_EQ(report_thanks_height(40), 208);
    EXPECT_EQ(fill_in(report_texts::title, "Isla").en, "Report Isla");
}

}  // namespace
}  // namespace kalv
