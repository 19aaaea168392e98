// The base address check and the request URL; see base.hpp.
#include "net/kalv_list/base.hpp"

#include "util/ip_address.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

bool is_loopback_host(std::string_view authority) {
    std::string_view host;
    if (authority.starts_with('[')) {
        std::size_t close = authority.find(']');
        // The brackets are dropped before parsing; without a closing one, all the text after "["
        // is taken as the host.
        host = authority.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        auto ip = parse_ip_address(host);
        if (!ip || !ip->v6) return false;
        Ipv6 one{};
        one[15] = 1;
        return ip->bytes == one;
    }
    // Cuts off the port: "localhost:8080" leaves "localhost". With no colon, rfind gives npos and
    // substr keeps the whole authority.
    std::size_t colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (text::equals_ascii_ci(host, "localhost")) return true;
    auto ip = parse_ip_address(host);
    return ip && !ip->v6 && ip->bytes[0] == 127;
}

bool acceptable(std::string_view address) {
    std::size_t sep = address.find("://");
    if (sep == std::string_view::npos) return false;
    const std::string scheme = text::ascii_lower(address.substr(0, sep));
    std::string_view after = address.substr(sep + 3);
    std::string_view authority = after.substr(0, after.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    if (scheme == "https") return true;
    if (scheme == "http") return is_loopback_host(authority);
    return false;
}

}  // namespace

NetResult<void> check_list_base(std::string_view address) {
    std::string_view trimmed = text::trim(address);
    if (acceptable(trimmed)) return {};
    return net_fail(NetError::refused("`" + std::string(trimmed) + "` is no server list address (https://…)"));
}

std::string list_url(std::string_view base, std::string_view path) {
    std::string_view b = text::trim(base);
    while (b.ends_with('/')) b.remove_suffix(1);
    return std::string(b) + "/v1/" + std::string(path);
}

}  // namespace kalv
