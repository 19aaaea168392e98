// The join card's model: stored stage values, the first-join promotion and
// its delay, the steps and their states for list and private joins, the
// title, the runner name, each stage's lines, bar, notes and buttons in
// both languages, and the card's height limit.
#include "gui/state/join_progress.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kalv {

void PrintTo(const Bilingual& b, std::ostream* os) { *os << "{" << b.es << " / " << b.en << "}"; }

namespace {

using namespace std::chrono_literals;
using namespace join_stage;
using namespace join_failure;
using S = StepState;

const std::string long_code = "kalv-1234-abcd-efgh-jkmn-pqrs";

// A join from the list, with the server's code set. first_join, started_at and access keep their
// defaults, so a test that depends on one has to set it.
JoinProgress list_join(JoinStage stage) {
    JoinProgress j;
    j.stage = std::move(stage);
    j.key = long_code;
    j.code = long_code;
    j.name = "Isla";
    return j;
}

// Differs from the list form in two fields: the code is empty and the key is an address. The name
// stays, so titles read the same in both forms.
JoinProgress private_join(JoinStage stage) {
    JoinProgress j = list_join(std::move(stage));
    j.code.clear();
    j.key = "10.0.0.5:30111";
    return j;
}

TEST(JoinStage, StoredValues) {
    // JoinFailure is one stage that holds six kinds, yet each kind needs its own number. The
    // failures take 0 to 5 and the other stages go on from 6 to 10, so no two rows share a value.
    const std::vector<std::pair<JoinStage, int>> cases = {
        {JoinFailure(FingerprintMismatch{}), 0}, {JoinFailure(FingerprintChanged{"f"}), 1},
        {JoinFailure(ListError{"e"}), 2},        {JoinFailure(NotListed{}), 3},
        {JoinFailure(LaunchFailed{"e"}), 4},     {JoinFailure(VersionMismatch{}), 5},
        {RequestingAccess{}, 6},                 {PreparingFirstJoin{}, 7},
        {VerifyingServer{}, 8},                  {GettingReady{}, 9},
        {Ready{true, false, true}, 10},
    };
    for (const auto& [stage, value] : cases) EXPECT_EQ(join_stage_value(stage), value);
}

TEST(PromoteFirstJoin, OnlyAfterTheDelayOnAFirstJoinOutsideTheDemo) {
    const Instant t0 = Instant{} + 10s;
    JoinProgress j = list_join(RequestingAccess{});
    j.first_join = true;
    j.started_at = t0;
    // The calls below share one join and build on each other, so an early promotion would show
    // here and again in the stage check that follows.
    EXPECT_FALSE(promote_first_join(j, false, t0 + 599ms));
    EXPECT_FALSE(promote_first_join(j, false, t0 + 600ms));  // more than the delay is needed
    EXPECT_EQ(j.stage, JoinStage(RequestingAccess{}));
    EXPECT_FALSE(promote_first_join(j, true, t0 + 5s));  // the demo mode never promotes
    // One nanosecond over the delay is enough. The demo call has to come before this one: once the
    // stage has moved on, a refusal would no longer prove anything about the demo flag.
    EXPECT_TRUE(promote_first_join(j, false, t0 + 600ms + 1ns));
    EXPECT_EQ(j.stage, JoinStage(PreparingFirstJoin{}));
    EXPECT_FALSE(promote_first_join(j, false, t0 + 5s));  // only from RequestingAccess

    // The stage and the waiting time would allow a promotion; the missing first_join is what
    // prevents it.
    JoinProgress known = list_join(RequestingAccess{});
    known.started_at = t0;
    EXPECT_FALSE(promote_first_join(known, false, t0 + 5s));
    EXPECT_EQ(known.stage, JoinStage(RequestingAccess{}));

    // Here first_join and the time are right and the stage is not. A join that is already
    // verifying must not be sent back to preparing.
    JoinProgress verifying = list_join(VerifyingServer{});
    verifying.first_join = true;
    verifying.started_at = t0;
    EXPECT_FALSE(promote_first_join(verifying, false, t0 + 5s));
}

TEST(JoinSteps, ListAndPrivateForms) {
    const auto four = join_steps(list_join(RequestingAccess{}));
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0], (JoinStep{"list", {"Lista", "List"}}));
    EXPECT_EQ(four[1], (JoinStep{"check", {"Comprobar", "Check"}}));
    EXPECT_EQ(four[2], (JoinStep{"server", {"Servidor", "Server"}}));
    EXPECT_EQ(four[3], (JoinStep{"game", {"Juego", "Game"}}));
    // A private join has no list to ask and no code to check, so the first two steps drop out. The
    // remaining two keep their order and their texts.
    EXPECT_EQ(join_steps(private_join(GettingReady{})), (std::vector<JoinStep>{four[2], four[3]}));
}

