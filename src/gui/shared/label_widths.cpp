// Button label widths; see label_widths.hpp.
#include "gui/shared/label_widths.hpp"

namespace kalv {

// Asks the caller's measure once per label; the result matches the labels by index, and no labels
// give an empty vector.
std::vector<float> label_widths(const TextMeasure& measure, std::span<const std::string> labels, float scale) {
    std::vector<float> widths;
    widths.reserve(labels.size());
    for (const std::string& label : labels) widths.push_back(measure(label, 14.0f * scale));
    return widths;
}

}  // namespace kalv
