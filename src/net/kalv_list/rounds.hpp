// The proof-of-work rounds of the signed requests, and the report request
// built on them. A round builds the request afresh (new time, new nonce),
// works for the current difficulty, signs and posts it; a 402 that asks
// for more work (above the current difficulty, below 29 bits) starts the
// next round, at most three POSTs in all. Reading the final answer is the
// request's own business.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/errors.hpp"
#include "net/identity.hpp"
#include "net/kalv_list/transport.hpp"

namespace kalv {

// Highest difficulty that is ever worked for.
inline constexpr std::uint32_t max_work_bits = 28;
inline constexpr int max_work_rounds = 3;

// Makes the envelope of one round for a difficulty.
using RoundBody = std::function<NetResult<std::string>(std::uint32_t difficulty)>;

// The last answer that did not raise the work; transport and writing
// errors at once; Refused "the list keeps asking for more work" when the
// third answer still asks for more.
NetResult<ListAnswer> run_work_rounds(std::string_view base, std::string_view path, const RoundBody& body);

// Reports the server with this long code; a code text that is not one is
// Refused "`{}` is no server code". The text is cut to 500 characters.
NetResult<void> list_report(std::string_view base, const Identity& identity, std::string_view code_text,
                            std::string_view reason, std::string_view text);

}  // namespace kalv
