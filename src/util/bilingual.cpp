#include "util/bilingual.hpp"

#include "main/switches.hpp"

namespace kalv {

std::string pick_text(const Bilingual& text) { return spanish_texts() ? text.es : text.en; }

std::string pick_text(std::string spanish, std::string english) {
    return spanish_texts() ? std::move(spanish) : std::move(english);
}

}  // namespace kalv
