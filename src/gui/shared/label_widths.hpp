// The widths of a row of button labels at the buttons' text size (14 pt
// times the page scale), measured by the caller's text measure so this
// stays free of the toolkit.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalv {

// (text, size in points) -> width in points; the window passes the strong
// text family's measure.
using TextMeasure = std::function<float(std::string_view text, float size)>;

// Each label's width at 14 * scale, in order.
std::vector<float> label_widths(const TextMeasure& measure, std::span<const std::string> labels, float scale);

}  // namespace kalv
