// The text field and the progress bar; see fields.hpp.
#include "gui/shell/fields.hpp"

#include <imgui_stdlib.h>

#include <vector>

#include "gui/card_layout.hpp"
#include "gui/colour.hpp"
#include "gui/shared/text_cuts.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/paint.hpp"

namespace kalv {

namespace {

// Keeps the edit within its character limit whatever was typed or pasted:
// the characters past the limit are dropped from the end.
int keep_within_limit(ImGuiInputTextCallbackData* data) {
    // UserData points at the limit local to text_field, which outlives the edit call that runs
    // this callback.
    const auto limit = *static_cast<const std::size_t*>(data->UserData);
    const std::string_view now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    // The limit counts characters but the buffer counts bytes, so the byte length of the allowed
    // start is found first and the deletion begins on a character boundary.
    const std::size_t keep = first_chars_length(now, limit);
    if (keep < now.size()) data->DeleteChars(static_cast<int>(keep), static_cast<int>(now.size() - keep));
    return 0;
}

// The layout cursor as it was: the field sits in the caller's rectangle and
// moves nothing else on the screen, like the other widgets.
struct CursorKeeper {
    // Declared first because the members after it are initialized from it in order. The copies are
    // taken when the object is made and written back by the destructor, so it must be created
    // before the edit moves the cursor and leave scope while the same window is current.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImVec2 pos = window->DC.CursorPos, prev_line = window->DC.CursorPosPrevLine, max = window->DC.CursorMaxPos;
    ImVec2 line = window->DC.CurrLineSize, prev_size = window->DC.PrevLineSize;
    float base = window->DC.CurrLineTextBaseOffset, prev_base = window->DC.PrevLineTextBaseOffset;
    ~CursorKeeper() {
        window->DC.CursorPos = pos;
        window->DC.CursorPosPrevLine = prev_line;
        window->DC.CursorMaxPos = max;
        window->DC.CurrLineSize = line;
        window->DC.PrevLineSize = prev_size;
        window->DC.CurrLineTextBaseOffset = base;
        window->DC.PrevLineTextBaseOffset = prev_base;
    }
};

}  // namespace

Response text_field(const ImRect& rect, std::string_view key, std::string_view hint, std::string& text,
                    std::size_t char_limit, float font_size) {
    ImGuiContext& g = *GImGui;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Response r;
    r.id = widget_id("kalv-field", key);
    r.rect = rect;
    // The box is filled before the edit so that it lies under the text; the border waits until the
    // end, when hover and focus are known.
    fill_rect(dl, rect, palette::box_fill, 3);

    {
        CursorKeeper keeper;
        ImFont* font = fonts().font(FontFamily::Text, font_size);
        ImGui::PushFont(font);
        // The 11 points on each side make 22, so a field 200 wide leaves 178 for the text; the
        // floor of 1 keeps the width positive in a very narrow box.
        const float inner = std::max(1.0f, rect.GetWidth() - 22);
        // The toolkit makes the frame as high as the font plus twice this padding: a box 40 high
        // with a 14 point font gets 13 above and below. The font must be pushed already, since its
        // size is read here.
        const float pad_y = std::max(0.0f, (rect.GetHeight() - ImGui::GetFontSize()) / 2);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, pad_y));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        // The toolkit's own frame, in all its states, and its navigation outline are made
        // invisible, since this function paints both the box and the focus ring.
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_Text, im(palette::text));
        ImGui::PushStyleColor(ImGuiCol_TextDisabled, im(palette::hint));
        ImGui::PushStyleColor(ImGuiCol_NavHighlight, IM_COL32(0, 0, 0, 0));
        ImGui::SetCursorScreenPos(ImVec2(rect.Min.x + 11, rect.Min.y));
        ImGui::SetNextItemWidth(inner);
        // The edit's id is the field's own: an empty label hashes to the
        // seed it is given.
        ImGui::PushOverrideID(r.id);
        // The toolkit wants a null-terminated hint, which a string_view does not promise.
        const std::string hint_text(hint);
        fonts().ensure(font, hint_text);
        // Must come before the edit: characters typed this frame are drawn by the same call that
        // takes them from the input queue, so their glyphs have to exist by then.
        fonts().ensure_typing(font, text);
        std::size_t limit = char_limit;
        ImGui::InputTextWithHint("", hint_text.c_str(), &text, ImGuiInputTextFlags_CallbackEdit, keep_within_limit,
                                 &limit);
        ImGui::PopID();
        // These two ask about the last item, so no other widget may come between the edit and
        // them.
        r.changed = ImGui::IsItemEdited();
        r.lost_focus = ImGui::IsItemDeactivated();
        // The counts match the six colours and two style variables pushed above; a push added
        // there needs its pop here, or the style leaks into later widgets.
        ImGui::PopStyleColor(6);
        ImGui::PopStyleVar(2);
        ImGui::PopFont();
    }
    // Compared with the field's own id, which the edit shares through the override above; with a
    // different id the ring would never show.
    r.focused = g.ActiveId == r.id;
    // Tested on the whole rectangle, since the edit covers only the inner part. The flag keeps the
    // window counted as hovered while an active item, such as this edit, holds the mouse.
    r.hovered = ImGui::IsMouseHoveringRect(rect.Min, rect.Max) &&
                ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    stroke_inside(dl, rect, r.hovered || r.focused ? palette::hover_border : palette::idle_border, 3, 1);
    if (r.focused) focus_ring(dl, rect);
    return r;
}

std::string frame_typed_text() {
    // An active text edit empties this queue when it takes the characters, so read it before such
    // a field runs in the same frame.
    const ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
    std::vector<char32_t> typed(queue.begin(), queue.end());
    return typed_text(typed);
}

void progress_bar(ImDrawList* dl, const ImRect& rect, std::optional<float> fraction, bool still) {
    fill_rect(dl, rect, white_alpha(41), 0);
    stroke_inside(dl, rect, black_alpha(77), 0, 1);
    // The toolkit's clock drives the sweep, so the bar needs no state between frames. An empty
    // result leaves only the track and its frame.
    auto fill = progress_fill(rect.Min.x, rect.GetWidth(), fraction, still, ImGui::GetTime());
    if (fill) fill_rect(dl, ImRect(fill->from, rect.Min.y, fill->to, rect.Max.y), palette::accent, 0);
}

}  // namespace kalv
