// The floating layers' insides; see popups.hpp.
#include "gui/shell/popups.hpp"

#include <array>
#include <string>

#include "gui/shell/fonts.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/widgets.hpp"
#include "update/relaunch.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// Draws the insides of floating layers and senses their input in the same pass, inside whichever
// ImGui window is current. The choice list and the language menu hand a click back to the caller,
// while the dialog opens the download itself and reports closing through a callback. The dialog is
// nested: dialog_frame measures and frames dialog_body, which stacks dialog_message over
// dialog_buttons. Painting order matters throughout, since later shapes cover earlier ones.
std::optional<std::size_t> choice_rows(const ImRect& reference, std::span<const std::string> labels,
                                       std::string_view current_label) {
    std::optional<std::size_t> clicked;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float width = std::max(0.0f, reference.GetWidth() - 8);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // ItemSize below moves the cursor down, so each pass reads afresh where its row starts.
        const ImVec2 at = window->DC.CursorPos;
        const ImRect row(at, at + ImVec2(width, 28));
        ImGui::ItemSize(row);
        // The id comes from the index, so two rows with equal labels still sense separately.
        Response r = interact(row, widget_id("kalv-choice", static_cast<int>(i)), true, false, false);
        if (r.hovered) fill_rect(dl, row, white_alpha(28), 2);
        const bool current = labels[i] == current_label;
        Galley g = lay_out(labels[i], current ? FontFamily::Strong : FontFamily::Text, 14, palette::text);
        paint_galley(dl, ImVec2(row.Min.x + 8, row.GetCenter().y - g.extent.y / 2), g);
        if (r.clicked && !clicked) clicked = i;
    }
    // Closing waits until the loop is done, so the remaining rows are still drawn on the frame of
    // the click.
    if (clicked) ImGui::CloseCurrentPopup();
    return clicked;
}

void floating_panel(const ImRect& rect, const std::function<void()>& content) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    popup_shadow(dl, rect);
    fill_rect(dl, rect, palette::panel, 3);
    // The border lies just outside rect, where the window's own clip rectangle could cut it off.
    dl->PushClipRectFullScreen();
    stroke_outside(dl, rect, palette::idle_border, 3, 1);
    dl->PopClipRect();
    const ImRect inner(rect.Min + ImVec2(4, 4), rect.Max - ImVec2(4, 4));
    ImGui::SetCursorScreenPos(inner.Min);
    // BeginChild reads a size of zero or less as relative to the space left, so a tiny panel is
    // held at 1 point. A rect 8 points wide has an inner width of 0 and gets 1.
    if (ImGui::BeginChild(widget_id("kalv-panel", 0), ImMax(inner.GetSize(), ImVec2(1, 1)), false,
                          ImGuiWindowFlags_NoBackground)) {
        if (content) content();
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stays outside the if.
    ImGui::EndChild();
}

