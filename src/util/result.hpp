// The one result type of the project: a value, or the finished error text a
// caller can show as it stands. No exception crosses a module boundary.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace kalv {

template <class T>
using Result = std::expected<T, std::string>;

// Shorthand for returning an error text from a function that yields Result<T>.
inline std::unexpected<std::string> fail(std::string text) {
    return std::unexpected<std::string>(std::move(text));
}

}  // namespace kalv
