// Label widths: one per label, in order, measured at 14 pt times the scale.
#include "gui/shared/label_widths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

// The fake measure returns byte count times size, so the widths can be worked out by hand:
// "Volver" gives 6 * 14 = 84, the empty label 0, "Reintentar" 10 * 14 = 140.
TEST(LabelWidths, MeasuredInOrderAtTheScaledSize) {
    std::vector<std::pair<std::string, float>> asked;
    const TextMeasure measure = [&](std::string_view text, float size) {
        asked.emplace_back(std::string(text), size);
        return static_cast<float>(text.size()) * size;
    };
    const std::vector<std::string> labels = {"Volver", "", "Reintentar"};
    EXPECT_EQ(label_widths(measure, labels, 1.0f), (std::vector<float>{84.0f, 0.0f, 140.0f}));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, float>>{{"Volver", 14.0f}, {"", 14.0f}, {"Reintentar", 14.0f}}));
    // Without this, asked[0] below would still be the first call of the unscaled run.
    asked.clear();
    const std::vector<float> scaled = label_widths(measure, labels, 1.07f);
    // An assertion, since scaled[2] is read below.
    ASSERT_EQ(scaled.size(), 3u);
    EXPECT_FLOAT_EQ(asked[0].second, 14.0f * 1.07f);
    EXPECT_FLOAT_EQ(scaled[2], 10 * 14.0f * 1.07f);
    EXPECT_TRUE(label_widths(measure, {}, 1.0f).empty());
}

}  // namespace
}  // namespace kalv
