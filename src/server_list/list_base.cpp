// The list base choice; see list_base.hpp.
#include "server_list/list_base.hpp"

#include "build_constants.hpp"
#include "net/kalv_list/base.hpp"
#include "platform/env.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Blanks and trailing slashes go before the check, so the address is tested in the form it is
// returned in. A text of nothing but slashes ends up empty and counts as not set.
std::optional<std::string> usable(const std::optional<std::string>& candidate) {
    if (!candidate) return std::nullopt;
    std::string_view t = text::trim(*candidate);
    while (t.ends_with('/')) t.remove_suffix(1);
    if (t.empty() || !check_list_base(t)) return std::nullopt;
    return std::string(t);
}

}  // namespace

// The built-in endpoint is returned as it stands, without the trimming and checking that usable
// gives the other two.
std::string list_base_from(const std::optional<std::string>& env_value, const std::optional<std::string>& saved) {
    if (auto from_env = usable(env_value)) return *from_env;
    if (auto from_saved = usable(saved)) return *from_saved;
    return build::list_endpoint;
}

std::string list_base(const std::optional<std::string>& saved) {
    return list_base_from(platform::get_env_text("KALV_LIST_URL"), saved);
}

}  // namespace kalv
