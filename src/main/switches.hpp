// Process-wide switches read once from the environment on first use and
// kept for the life of the process: the offline list fixture, the language
// flag and the lit-buttons flag. Reading them never fails. The *_from
// functions are the pure rules, for tests.
#pragma once

#include <optional>
#include <string>

#include "server_list/records.hpp"

namespace kalv {

// The offline list named by KALV_LIST_FIXTURE, or none (unset, unreadable,
// over the size cap, not UTF-8, or not a fixture record).
const std::optional<Fixture>& list_fixture();
// true: show the Spanish half of each text pair.
bool spanish_texts();
// The window's buttons glow as if hovered (KALV_LIT and KALV_SHOW both set).
bool lit_buttons();

// Size cap of the fixture file; a larger file counts as no fixture.
inline constexpr std::uint64_t fixture_size_cap = 16u << 20;

std::optional<Fixture> list_fixture_from(const std::optional<std::string>& path);
bool spanish_texts_from(const std::optional<std::string>& kalv_lang, bool ui_is_spanish);
bool lit_buttons_from(bool lit_set, bool show_set);

}  // namespace kalv
