// The backdrop mesh, the branch textures and where they are drawn; see
// ornaments.hpp.
#include "gui/shell/ornaments.hpp"

#include <array>
#include <optional>

#include "gui/shell/paint.hpp"
#include "gui/theme/branch_pictures_ahead.hpp"
#include "gui/shell/texture.hpp"

namespace kalv {

namespace {

// Turns the theme's meshes and picture placements into ImGui draw calls. Gradients are copied in
// as coloured vertices, while branch pictures go through branch_texture, which uploads each one
// once and keeps it. The two file-level flags steer that step, so set_frame_covered must run
// before a frame's painting.
ImVec2 im(Point p) { return {p.x, p.y}; }
Box box(const ImRect& r) { return {{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}}; }

void draw_picture(ImDrawList* dl, const BranchTexture& texture, const PicturePlacement& at) {
    dl->AddImage(texture.id, im(at.rect.min), im(at.rect.max), im(at.uv_min), im(at.uv_max), kalv::im(branch_tint));
}

}  // namespace

void add_colour_mesh(ImDrawList* dl, const ColourMesh& mesh) {
    if (mesh.indices.empty()) return;
    const ImVec2 uv = dl->_Data->TexUvWhitePixel;
    dl->PrimReserve(static_cast<int>(mesh.indices.size()), static_cast<int>(mesh.points.size()));
    // Read after PrimReserve, which may start a new vertex offset and reset the counter, and
    // before PrimWriteVtx moves it on. The mesh's own indices start at 0, so each is shifted by
    // this base.
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (std::size_t i = 0; i < mesh.points.size(); ++i) dl->PrimWriteVtx(im(mesh.points[i]), uv, kalv::im(mesh.colours[i]));
    for (std::uint16_t index : mesh.indices) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + index));
}

void paint_backdrop(ImDrawList* dl, const ImRect& rect) { add_colour_mesh(dl, backdrop_mesh(box(rect))); }

namespace {

// Window thread only.
bool frame_covered = false;
bool upload_left = true;  // a covered frame's one new texture

}  // namespace

void set_frame_covered(bool covered) {
    frame_covered = covered;
    upload_left = true;
}

std::optional<BranchTexture> branch_texture(BranchPicture which) {
    // One texture per picture for the rest of the run (window thread only).
    static std::array<std::optional<BranchTexture>, 3> made;
    auto& slot = made[static_cast<std::size_t>(which)];
    if (slot) return slot;
    std::optional<std::vector<GreyImage>> levels;
    if (!frame_covered) levels = take_branch_levels(which);
    else if (upload_left) levels = take_branch_levels_if_ready(which);
    // The slot stays empty and the frame's upload stays unspent, so a later call asks for the
    // picture again.
    if (!levels) return std::nullopt;
    upload_left = false;
    const unsigned texture = upload_coverage_texture(*levels);
    // The first level gives the size that the callers use for placement.
    const GreyImage& grey = levels->front();
    slot = BranchTexture{texture_id(texture), {static_cast<float>(grey.width), static_cast<float>(grey.height)}};
    return slot;
}

void paint_corner_branches(ImDrawList* dl, const ImRect& rect, bool clamped) {
    const auto top = branch_texture(BranchPicture::Top);
    const auto bottom = branch_texture(BranchPicture::Bottom);
    // The branches appear as a pair or not at all. On covered frames with both pictures ready, the
    // first frame uploads Top and draws nothing, and the second uploads Bottom and draws both.
    if (!top || !bottom) return;
    const CornerBranches at = corner_branches(box(rect), clamped, top->size, bottom->size);
    draw_picture(dl, *top, at.top);
    draw_picture(dl, *bottom, at.bottom);
}

void paint_header_stripe(ImDrawList* dl, const ImRect& rect) {
    dl->PushClipRect(rect.Min, rect.Max, true);
    add_colour_mesh(dl, header_stripe_mesh(box(rect)));
    // The gradient is already drawn, so a missing picture leaves a plain band.
    if (const auto stripe = branch_texture(BranchPicture::Stripe))
        for (const PicturePlacement& copy : header_branches(box(rect), stripe->size)) draw_picture(dl, *stripe, copy);
    dl->PopClipRect();
}

}  // namespace kalv
