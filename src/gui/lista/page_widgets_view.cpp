// The pages' own small pieces: the icon texture, the text box, codes; see
// page_widgets.hpp.
#include "gui/lista/page_widgets.hpp"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "gui/shared/text_cuts.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/texture.hpp"
#include "gui/window_icon.hpp"

namespace kalv {

// Gives the pages an icon texture, a frameless multi-line input and single-line code text, all
// built on the shared shell helpers. The icon is uploaded once: a zero slot means nothing has been
// uploaded yet, so the caller must keep the slot between frames or the upload repeats. The text
// box edits the caller's string directly and puts ImGui's layout position back where it found it.
ImTextureID icon_texture(std::uintptr_t& slot) {
    if (!slot) {
        const std::vector<std::uint8_t> pixels = window_icon_pixels();
        slot = upload_texture(window_icon_side, window_icon_side, pixels.data(), false);
    }
    return texture_id(static_cast<unsigned>(slot));
}

bool text_box(const ImRect& rect, std::string_view key, std::string& text, std::size_t char_limit, float font_size) {
    struct Limit {
        // ImGui runs this after an edit, while the new text is still in its own buffer, so the
        // excess is cut from the end before the string receives it. DeleteChars works in bytes:
        // with a limit of 300, 301 times "ñ" is 602 bytes, of which 600 are kept and 2 deleted.
        static int keep(ImGuiInputTextCallbackData* data) {
            const std::size_t limit = *static_cast<std::size_t*>(data->UserData);
            const std::string_view now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
            const std::size_t kept = first_chars_length(now, limit);
            if (kept < now.size()) data->DeleteChars(static_cast<int>(kept), static_cast<int>(now.size() - kept));
            return 0;
        }
    };
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The box is placed at an absolute position, so both cursor values are restored at the end;
    // otherwise it would shift later items and grow the window's content size.
    const ImVec2 cursor = window->DC.CursorPos, max = window->DC.CursorMaxPos;
    ImGui::PushFont(fonts().font(FontFamily::Text, font_size));
    fonts().ensure_typing(ImGui::GetFont(), text);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, im(palette::text));
    ImGui::SetCursorScreenPos(rect.Min);
    ImGui::PushOverrideID(widget_id("kalv-field", key));
    std::size_t limit = char_limit;
    ImGui::InputTextMultiline("", &text, rect.GetSize(), ImGuiInputTextFlags_CallbackEdit, Limit::keep, &limit);
    // Refers to the last submitted item, so it has to be read before any other item is added.
    const bool changed = ImGui::IsItemEdited();
    ImGui::PopID();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();
    window->DC.CursorPos = cursor;
    window->DC.CursorMaxPos = max;
    return changed;
}

Galley mono_text(std::string_view text, float size, Colour colour, float max_width) {
    // The carried fonts have no monospace face; codes are drawn in the
    // proportional one.
    return lay_out(text, FontFamily::Text, size, colour, 0, -1, max_width);
}

}  // namespace kalv