// The position in the stage's step list decides the states: steps before the current one are Done,
// later ones Wait, and the current one is Now, or Bad after a failure.
TEST(StepStates, ByStage) {
    struct Case {
        JoinStage stage;
        std::vector<S> list, private_form;
    };
    // In the private form, a stage that belongs to a dropped step falls on the first remaining
    // one. VerifyingServer gives {Done, Now, Wait, Wait} for a list join and {Now, Wait} for a
    // private one. LaunchFailed marks the server step as Bad, not the game step. Ready is the one
    // stage whose own data matters here: its first flag turns the game step from Now to Done.
    const std::vector<Case> cases = {
        {RequestingAccess{}, {S::Now, S::Wait, S::Wait, S::Wait}, {S::Now, S::Wait}},
        {PreparingFirstJoin{}, {S::Done, S::Now, S::Wait, S::Wait}, {S::Now, S::Wait}},
        {VerifyingServer{}, {S::Done, S::Now, S::Wait, S::Wait}, {S::Now, S::Wait}},
        {GettingReady{}, {S::Done, S::Done, S::Now, S::Wait}, {S::Now, S::Wait}},
        {Ready{false, true, false}, {S::Done, S::Done, S::Done, S::Now}, {S::Done, S::Now}},
        {Ready{true, false, false}, {S::Done, S::Done, S::Done, S::Done}, {S::Done, S::Done}},
        {JoinFailure(FingerprintMismatch{}), {S::Done, S::Bad, S::Wait, S::Wait}, {S::Bad, S::Wait}},
        {JoinFailure(FingerprintChanged{"f"}), {S::Done, S::Bad, S::Wait, S::Wait}, {S::Bad, S::Wait}},
        {JoinFailure(ListError{"e"}), {S::Bad, S::Wait, S::Wait, S::Wait}, {S::Bad, S::Wait}},
        {JoinFailure(NotListed{}), {S::Bad, S::Wait, S::Wait, S::Wait}, {S::Bad, S::Wait}},
        {JoinFailure(VersionMismatch{}), {S::Bad, S::Wait, S::Wait, S::Wait}, {S::Bad, S::Wait}},
        {JoinFailure(LaunchFailed{"e"}), {S::Done, S::Done, S::Bad, S::Wait}, {S::Bad, S::Wait}},
    };
    for (const Case& c : cases) {
        // The stage value is printed on failure because the two state vectors alone would not tell
        // which row of the table went wrong.
        EXPECT_EQ(step_states(list_join(c.stage)), c.list) << int(join_stage_value(c.stage));
        EXPECT_EQ(step_states(private_join(c.stage)), c.private_form) << int(join_stage_value(c.stage));
    }
    EXPECT_EQ(step_state_name(S::Wait), "wait");
    EXPECT_EQ(step_state_name(S::Now), "now");
    EXPECT_EQ(step_state_name(S::Bad), "bad");
    EXPECT_EQ(step_state_name(S::Done), "done");
}

