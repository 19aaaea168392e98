// Work rounds and the report; see rounds.hpp.
#include "net/kalv_list/rounds.hpp"

#include "net/kalv_list/codes.hpp"
#include "net/kalv_list/signed.hpp"
#include "net/kalv_list/work.hpp"

namespace kalv {

// Drives a signed request through rising proof-of-work demands until the list gives a final
// answer. `run_work_rounds` owns the loop and calls `body` once per round, and `list_report`
// supplies a body that works for the asked difficulty, signs and wraps the report. The first round
// runs at difficulty 0, so a list that wants no work costs no search. Whatever answer ends the
// loop is judged by `list_report`.
NetResult<ListAnswer> run_work_rounds(std::string_view base, std::string_view path, const RoundBody& body) {
    std::uint32_t difficulty = 0;
    for (int round = 1;; ++round) {
        auto envelope = body(difficulty);
        if (!envelope) return net_fail(std::move(envelope.error()));
        auto answer = list_post(base, path, *envelope);
        if (!answer) return answer;
        if (answer->status != 402) return answer;
        auto refusal = read_refusal(answer->body);
        if (!refusal) return answer;
        const std::uint32_t wanted = refusal->work.value_or(0);
        // The demand must rise and stay within the cap, so no round repeats work already done.
        // After a round at 20 bits, a 402 asking for 20 or for 29 goes back to the caller as it
        // is, and so does one naming no work, which counts as 0.
        if (!(difficulty < wanted && wanted <= max_work_bits)) return answer;
        if (round >= max_work_rounds) return net_fail(NetError::refused("the list keeps asking for more work"));
        difficulty = wanted;
    }
}

NetResult<void> list_report(std::string_view base, const Identity& identity, std::string_view code_text,
                            std::string_view reason, std::string_view text) {
    auto code = parse_long_code(code_text);
    if (!code) return net_fail(NetError::refused("`" + std::string(code_text) + "` is no server code"));
    const std::string cut = report_text(text);
    auto answer = run_work_rounds(base, "report", [&](std::uint32_t difficulty) -> NetResult<std::string> {
        // The time is fixed here because the work text contains it, and the work is searched
        // before signing because the signed payload carries it.
        ReportRequest request{*code, identity.public_key_hex(), std::string(reason), cut, unix_seconds_now(), 0};
        request.work = find_work(report_work_text(request), difficulty);
        auto signed_payload = report_payload(request, identity);
        if (!signed_payload) return net_fail(std::move(signed_payload.error()));
        return signed_envelope(signed_payload->payload, signed_payload->sig);
    });
    if (!answer) return net_fail(std::move(answer.error()));
    return expect_list_success(*answer);
}

}  // namespace kalv
