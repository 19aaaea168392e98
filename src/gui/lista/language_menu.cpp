// The filter menus' choices and keyboard; see language_menu.hpp.
#include "gui/lista/language_menu.hpp"

#include <algorithm>

#include "gui/language_label.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// The bytes of the first UTF-8 character (a broken lead byte counts alone).
std::string_view first_character(std::string_view text) {
    if (text.empty()) return text;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    return text.substr(0, std::min(n, text.size()));
}

}  // namespace

std::vector<LanguageOption> language_options(std::span<const Language> counts, bool spanish) {
    std::vector<LanguageOption> main, end;
    std::uint64_t sum = 0;
    for (const Language& entry : counts) {
        sum += entry.servers;
        const LanguageLabel label = language_label(entry.language, spanish);
        if (label.code == "?") end.push_back({"", label.name, "", entry.servers});
        else if (label.code == "mul") end.insert(end.begin(), {"mul", label.name, "", entry.servers});
        else main.push_back({label.code, label.name, label.flag_region, entry.servers});
    }
    std::stable_sort(main.begin(), main.end(), [](const LanguageOption& a, const LanguageOption& b) {
        if (a.count != b.count) return a.count > b.count;
        return a.label < b.label;
    });
    std::vector<LanguageOption> out;
    out.push_back({"", spanish ? "Todos los idiomas" : "All languages", "",
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX))});
    out.insert(out.end(), main.begin(), main.end());
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

std::vector<TagOption> tag_options(const std::set<std::string>& known_tags, bool spanish) {
    std::vector<TagOption> out;
    out.push_back({"", spanish ? "Todas las etiquetas" : "All tags"});
    for (const std::string& tag : known_tags) out.push_back({tag, tag});
    return out;
}

std::size_t chosen_language_option(std::span<const LanguageOption> options, std::string_view filter) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].code == filter) return i;
    return 0;
}

std::size_t type_ahead(std::span<const LanguageOption> options, std::size_t cursor, std::string_view typed) {
    if (typed.empty() || options.empty()) return cursor;
    const std::string wanted = text::unicode_lower(first_character(typed));
    for (std::size_t step = 1; step <= options.size(); ++step) {
        const std::size_t i = (cursor + step) % options.size();
        if (text::unicode_lower(options[i].label).starts_with(wanted)) return i;
    }
    return cursor;
}

MenuStep language_menu_step(std::span<const LanguageOption> options, std::size_t cursor, const MenuKeys& keys) {
    MenuStep step;
    step.cursor = options.empty() ? 0 : std::min(cursor, options.size() - 1);
    if (keys.down && !options.empty()) step.cursor = std::min(step.cursor + 1, options.size() - 1);
    if (keys.up && step.cursor > 0) --step.cursor;
    step.cursor = type_ahead(options, step.cursor, keys.typed);
    if (keys.choose && step.cursor < options.size()) step.chosen = options[step.cursor].code;
    return step;
}

MenuSize language_menu_size(std::size_t options, float widest_label, float button_width, float scale) {
    const float row = 32 * scale;
    return {std::max(110 * scale + widest_label, button_width), static_cast<float>(options) * row + 8, row};
}

MenuSize cap_menu_height(MenuSize size, float room) {
    const float least = std::min(size.height, 2 * size.row + 8);
    size.height = std::max(least, std::min(size.height, room));
    return size;
}

float language_menu_scroll(float scroll, float wheel_rows, std::optional<std::size_t> show, std::size_t options,
                           float row, float view) {
    const float content = static_cast<float>(options) * row;
    const float most = std::max(0.0f, content - view);
    scroll += wheel_rows * row;
    if (show && *show < options) {
        const float top = static_cast<float>(*show) * row;
        if (top < scroll) scroll = top;
        else if (top + row > scroll + view) scroll = top + row - view;
    }
    return std::clamp(scroll, 0.0f, most);
}

MenuSize tag_menu_size(std::size_t options, float widest_label, float button_width, float scale) {
    const float row = 30 * scale;
    return {std::max(40 * scale + widest_label, button_width),
            static_cast<float>(std::min(options, tag_menu_rows_max)) * row + 8, row};
}

}  // namespace kalv
