// Join failure texts: the reading of list error texts by their exact
// fragments (first case wins, case matters, the empty text is "offline"),
// and for each failure kind its title, message, hint, key and buttons in
// both languages.
#include "gui/state/join_failure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/switches.hpp"
#include "support/case_name.hpp"

namespace kalv {

void PrintTo(const Bilingual& b, std::ostream* os) { *os << "{" << b.es << " / " << b.en << "}"; }

namespace {

// One error text and what list_failure_texts must make of it. show_raw tells whether the error
// text itself is to be shown, because no known case explains it.
struct ListCase {
    std::string error;
    std::string key;
    bool show_raw;
};

// ListCase lives in the unnamed namespace, so its printer has to live there too for GoogleTest to
// find it by argument-dependent lookup.
void PrintTo(const ListCase& c, std::ostream* os) { *os << test::case_name(c.error); }

// Has no state of its own; TEST_P needs a fixture class that names the parameter type.
class ListTexts : public testing::TestWithParam<ListCase> {};

// Compares just the key and the raw flag, so rows stay short. The wording for each key is checked
// once in WordsInBothLanguages.
TEST_P(ListTexts, Key) {
    const ListCase& c = GetParam();
    ListFailureTexts t = list_failure_texts(c.error);
    EXPECT_EQ(t.key, c.key);
    EXPECT_EQ(t.show_raw, c.show_raw);
}

// Rows that look alike mark the borders of a fragment. The text with both 429 and the clock gives
// list_clock, because the clock is tested before 429. "the list: could not connect" is offline,
// but "the list:no blank" is not, since the blank after the colon belongs to the fragment. In
// these rows show_raw is true exactly where the key is list_down.
INSTANTIATE_TEST_SUITE_P(
    Errors, ListTexts,
    testing::Values(ListCase{"the list says your clock is off by 400 s", "list_clock", false},
                    ListCase{"the list said 429 and clock is off", "list_clock", false},  // first case wins
                    ListCase{"the list said 429", "list_busy", false},
                    ListCase{"the list is asking for more work", "list_work", false},
                    ListCase{"the list said 402", "list_work", false},
                    ListCase{"no ticket for this server", "list_ticket", false},
                    ListCase{"the list said 503", "list_unavailable", false},
                    ListCase{"", "list_offline", false},
                    ListCase{"the list: could not connect", "list_offline", false},
                    ListCase{"the list did not answer", "list_offline", false},
                    ListCase{"The list said 429", "list_down", true},  // fragments are case-sensitive
                    ListCase{"The list said 402", "list_down", true},
                    ListCase{"The list said 503", "list_down", true},
                    ListCase{"the list said 500", "list_down", true},
                    ListCase{"the list:no blank", "list_down", true},
                    ListCase{"gone", "list_down", true}));

TEST(ListTexts, WordsInBothLanguages) {
    // The input is the bare fragment, while the table above has it in the middle of a sentence.
    // Both match, so the reading searches the text and does not compare the whole of it.
    EXPECT_EQ(list_failure_texts("clock is off"),
              (ListFailureTexts{{"La hora de tu equipo no coincide con la del servidor.",
                                 "Your PC's time doesn't match the server's."},
                                {"Revisa la fecha y la hora de Windows.", "Check the Windows date and time."},
                                "list_clock",
                                false}));
    EXPECT_EQ(list_failure_texts("the list said 429"),
              (ListFailureTexts{{"Demasiados intentos.", "Too many attempts."},
                                {"Espera unos minutos.", "Wait a few minutes."},
                                "list_busy",
                                false}));
    // Three kinds share this hint: list_work, list_ticket and list_unavailable. A change to one of
    // them means splitting this constant.
    const Bilingual again{"Prueba de nuevo en un momento.", "Try again in a moment."};
    EXPECT_EQ(list_failure_texts("asking for more work"),
              (ListFailureTexts{{"No se pudo preparar tu primera entrada.", "Couldn't prepare your first join."},
                                again,
                                "list_work",
                                false}));
    EXPECT_EQ(list_failure_texts("no ticket"),
              (ListFailureTexts{{"La lista no puede dejarte entrar ahora.", "The list can't let you in right now."},
                                again,
                                "list_ticket",
                                false}));
    EXPECT_EQ(list_failure_texts("the list said 503"),
              (ListFailureTexts{{"La lista de servidores está ocupada.", "The server list is busy."},
                                again,
                                "list_unavailable",
                                false}));
    EXPECT_EQ(list_failure_texts(""),
              (ListFailureTexts{{"No se pudo conectar con la lista de servidores.", "Can't reach the server list."},
                                {"Revisa tu conexión a internet.", "Check your internet connection."},
                                "list_offline",
                                false}));
    // An unknown text gets a general message and no hint. show_raw is true instead, so the caller
    // can show the original text in the hint's place.
    EXPECT_EQ(list_failure_texts("odd"),
              (ListFailureTexts{{"No se pudo entrar desde la lista.", "Couldn't join from the list."},
                                {},
                                "list_down",
                                true}));
}

// These two are shared by the expectations below. PageButton equality covers id, both labels and
// the pill kind, so a changed label or style fails there as well.
const PageButton back{"back", {"Volver", "Back"}, PillKind::Standard};
const PageButton retry{"retry", {"Reintentar", "Retry"}, PillKind::Standard};

// Covers five of the six kinds. ListError takes its words from list_failure_texts and has its own
// test below.
TEST(FailureTexts, EveryKind) {
    using namespace join_failure;
    // A server that does not match its code gets no way to join anyway, just "back" and "report".
    // Compare FingerprintChanged, which does offer "accept".
    EXPECT_EQ(failure_texts(FingerprintMismatch{}, "Isla"),
              (FailureTexts{{"Servidor no verificado", "Server not verified"},
                            {"Este servidor no coincide con su código", "This server doesn't match its code"},
                            {"Puede ser otro servidor haciéndose pasar por él. No te hemos conectado.",
                             "It may be another server pretending to be it. You were not connected."},
                            "fingerprint_mismatch",
                            {back, {"report", {"Denunciar", "Report"}, PillKind::Quiet}},
                            std::nullopt}));
    // The new fingerprint inside the failure does not appear in the texts. It is there for
    // "accept", which launches with it.
    EXPECT_EQ(failure_texts(FingerprintChanged{std::string(64, 'a')}, "Isla"),
              (FailureTexts{{"Identidad distinta", "Identity changed"},
                            {"Ha cambiado de identidad desde la última vez",
                             "It has changed identity since your last visit"},
                            {"Puede ser otro servidor haciéndose pasar por él. Pregunta al dueño antes de entrar.",
                             "It may be another server pretending to be it. Ask the owner before joining."},
                            "fingerprint_changed",
                            {back, {"accept", {"Entrar igualmente", "Join anyway"}, PillKind::Rose}},
                            std::nullopt}));
    // The empty hint is deliberate in the expectation: join_page then leaves the hint line out, so
    // the card shows a title and a message.
    EXPECT_EQ(failure_texts(NotListed{}, "Isla"),
              (FailureTexts{{"Ya no está en la lista", "No longer on the list"},
                            {"Este servidor ya no está en la lista.", "This server is no longer on the list."},
                            {},
                            "not_listed",
                            {retry, back},
                            std::nullopt}));
    // The braces in the name must come out unchanged: a server name is data for the message and
    // must not be read as part of a format string. The launch error becomes the hint, the same in
    // both languages.
    EXPECT_EQ(failure_texts(LaunchFailed{"the runner is gone"}, "Isla {}"),
              (FailureTexts{{"No se pudo abrir el juego", "The game could not be opened"},
                            {"No se pudo entrar a Isla {}", "Could not join Isla {}"},
                            {"the runner is gone", "the runner is gone"},
                            "launch_failed",
                            {back},
                            std::nullopt}));
    // The key is the short "version", not a form of the type's name. It is the text that reaches
    // the card as support code, so renaming the type must not change it.
    EXPECT_EQ(failure_texts(VersionMismatch{}, "Isla"),
              (FailureTexts{{"Otra versión del juego", "Different game version"},
                            {"Este servidor usa otra versión", "This server runs a different version"},
                            {"Para entrar necesitas la misma versión que el servidor.",
                             "To join, you need the same version as the server."},
                            "version",
                            {back},
                            std::nullopt}));
}

TEST(FailureTexts, ListErrorTakesTheListWordsAndShowsUnknownTextsRaw) {
    using join_failure::ListError;
    FailureTexts known = failure_texts(ListError{"the list said 503"}, "Isla");
    EXPECT_EQ(known.title, (Bilingual{"Error de la lista", "Server list error"}));
    // Message and hint are compared with the output of list_failure_texts, so this test checks the
    // hand-over and does not repeat the wording.
    EXPECT_EQ(known.message, list_failure_texts("the list said 503").message);
    EXPECT_EQ(known.hint, list_failure_texts("the list said 503").hint);
    EXPECT_EQ(known.key, "list_unavailable");
    EXPECT_EQ(known.buttons, (std::vector<PageButton>{retry, back}));
    EXPECT_EQ(known.raw, std::nullopt);

    // The capital T makes a known text unknown: "the list said 429" would give list_busy, this
    // gives list_down. Raw then holds the error exactly as it came in.
    FailureTexts unknown = failure_texts(ListError{"The list said 429"}, "Isla");
    EXPECT_EQ(unknown.key, "list_down");
    EXPECT_EQ(unknown.hint, Bilingual{});
    EXPECT_EQ(unknown.raw, "The list said 429");
}

// join_stage_value gives failures these same numbers, 0 to 5, so reordering the variant would
// change stored values. A seventh kind would get index 6, which is already the value of
// RequestingAccess.
TEST(FailureTexts, StoredValuesFollowTheVariantOrder) {
    using namespace join_failure;
    EXPECT_EQ(JoinFailure(FingerprintMismatch{}).index(), 0u);
    EXPECT_EQ(JoinFailure(FingerprintChanged{}).index(), 1u);
    EXPECT_EQ(JoinFailure(ListError{}).index(), 2u);
    EXPECT_EQ(JoinFailure(NotListed{}).index(), 3u);
    EXPECT_EQ(JoinFailure(LaunchFailed{}).index(), 4u);
    EXPECT_EQ(JoinFailure(VersionMismatch{}).index(), 5u);
}

TEST(FailureBlock, PicksTheInterfaceLanguage) {
    // The expected texts follow the same switch that failure_block reads, so the test holds in
    // either interface language.
    const bool es = spanish_texts();
    FailureBlock block = failure_block(join_failure::LaunchFailed{"boom"}, "Isla");
    EXPECT_EQ(block.title, es ? "No se pudo abrir el juego" : "The game could not be opened");
    EXPECT_EQ(block.message, es ? "No se pudo entrar a Isla" : "Could not join Isla");
    // No language choice is needed here, as the launch error fills both halves of the hint with
    // the same text.
    EXPECT_EQ(block.hint, "boom");
    EXPECT_EQ(block.key, "launch_failed");
    ASSERT_EQ(block.buttons.size(), 1u);
    EXPECT_EQ(block.buttons[0], (FailureBlock::Button{"back", es ? "Volver" : "Back", PillKind::Standard}));
    // The label ends in a blank because the key is meant to follow it directly.
    EXPECT_EQ(pick_text(support_code_label), es ? "Código para soporte: " : "Code for support: ");
}

}  // namespace
}  // namespace kalv