TEST(JoinTitle, ByStage) {
    const Bilingual joining{"Entrando en Isla", "Joining Isla"};
    EXPECT_EQ(join_title(list_join(RequestingAccess{})), joining);
    EXPECT_EQ(join_title(list_join(GettingReady{})), joining);
    // The first flag of Ready decides the title. While the game is loading the player is still
    // joining; without it the title changes to "Ready for Isla".
    EXPECT_EQ(join_title(list_join(Ready{true, false, false})), joining);
    EXPECT_EQ(join_title(list_join(Ready{false, false, false})), (Bilingual{"Listo para Isla", "Ready for Isla"}));
    EXPECT_EQ(join_title(list_join(JoinFailure(NotListed{}))),
              (Bilingual{"No has entrado en Isla", "You didn't join Isla"}));
}

// Every row gets the same program path, so a correct name can come just from the family and the
// kind, not from the file name.
RunnerRow row_of(RunnerFamily family, Result<RunnerKind> kind) {
    RunnerRow r;
    r.record.program = "/games/runner/mirn.exe";
    r.details.family = family;
    r.kind = std::move(kind);
    return r;
}

TEST(JoinRunnerName, Cases) {
    // The family is asked first and the kind is the fallback. Row 0 has both and shows "MirnCity"
    // from its family; row 3 has no family, so its kind gives "MIRN". The last row has neither a
    // family nor a readable kind.
    const std::vector<RunnerRow> runners = {
        row_of(RunnerFamily::mirncity, RunnerKind::mirn),
        row_of(RunnerFamily::pelta, RunnerKind::pelta),
        row_of(RunnerFamily::none, RunnerKind::rotwik),
        row_of(RunnerFamily::none, RunnerKind::mirn_no_mods),
        row_of(RunnerFamily::none, RunnerKind::harrowmere),
        row_of(RunnerFamily::none, fail("not a runner")),
    };
    // No selected runner is a normal input and gives the same "?" as a runner that could not be
    // recognised.
    EXPECT_EQ(join_runner_name(runners, std::nullopt), "?");
    EXPECT_EQ(join_runner_name(runners, 0), "MirnCity");
    EXPECT_EQ(join_runner_name(runners, 1), "PELTA");
    EXPECT_EQ(join_runner_name(runners, 2), "Rotwik");
    EXPECT_EQ(join_runner_name(runners, 3), "MIRN");
    EXPECT_EQ(join_runner_name(runners, 4), "Harrowmere");
    EXPECT_EQ(join_runner_name(runners, 5), "?");
    EXPECT_EQ(join_runner_name(runners, 6), "?");  // past the end: no runner, no fault
    // Index 0 is already past the end of an empty list, so the range check must come before the
    // row is read.
    EXPECT_EQ(join_runner_name({}, 0), "?");
}

// The id says "stop" while the label says "Cancel". Ids are what apply_join_button acts on, so a
// label can be reworded without touching the actions.
const PageButton stop{"stop", {"Cancelar", "Cancel"}, PillKind::Standard};
const PageButton close_kalv{"close", {"Cerrar Kalv", "Close Kalv"}, PillKind::Standard};
// The same id as the failure card's "back" button but with a longer label. Both therefore lead to
// the same action.
const PageButton back_to_list{"back", {"Volver a la lista", "Back to the list"}, PillKind::Standard};
const PageButton mods_back{"mods-back", {"Devolver mis mods", "Bring my mods back"}, PillKind::Quiet};

JoinLine heading(std::string es, std::string en) { return {{std::move(es), std::move(en)}, LineStyle::Heading}; }
JoinLine note(std::string es, std::string en) { return {{std::move(es), std::move(en)}, LineStyle::Note}; }

