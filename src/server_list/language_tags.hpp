// Language tags as the server list shows and filters them: the primary
// language of a tag, and a tag written in its normal form (language,
// optional script, optional region). Pure text rules; no locale data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalv {

// The text before the first "_" or "-", trimmed and ASCII lower-cased.
std::string primary_language(std::string_view tag);

// "es_mx" -> "es-MX", "zh-hant-tw" -> "zh-Hant-TW", "es-419" -> "es-419";
// nothing for a text that is no such tag.
std::optional<std::string> normalise_language_tag(std::string_view tag);

}  // namespace kalv
