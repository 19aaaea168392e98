// A fixture for tests that drive the window's drawing code through the
// toolkit without a window: one toolkit context for the test suite, with
// keyboard navigation on, the keys mapped one to one, and the carried fonts
// registered and baked (so text can be measured and laid out). Nothing is
// shown and no GL is needed. It does not run frames: each suite feeds its
// own pointer, keys and window size. Only for tests linked with the window
// library.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include "gui/shell/fonts.hpp"

namespace kalv::test {

class ToolkitContext : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
        register_fonts();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    static void TearDownTestSuite() { ImGui::DestroyContext(); }
};

}  // namespace kalv::test