std::optional<std::string> language_menu(const ImRect& rect, std::span<const LanguageMenuRow> rows, float row_height,
                                         float scale, std::string_view current_code, std::size_t& highlighted,
                                         const FlagPainter& flag, float scroll) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float c = scale;
    popup_shadow(dl, rect);
    fill_rect(dl, rect, palette::panel, 3);
    dl->PushClipRectFullScreen();
    stroke_outside(dl, rect, palette::accent, 3, 2);
    dl->PopClipRect();

    // Every row senses first, so the highlight moves before any row is
    // painted and only one row shows it.
    const Box menu{{rect.Min.x, rect.Min.y - scroll}, {rect.Max.x, rect.Max.y - scroll}};
    // These limits stay fixed while the rows move with scroll. With the top at 100 and scroll 50,
    // rows are placed from a menu top of 50, and one ending at or above 104 is skipped.
    const float inner_top = rect.Min.y + 4, inner_bottom = rect.Max.y - 4;
    std::vector<Response> responses(rows.size());
    std::vector<bool> shown(rows.size(), false);
    std::optional<std::size_t> hovered;
    std::optional<std::string> clicked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Box b = language_menu_row(menu, i, row_height);
        if (b.max.y <= inner_top || b.min.y >= inner_bottom) continue;
        shown[i] = true;
        // A row cut by the menu's edge takes the pointer only where it shows.
        const ImRect sensed(b.min.x, std::max(b.min.y, inner_top), b.max.x, std::min(b.max.y, inner_bottom));
        responses[i] = interact(sensed, widget_id("kalv-lang-opt", static_cast<int>(i)), true, false, false);
        // The full row replaces the trimmed one, so text in a half-scrolled row stays centred on
        // the row and is cut by the clip rectangle instead of shifting.
        responses[i].rect = ImRect(b.min.x, b.min.y, b.max.x, b.max.y);
        if (responses[i].hovered) hovered = i;
        if (responses[i].clicked && !clicked) clicked = rows[i].code;
    }
    // The caller keeps the highlight between frames; hovered is empty when the pointer is on no
    // visible row.
    highlighted = language_menu_highlight(highlighted, hovered);

    // The same limits as for sensing, so a row shows exactly where it takes the pointer.
    dl->PushClipRect(ImVec2(rect.Min.x, inner_top), ImVec2(rect.Max.x, inner_bottom), true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!shown[i]) continue;
        const ImRect row = responses[i].rect;
        const LanguageRowLook look = language_row_look(rows[i], i == highlighted, current_code);
        const float m = row.Min.x, cy = row.GetCenter().y;
        if (look.lit) row_highlight(dl, row);
        if (look.check) {
            const float x = m + 16 * c;
            stroke_path(dl, {{x - 4, cy + 0.4f}, {x - 1.4f, cy + 3}, {x + 4, cy - 2.6f}}, look.text, 1.8f, false);
        }
        if (look.flag && flag) {
            // Half of the flag's height of 14 is taken off the row's middle, which centres it
            // vertically.
            const ImVec2 at(m + 34 * c, cy - 7 * c);
            flag(dl, ImRect(at, at + ImVec2(20 * c, 14 * c)), rows[i].flag_region, look.lit, look.text);
        }
        Galley name = lay_out(rows[i].name, look.strong_name ? FontFamily::Strong : FontFamily::Text, 14 * c, look.text);
        paint_galley(dl, ImVec2(m + 64 * c, cy - name.extent.y / 2), name);
        Galley count = lay_out(std::to_string(rows[i].count), FontFamily::Text, 14 * c, look.count);
        // Aligned by its right edge: at scale 1, a count 16 points wide in a row ending at 300
        // starts at 274 and ends at 290.
        paint_galley(dl, ImVec2(row.Max.x - 10 * c - count.extent.x, cy - count.extent.y / 2), count);
    }
    dl->PopClipRect();
    return clicked;
}

void dialog_message(const std::string& message, float wrap_right) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::PushFont(fonts().font(FontFamily::Text, 13));
    // Must follow PushFont, since GetFont returns the font in force at that moment.
    fonts().ensure(ImGui::GetFont(), message);
    ImGui::PushStyleColor(ImGuiCol_Text, im(palette::text));
    // The toolkit takes the wrap position relative to the window's origin.
    ImGui::PushTextWrapPos(wrap_right - window->Pos.x + window->Scroll.x);
    // Unformatted, so a percent sign in the message is shown as it is and not read as a format.
    ImGui::TextUnformatted(message.data(), message.data() + message.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void dialog_buttons(const Notice& notice, const std::function<void()>& on_close) {
    ImGui::PushID(static_cast<int>(widget_id("kalv-dialog", 0)));
    if (notice.download) {
        ImGui::PushFont(fonts().font(FontFamily::Strong, 13));
        // Holds the letters of both languages' labels, so either choice of pick_text is covered.
        fonts().ensure(ImGui::GetFont(), "DescargarDownload");
        ImGui::PushStyleColor(ImGuiCol_Text, im(palette::on_accent));
        ImGui::PushStyleColor(ImGuiCol_Button, im(palette::accent));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, im(palette::accent_hover));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, im(palette::accent_pressed));
        // ImGui does not show the part from ## on; it only goes into the button's id.
        const std::string label = pick_text("Descargar", "Download") + "##download";
        if (ImGui::Button(label.c_str())) open_in_explorer(*notice.download);
        // Matches the four colour pushes above. Popping before the close button is drawn gives
        // that button the ordinary colours and font.
        ImGui::PopStyleColor(4);
        ImGui::PopFont();
        ImGui::SameLine();
    }
    const std::string close = pick_text("Cerrar", "Close") + "##close";
    fonts().ensure(ImGui::GetFont(), close);
    if (ImGui::Button(close.c_str()) && on_close) on_close();
    ImGui::PopID();
}

