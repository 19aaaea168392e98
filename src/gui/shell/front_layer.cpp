// Windows in front of the screen; see front_layer.hpp.
#include "gui/shell/front_layer.hpp"

namespace kalv {

// Pins a toolkit window to the given rectangle and raises it above the others on each call, so it
// covers whatever they draw.
bool begin_front_layer(const char* id, const ImRect& rect, LayerFocus focus) {
    ImGui::SetNextWindowPos(rect.Min);
    ImGui::SetNextWindowSize(rect.GetSize());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;
    if (focus == LayerFocus::Keep) flags |= ImGuiWindowFlags_NoFocusOnAppearing;
    const bool shown = ImGui::Begin(id, nullptr, flags);
    // Begin has read both values by now, so popping here keeps the zero padding and border off
    // windows the caller opens inside.
    ImGui::PopStyleVar(2);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    return shown;
}

void end_front_layer() { ImGui::End(); }

}  // namespace kalv
