// The name pop-up's rules without drawing: where it sits and how tall it is,
// its texts, and what saving does (the name rules first, then the name file;
// the cleaned name shown and kept on success, the message under the field
// otherwise). Writing the file is the caller's service.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "gui/state/app_state.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

inline constexpr std::size_t name_input_limit = 24;  // characters the field takes

struct PopupBox {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PopupBox&) const = default;
};

// 360 wide, its right edge 16 inside the window's, its top 62 below the
// window's top; 118 high, 142 with a message.
PopupBox name_popup_box(float window_left, float window_top, float window_width, bool has_message);

namespace name_texts {
extern const Bilingual title;
extern const Bilingual sub;
extern const Bilingual hint;
extern const Bilingual save;
}  // namespace name_texts

// Writes the cleaned name to the data folder's name file; the error is the
// player's message.
using SaveName = std::function<Result<void>(const std::filesystem::path& data_folder, const std::string& name)>;

// Save: the name rules on `name_input` (their message, nothing saved), then
// the file in `data_folder` (its error as the message); on success the
// cleaned name is `player_name` and `name_input`, the message goes and the
// pop-up closes. True on success.
bool save_name_entry(AppState& state, const std::filesystem::path& data_folder, const SaveName& save, bool spanish);

}  // namespace kalv