void dialog_body(const Notice& notice, float wrap_right, const std::function<void()>& on_close) {
    // The group makes message and buttons one item, whose rectangle dialog_frame reads right after
    // this returns.
    ImGui::BeginGroup();
    dialog_message(notice.message, wrap_right);
    dialog_buttons(notice, on_close);
    ImGui::EndGroup();
}

ImVec2 dialog_frame(const Notice& notice, const std::function<void()>& on_close) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* dl = window->DrawList;
    const ImVec2 origin = window->DC.CursorPos;
    const float width = dialog_width(ImGui::GetContentRegionAvail().x);

    // The body first, on the upper layer, so the frame behind it can take
    // the body's height.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(origin + ImVec2(14, 10));
    dialog_body(notice, origin.x + width - 14, on_close);
    // Reads the group closed by dialog_body, so no other item may come between. With the origin at
    // 100 the body starts at 110; if it ends at 180, the frame's bottom is 190.
    const float bottom = ImGui::GetItemRectMax().y + 10;

    const ImRect frame(origin, ImVec2(origin.x + width, bottom));
    dl->ChannelsSetCurrent(0);
    fill_rect(dl, frame, palette::panel, 4);
    stroke_inside(dl, frame, palette::gold, 4, 1);
    // Merging puts channel 0 first, so the frame lies behind the body although it was painted
    // later.
    dl->ChannelsMerge();
    // The body has moved the cursor, so it goes back to the origin and one dummy item claims the
    // whole frame, padding included, for the layout that follows.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(frame.GetSize());
    return frame.GetSize();
}

void row_highlight(ImDrawList* dl, const ImRect& rect) {
    constexpr std::array<float, 3> at = {0.0f, 0.55f, 1.0f};
    constexpr std::array<std::uint8_t, 3> alpha = {247, 240, 153};
    const ImVec2 uv = dl->_Data->TexUvWhitePixel;
    // The counts must match what is written below: three columns of two vertices, and two bands of
    // two triangles with three indices each. In a row 200 wide the columns stand at 0, 110 and
    // 200, and the colour blends between them.
    dl->PrimReserve(12, 6);
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (std::size_t i = 0; i < 3; ++i) {
        const float x = rect.Min.x + at[i] * rect.GetWidth();
        const ImU32 col = im(white_alpha(alpha[i]));
        dl->PrimWriteVtx(ImVec2(x, rect.Min.y), uv, col);
        dl->PrimWriteVtx(ImVec2(x, rect.Max.y), uv, col);
    }
    // Vertices 2i (top) and 2i + 1 (bottom); two triangles per band.
    for (int band = 0; band < 2; ++band) {
        // Neighbouring bands share a column: band 0 uses vertices 0 to 3 and band 1 uses 2 to 5,
        // so there is no seam at the middle stop.
        const auto t0 = static_cast<ImDrawIdx>(base + 2 * band), b0 = static_cast<ImDrawIdx>(t0 + 1);
        const auto t1 = static_cast<ImDrawIdx>(t0 + 2), b1 = static_cast<ImDrawIdx>(t0 + 3);
        dl->PrimWriteIdx(t0);
        dl->PrimWriteIdx(t1);
        dl->PrimWriteIdx(b1);
        dl->PrimWriteIdx(t0);
        dl->PrimWriteIdx(b1);
        dl->PrimWriteIdx(b0);
    }
}

}  // namespace kalv