TEST(JoinPage, EarlyStages) {
    // The runner name is passed in at every stage but does not appear in the lines here;
    // GettingReady is where the heading uses it.
    JoinPage requesting = join_page(list_join(RequestingAccess{}), "MirnCity", std::nullopt);
    EXPECT_EQ(requesting.lines, (std::vector<JoinLine>{heading("Pidiendo acceso", "Requesting access")}));
    EXPECT_EQ(requesting.buttons, std::vector<PageButton>{stop});
    EXPECT_EQ(requesting.bar, JoinBar::Sweeping);
    EXPECT_FALSE(requesting.in_game_row);
    // A support key belongs to failures, so a join that is still running must leave it empty.
    EXPECT_FALSE(requesting.support_key);

    // Same button as before, with a note added below the heading to explain a wait that a
    // returning player does not see.
    JoinPage first = join_page(list_join(PreparingFirstJoin{}), "MirnCity", std::nullopt);
    EXPECT_EQ(first.lines, (std::vector<JoinLine>{
                               heading("Preparando tu primera entrada", "Preparing your first join"),
                               note("Solo pasa la primera vez.", "This only happens the first time.")}));
    EXPECT_EQ(first.buttons, std::vector<PageButton>{stop});

    JoinPage verifying = join_page(list_join(VerifyingServer{}), "MirnCity", std::nullopt);
    EXPECT_EQ(verifying.lines, (std::vector<JoinLine>{heading("Verificando el servidor", "Verifying the server")}));
    EXPECT_EQ(verifying.buttons, std::vector<PageButton>{stop});
    EXPECT_EQ(verifying.bar, JoinBar::Sweeping);
}

TEST(JoinPage, GettingReadyWithAndWithoutApproval) {
    JoinPage ready = join_page(list_join(GettingReady{}), "PELTA", std::nullopt);
    EXPECT_EQ(ready.lines,
              (std::vector<JoinLine>{
                  heading("Preparando Kalv en PELTA", "Getting Kalv ready in PELTA"),
                  note("Si el servidor tiene cola, normas o aprobación, lo verás en el juego.",
                       "If the server has a queue, rules or approval, you'll see it in the game.")}));
    // Unlike the earlier stages, this one has no "Cancel" button on the card.
    EXPECT_TRUE(ready.buttons.empty());
    EXPECT_EQ(ready.bar, JoinBar::Sweeping);
    EXPECT_FALSE(ready.approval_tile_label);

    JoinProgress approval = list_join(GettingReady{});
    // The approval tile depends on this exact access text. Without it, as in the page above, the
    // label stays empty.
    approval.access = "approval";
    JoinPage tile = join_page(approval, "?", std::nullopt);
    // The "?" that join_runner_name returns for an unknown runner goes into the heading as it is;
    // the page does not replace it.
    EXPECT_EQ(tile.lines[0].text, (Bilingual{"Preparando Kalv en ?", "Getting Kalv ready in ?"}));
    EXPECT_EQ(tile.approval_tile_label, (Bilingual{"Mensaje de Isla", "Message from Isla"}));
    // The tile and the numbered steps take turns: the tile announces the approval during
    // GettingReady, the steps follow once the stage is Ready.
    EXPECT_FALSE(tile.approval_steps);
    EXPECT_EQ(approval_tile_value, (Bilingual{"Este servidor requiere aprobación. Te dará un código en el juego.",
                                              "This server requires approval. You'll get a code in the game."}));
}

TEST(JoinPage, ReadyNotesByRunnerAndAutojoin) {
    struct Case {
        bool pelta, autojoin;
        std::string es, en;
    };
    // Two independent flags give four different notes. PELTA changes how the game is started,
    // autojoin changes what the player does once in it.
    const std::vector<Case> cases = {
        {true, true,
         "PELTA se está abriendo. Pulsa Jugar y entrarás en el servidor al cargar el mundo. Con PELTA 0.8 o "
         "posterior, Kalv pulsa Jugar por ti.",
         "PELTA is opening. Press Play and you'll join the server once the world loads. With PELTA 0.8 or later, "
         "Kalv presses Play for you."},
        {true, false,
         "PELTA se está abriendo. Pulsa Jugar y, en el juego, F11 para elegir el servidor. Con PELTA 0.8 o "
         "posterior, Kalv pulsa Jugar por ti.",
         "PELTA is opening. Press Play, then F11 in the game to pick the server. With PELTA 0.8 or later, Kalv "
         "presses Play for you."},
        {false, true, "Abre tu launcher y juega. Entrarás en el servidor al cargar el mundo.",
         "Open your launcher and play. You'll join the server once the world loads."},
        {false, false, "Abre tu launcher y juega. En el juego, pulsa F11 para elegir el servidor.",
         "Open your launcher and play. In the game, press F11 to pick the server."},
    };
    for (const Case& c : cases) {
        // The order of the flags differs: Case lists pelta before autojoin, while Ready takes
        // autojoin second and pelta third. The runner name is just "x", so the word PELTA in the
        // note has to come from the flag.
        JoinPage page = join_page(list_join(Ready{false, c.autojoin, c.pelta}), "x", std::nullopt);
        EXPECT_EQ(page.lines, (std::vector<JoinLine>{heading("Kalv está instalado", "Kalv is installed"),
                                                     note(c.es, c.en)}));
        EXPECT_EQ(page.buttons, (std::vector<PageButton>{close_kalv, back_to_list}));
        // Nothing is in progress on the card while the player has to open the launcher, so there
        // is no bar. The loading stage shows a full one instead.
        EXPECT_EQ(page.bar, JoinBar::None);
        EXPECT_TRUE(page.in_game_row);
        EXPECT_FALSE(page.support_key);
    }
}

