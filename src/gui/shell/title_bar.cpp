/*
 * Draws the minimise, maximise and close buttons at the right end of a title bar and lays
 * invisible grab zones along the window's edges, standing in for the decorations the native window
 * is created without. Both run anew each frame: they test the pointer against rectangles worked
 * out from the one passed in, then act through window_control(). That control must already be set,
 * as run_shell does before its first frame. Nothing is remembered here between frames; whether the
 * window is maximised comes from the caller.
 */
#include "gui/shell/title_bar.hpp"

#include <array>

#include "gui/shell/paint.hpp"
#include "gui/shell/widgets.hpp"
#include "gui/shell/window_control.hpp"
#include "util/bilingual.hpp"

namespace kalv {

namespace {

void glyph_line(ImDrawList* dl, ImVec2 box, float x0, float y0, float x1, float y1, Colour c) {
    dl->AddLine(box + ImVec2(x0, y0), box + ImVec2(x1, y1), im(c), 1);
}

void glyph_square(ImDrawList* dl, ImVec2 box, float x0, float y0, float x1, float y1, Colour c) {
    stroke_centred(dl, ImRect(box + ImVec2(x0, y0), box + ImVec2(x1, y1)), c, 0, 1);
}

}  // namespace

void title_bar_buttons(const ImRect& bar, bool maximized, std::optional<Tint> tint) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const Bilingual labels[3] = {{"Minimizar", "Minimize"},
                                 maximized ? Bilingual{"Restaurar", "Restore"} : Bilingual{"Maximizar", "Maximize"},
                                 {"Cerrar", "Close"}};
    for (int i = 0; i < 3; ++i) {
        // Counted back from the right edge: button 0 starts three widths in, and button 2 ends
        // flush with the bar. The rectangle stops 1 point above the bar's bottom.
        float x0 = bar.Max.x - static_cast<float>(3 - i) * caption_button_width;
        ImRect rect(ImVec2(x0, bar.Min.y), ImVec2(x0 + caption_button_width, bar.Max.y - 1));
        Response r = interact(rect, widget_id("kalv-winbtn", i), true);
        if (r.hovered && GImGui->HoveredIdTimer > tooltip_delay) ImGui::SetTooltip("%s", pick_text(labels[i]).c_str());

        Colour glyph = palette::secondary;
        // A tint suppresses the hover fill and the brighter glyph; the plain secondary colour is
        // then blended by amount / 255, so an amount of 51 mixes at 0.2.
        if (r.hovered && !tint) {
            fill_rect(dl, rect, i == 2 ? palette::close_hover : palette::hover_fill, 0);
            glyph = i == 2 ? palette::white : palette::text;
        }
        if (tint) glyph = mixed(glyph, tint->colour, tint->amount / 255.0f);

        ImVec2 box(rect.GetCenter().x - 5, rect.GetCenter().y - 5);
        // Glyph coordinates are on a grid of 110 units across the 10-point box, which puts the
        // middle at 55 units, or 5 points. A stroke from 10 to 100 therefore leaves the same
        // margin at both ends.
        constexpr float u = 1.0f / 11;
        switch (i) {
            case 0: glyph_line(dl, box, 10 * u, 5, 100 * u, 5, glyph); break;
            case 1:
                if (maximized) {
                    glyph_square(dl, box, 15 * u, 35 * u, 75 * u, 95 * u, glyph);
                    // The rear window is an open path from the front square's top edge, at (35,
                    // 35), round to its right edge, at (75, 75), leaving out the corner the front
                    // square covers.
                    stroke_path(dl,
                                {box + ImVec2(35 * u, 35 * u), box + ImVec2(35 * u, 15 * u),
                                 box + ImVec2(95 * u, 15 * u), box + ImVec2(95 * u, 75 * u),
                                 box + ImVec2(75 * u, 75 * u)},
                                glyph, 1, false);
                } else {
                    glyph_square(dl, box, 15 * u, 15 * u, 95 * u, 95 * u, glyph);
                }
                break;
            default:
                glyph_line(dl, box, 10 * u, 10 * u, 100 * u, 100 * u, glyph);
                glyph_line(dl, box, 100 * u, 10 * u, 10 * u, 100 * u, glyph);
                break;
        }
        if (r.focused) stroke_inside(dl, ImRect(rect.Min + ImVec2(3, 3), rect.Max - ImVec2(3, 3)), palette::white, 0, 2);
        if (r.clicked) {
            WindowControl& control = window_control();
            if (i == 0) control.minimise();
            else if (i == 1) control.set_maximised(!maximized);
            else control.close();
        }
    }
}

// The corners are 12-point squares and the 5-point edge strips run only between them, so no two
// zones overlap. In a 1040 by 680 window at the origin, the north strip spans x 12 to 1028 and y 0
// to 5.
void resize_edges(const ImRect& window) {
    const float x0 = window.Min.x, y0 = window.Min.y, x1 = window.Max.x, y1 = window.Max.y;
    struct Zone {
        ImRect rect;
        ResizeDirection direction;
        ImGuiMouseCursor cursor;
    };
    const std::array<Zone, 8> zones{{
        {{x0, y0, x0 + 12, y0 + 12}, ResizeDirection::NorthWest, ImGuiMouseCursor_ResizeNWSE},
        {{x1 - 12, y0, x1, y0 + 12}, ResizeDirection::NorthEast, ImGuiMouseCursor_ResizeNESW},
        {{x0, y1 - 12, x0 + 12, y1}, ResizeDirection::SouthWest, ImGuiMouseCursor_ResizeNESW},
        {{x1 - 12, y1 - 12, x1, y1}, ResizeDirection::SouthEast, ImGuiMouseCursor_ResizeNWSE},
        {{x0 + 12, y0, x1 - 12, y0 + 5}, ResizeDirection::North, ImGuiMouseCursor_ResizeNS},
        {{x0 + 12, y1 - 5, x1 - 12, y1}, ResizeDirection::South, ImGuiMouseCursor_ResizeNS},
        {{x0, y0 + 12, x0 + 5, y1 - 12}, ResizeDirection::West, ImGuiMouseCursor_ResizeEW},
        {{x1 - 5, y0 + 12, x1, y1 - 12}, ResizeDirection::East, ImGuiMouseCursor_ResizeEW},
    }};
    for (int n = 0; n < 8; ++n) {
        const Zone& zone = zones[static_cast<std::size_t>(n)];
        // Keeps keyboard navigation, which the shell turns on, from stopping at zones that paint
        // nothing.
        ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
        Response r = interact(zone.rect, widget_id("kalv-edge", n), true, true);
        ImGui::PopItemFlag();
        // Testing `held` as well keeps the resize cursor while a drag has taken the pointer off
        // the narrow strip.
        if (r.hovered || r.held) ImGui::SetMouseCursor(zone.cursor);
        // Only starts the resize; the frame loop's follow_pointer then does the work until the
        // button is released.
        if (r.drag_started) window_control().begin_resize(zone.direction);
    }
}

}  // namespace kalv
