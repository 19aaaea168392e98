// The server pages' display widgets; see cards.hpp.
#include "gui/shell/cards.hpp"

#include <vector>

#include "gui/theme/card_layout.hpp"
#include "gui/theme/small_painters.hpp"
#include "gui/theme/colour.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/painters.hpp"

namespace kalv {

void server_badge(ImDrawList* dl, const ImRect& rect, std::string_view name, std::optional<ImTextureID> image,
                  bool selected, float font_size) {
    if (image) {
        fill_rect(dl, rect, palette::box_fill, 3);
        // Taken from the width for both directions, so the margin is equal on all sides: a badge
        // 50 wide leaves 4. The box stays visible around the picture, and selected has no effect
        // on this path.
        const float inset = 0.08f * rect.GetWidth();
        dl->AddImage(*image, rect.Min + ImVec2(inset, inset), rect.Max - ImVec2(inset, inset));
        return;
    }
    if (selected) {
        fill_rect(dl, rect, palette::dark_text, 3);
    } else {
        fill_rect(dl, rect, palette::box_fill, 3);
        stroke_inside(dl, rect, white_alpha(33), 3, 1);
    }
    Galley g = lay_out(name_initial(name), FontFamily::Bold, font_size, selected ? palette::white : palette::text);
    // Half the text's extent back from the centre places it in the middle whatever the letter's
    // width.
    paint_galley(dl, rect.GetCenter() - g.extent * 0.5f, g);
}

float section_heading(ImDrawList* dl, float left_x, float right_x, float top_y, std::string_view left,
                      const std::optional<std::string>& right, float scale) {
    const float size = 14 * scale;
    Galley l = lay_out(left, FontFamily::Disp, size, palette::secondary, 0.06f * size);
    paint_galley(dl, ImVec2(left_x, top_y), l);
    // Stays empty without a right text, so heading_rule can tell "no text" from a text of zero
    // width when it works out where the rule ends.
    std::optional<float> right_width;
    if (right) {
        Galley r = lay_out(*right, FontFamily::Disp, size, palette::secondary, 0.06f * size);
        paint_galley(dl, ImVec2(right_x - r.extent.x, top_y), r);
        right_width = r.extent.x;
    }
    // No rule is drawn when heading_rule gives none. Otherwise it runs at half the height of the
    // left text, and the returned bottom also follows the left text alone.
    if (auto rule = heading_rule(left_x, right_x, l.extent.x, right_width)) {
        const float y = top_y + l.extent.y / 2;
        dl->AddLine(ImVec2(rule->from, y), ImVec2(rule->to, y), im(white_alpha(33)), 1);
    }
    return heading_bottom(top_y, l.extent.y, scale);
}

float info_tile(ImDrawList* dl, float x, float y, float width, std::string_view label, std::string_view value) {
    // Both texts are laid out before anything is painted, since the tile's height depends on how
    // the value wraps and the background has to go under the text.
    const float wrap = info_tile_wrap(width);
    Galley l = one_line_text(label, FontFamily::Text, 12.5f, palette::hint, wrap);
    Galley v = text_galley(value, FontFamily::Text, 14, palette::text, wrap);
    const float height = info_tile_height(l.extent.y, v.extent.y);
    const ImRect tile(x, y, x + width, y + height);
    fill_rect(dl, tile, Colour{7, 4, 11, 107}, 3);
    stroke_inside(dl, tile, white_alpha(33), 3, 1);
    paint_galley(dl, ImVec2(x + 14, y + 12), l);
    // The value starts 4 below the label: with a label 15 high it sits at y + 31. These offsets
    // have to agree with the sums in info_tile_height, or the text leaves the tile.
    paint_galley(dl, ImVec2(x + 14, y + 12 + l.extent.y + 4), v);
    return height;
}

float notice_card(ImDrawList* dl, float x, float y, float width, bool warning, std::string_view title,
                  std::string_view body, float scale) {
    // The wrap width comes first, then the two texts, then the height from their extents; only
    // then can the card be filled and the icon and texts painted over it.
    const float e = scale, wrap = notice_card_wrap(width, e);
    Galley t = text_galley(title, FontFamily::Strong, 14 * e, warning ? palette::gold : palette::text, wrap);
    Galley b = text_galley(body, FontFamily::Text, 13.5f * e, palette::secondary, wrap);
    const float height = notice_card_height(t.extent.y, b.extent.y, e);
    const ImRect card(x, y, x + width, y + height);
    // The icon's centre moves with the scale, but the shape offsets and stroke widths below are
    // fixed, so the icon keeps its size at every scale.
    const float cx = x + 20 * e, cy = y + 20 * e;
    if (warning) {
        fill_rect(dl, card, Colour{18, 14, 8, 20}, 3);
        stroke_inside(dl, card, Colour{112, 88, 48, 128}, 3, 1);
        // A closed triangle around the centre, 12.4 wide and 11 high, with the short stem and the
        // dot of an exclamation mark inside it.
        stroke_path(dl, {{cx, cy - 5.8f}, {cx + 6.2f, cy + 5.2f}, {cx - 6.2f, cy + 5.2f}}, palette::gold, 1.6f, true);
        stroke_path(dl, {{cx, cy - 1.4f}, {cx, cy + 1.6f}}, palette::gold, 1.6f, false);
        dl->AddCircleFilled(ImVec2(cx, cy + 3.7f), 0.9f, im(palette::gold));
    } else {
        fill_rect(dl, card, white_alpha(15), 3);
        stroke_inside(dl, card, white_alpha(33), 3, 1);
        // Zero segments lets the toolkit choose how many the circle needs. The stem and the dot
        // above it make an "i".
        dl->AddCircle(ImVec2(cx, cy), 6.2f, im(palette::secondary), 0, 1.6f);
        stroke_path(dl, {{cx, cy - 0.8f}, {cx, cy + 3.2f}}, palette::secondary, 1.6f, false);
        dl->AddCircleFilled(ImVec2(cx, cy - 3.1f), 0.9f, im(palette::secondary));
    }
    paint_galley(dl, ImVec2(x + 38 * e, y + 10 * e), t);
    // The body follows the title without a gap, at the title's own left edge, which leaves the
    // first 38 scaled points to the icon.
    paint_galley(dl, ImVec2(x + 38 * e, y + 10 * e + t.extent.y), b);
    return height;
}

float tag_chips(ImDrawList* dl, float left_x, float right_x, float top_y, std::span<const std::string> tags,
                float scale) {
    // Two passes: chip_rows needs every width before it can break the chips into rows, so the
    // texts are laid out once, kept, and painted when the boxes are known.
    std::vector<Galley> texts;
    std::vector<float> widths;
    texts.reserve(tags.size());
    for (const std::string& tag : tags) {
        texts.push_back(lay_out(tag, FontFamily::Text, 13 * scale, palette::text));
        widths.push_back(texts.back().extent.x);
    }
    const ChipRows rows = chip_rows(left_x, right_x, top_y, widths, scale);
    // texts, widths and rows.chips share one index, so tag i is painted in chip i; reordering or
    // skipping an entry in one of them would put texts into the wrong boxes.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Box& c = rows.chips[i];
        const ImRect chip(c.min.x, c.min.y, c.max.x, c.max.y);
        fill_rect(dl, chip, white_alpha(28), 3);
        paint_galley(dl, chip.GetCenter() - texts[i].extent * 0.5f, texts[i]);
    }
    return rows.bottom;
}

}  // namespace kalv