TEST(JoinPage, LoadingWithSetAsideMods) {
    AsideResult aside;
    // Two entries in each list, so the joining is tested too. The moved files become "a.dll,
    // b.dll"; the failed ones carry their reason in brackets, as in "c.dll (in use), d.dll (no
    // permission to move it)". The reasons are not translated and read the same in both languages.
    aside.moved = {"a.dll", "b.dll"};
    aside.failed = {{"c.dll", "in use"}, {"d.dll", "no permission to move it"}};
    JoinProgress j = list_join(Ready{true, true, false});
    j.access = "approval";
    JoinPage page = join_page(j, "x", aside);
    EXPECT_EQ(page.lines,
              (std::vector<JoinLine>{
                  heading("Cargando el juego", "Loading the game"),
                  note("Entrarás en el servidor al cargar el mundo.", "You'll join the server once the world loads."),
                  note("Hemos apartado tus otros mods (a.dll, b.dll). Vuelven al cerrar la partida o al abrir Kalv.",
                       "Your other mods are set aside (a.dll, b.dll). They come back when the game closes or Kalv "
                       "opens."),
                  {{"No se han podido apartar: c.dll (in use), d.dll (no permission to move it). Si el servidor no "
                    "los admite, no te dejará entrar.",
                    "Could not be set aside: c.dll (in use), d.dll (no permission to move it). If the server doesn't "
                    "allow them, it won't let you in."},
                   LineStyle::Warning}}));
    // The button for bringing mods back comes first and depends on files having been moved.
    EXPECT_EQ(page.buttons, (std::vector<PageButton>{mods_back, close_kalv, back_to_list}));
    EXPECT_EQ(page.bar, JoinBar::Full);
    EXPECT_TRUE(page.in_game_row);
    // The access text was set to "approval" above, and in the Ready stage that asks for the steps.
    EXPECT_TRUE(page.approval_steps);

    // Only mods that stayed: the warning, but nothing to bring back.
    AsideResult stayed;
    stayed.failed = {{"c.dll", "in use"}};
    JoinPage only_stayed = join_page(list_join(Ready{true, true, false}), "x", stayed);
    EXPECT_EQ(only_stayed.lines.back().style, LineStyle::Warning);
    // The moved list is empty, so "mods-back" must be missing although the aside result itself is
    // present.
    EXPECT_EQ(only_stayed.buttons, (std::vector<PageButton>{close_kalv, back_to_list}));
}

TEST(JoinPage, ApprovalSteps) {
    EXPECT_EQ(approval_step_texts(true),
              (std::vector<Bilingual>{
                  {"Copia el código que te da el servidor en el juego.", "Copy the code the server gives you in the game."},
                  {"Envíalo en el Discord del servidor.", "Send it in the server's Discord."},
                  {"Espera en el juego. Entrarás en cuanto te aprueben.",
                   "Wait in the game. You'll join once you're approved."}}));
    // The argument tells whether the server has a Discord link. Without one, the second step sends
    // the player to the owner, so the text never points to a link the card cannot show.
    EXPECT_EQ(approval_step_texts(false)[1], (Bilingual{"Envíaselo al dueño como indique el servidor.",
                                                        "Send it to the owner as the server explains."}));
}

TEST(JoinPage, FailureBlockKeyAndRawText) {
    JoinPage listed = join_page(list_join(JoinFailure(ListError{"weird answer"})), "x", std::nullopt);
    // An unknown list error gives title, message and raw text. The hint is empty and takes up no
    // line, so the raw text comes third.
    ASSERT_EQ(listed.lines.size(), 3u);
    EXPECT_EQ(listed.lines[0], (JoinLine{{"Error de la lista", "Server list error"}, LineStyle::FailureTitle}));
    EXPECT_EQ(listed.lines[1], (JoinLine{{"No se pudo entrar desde la lista.", "Couldn't join from the list."},
                                         LineStyle::FailureMessage}));
    EXPECT_EQ(listed.lines[2], (JoinLine{{"weird answer", "weird answer"}, LineStyle::Raw}));
    // The failure's key is handed on unchanged as the support key.
    EXPECT_EQ(listed.support_key, "list_down");
    EXPECT_EQ(listed.bar, JoinBar::None);
    ASSERT_EQ(listed.buttons.size(), 2u);
    EXPECT_EQ(listed.buttons[0].id, "retry");
    EXPECT_EQ(listed.buttons[1].id, "back");

    JoinPage not_listed = join_page(list_join(JoinFailure(NotListed{})), "x", std::nullopt);
    EXPECT_EQ(not_listed.lines.size(), 2u);  // no hint line
    EXPECT_EQ(not_listed.support_key, "not_listed");

    // The launch error also stands third, but as a hint and not as raw text: the style depends on
    // which field of the failure texts it came from.
    JoinPage launch = join_page(list_join(JoinFailure(LaunchFailed{"no runner"})), "x", std::nullopt);
    ASSERT_EQ(launch.lines.size(), 3u);
    EXPECT_EQ(launch.lines[1].text, (Bilingual{"No se pudo entrar a Isla", "Could not join Isla"}));
    EXPECT_EQ(launch.lines[2], (JoinLine{{"no runner", "no runner"}, LineStyle::FailureHint}));
}

TEST(JoinCard, SizeFromItsPartsAndCutToTheArea) {
    // The width stops at 580 in a wide area. In a narrow one it follows the area with 24 left
    // over: 400 - 24 = 376.
    EXPECT_EQ(join_card_width(1000), 580);
    EXPECT_EQ(join_card_width(400), 376);

    JoinPage requesting = join_page(list_join(RequestingAccess{}), "x", std::nullopt);
    // 134 + (18 + 4) + 20 bar + 62 buttons + 22
    EXPECT_EQ(join_card_height(requesting, std::vector<float>{18}, false, 1000), 260);
    // The same page needs 260 but the area has just 200, so the card is cut to 200 - 16 = 184.
    EXPECT_EQ(join_card_height(requesting, std::vector<float>{18}, false, 200), 184);

    JoinProgress approval = list_join(Ready{false, true, false});
    // Without this the card would have no approval steps, and the 158 in the sum below would be
    // missing.
    approval.access = "approval";
    JoinPage ready = join_page(approval, "x", std::nullopt);
    // 134 + 2 lines (20 + 4 each) + steps 158 with Discord + 30 in-game row + 62 + 22
    EXPECT_EQ(join_card_height(ready, std::vector<float>{20, 20}, true, 2000), 454);
    // Without the Discord part the steps take 30 less, 128 in place of 158, which brings 454 down
    // to 424.
    EXPECT_EQ(join_card_height(ready, std::vector<float>{20, 20}, false, 2000), 424);

    // A failure has no bar, so the 20 from the first sum drops out and the support code adds its
    // 30. The vector needs one height for each line of the page, here title, message and hint.
    JoinPage failed = join_page(list_join(JoinFailure(VersionMismatch{})), "x", std::nullopt);
    // 134 + 3 lines (10 + 4 each) + 30 support code + 62 + 22
    EXPECT_EQ(join_card_height(failed, std::vector<float>{10, 10, 10}, false, 2000), 290);
}

}  // namespace
}  // namespace kalv
