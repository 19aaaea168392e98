// The saved-server list operations. An entry's key (code, else address) is
// never duplicated by them: a line finds its address-keyed entry, a code
// finds its code-keyed entry, and a code absorbs the address-keyed entries
// of the same certificate.
#include "servers/saved_list.hpp"

#include <optional>

#include <algorithm>

#include "servers/server_line.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Longest display name kept for a saved server.
constexpr std::size_t name_limit = 64;

// An entry read from the profile keeps its digits as stored, while the line parser gives lower
// case, so the comparison ignores ASCII case.
bool same_fingerprint(std::string_view a, std::string_view b) { return text::equals_ascii_ci(a, b); }

}  // namespace

const Bilingual too_many_servers{"Ya tienes demasiados servidores. Quita alguno antes.",
                                 "You have too many servers. Remove one first."};

// The search by certificate runs before the one by address, so a server already keyed by a code
// gains no second, address-keyed entry. The limit is checked last: a full list can still update an
// entry it holds.
Result<std::size_t> remember_line(std::vector<Saved>& list, std::string_view line, std::string_view name) {
    auto parsed = parse_server_line(line);
    if (!parsed) return fail(std::move(parsed.error()));
    const std::string address = text::ascii_lower(parsed->address);
    std::string clean_name = text::clean_text(name, name_limit);

    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].code.empty() && same_fingerprint(list[i].fingerprint, parsed->fingerprint)) return i;

    for (std::size_t i = 0; i < list.size(); ++i) {
        Saved& s = list[i];
        if (s.code.empty() && s.address == address) {
            // A known address with another certificate takes the new fingerprint in place. Its
            // favourite mark and last launch stay, and so does its name when the given one cleans
            // to nothing.
            s.fingerprint = parsed->fingerprint;
            if (!clean_name.empty()) s.name = std::move(clean_name);
            return i;
        }
    }

    if (list.size() >= saved_limit) return fail(pick_text(too_many_servers));
    list.push_back(Saved{address, parsed->fingerprint, std::move(clean_name), 0, false, ""});
    return list.size() - 1;
}

std::size_t remember_code(std::vector<Saved>& list, std::string_view code, std::string_view fingerprint,
                          std::string_view name) {
    // list.size() means "not found" here, and each loop stops once index differs from it. A match
    // by code wins over one by certificate, which is how an address-keyed entry gets turned into
    // the code-keyed one.
    std::size_t index = list.size();
    for (std::size_t i = 0; i < list.size() && index == list.size(); ++i)
        if (list[i].code == code) index = i;
    if (index == list.size() && !fingerprint.empty()) {
        for (std::size_t i = 0; i < list.size() && index == list.size(); ++i)
            if (list[i].code.empty() && same_fingerprint(list[i].fingerprint, fingerprint)) index = i;
    }
    if (index == list.size()) list.push_back(Saved{});

    // Taken after the push_back, which may move the elements. drop_codeless_duplicates rebuilds
    // the list, so everything written through this reference has to come before that call.
    Saved& entry = list[index];
    entry.address.clear();
    entry.fingerprint = text::ascii_lower(fingerprint);
    entry.code = std::string(code);
    std::string provisional = entry.name;

    // Without a fingerprint there is nothing to recognise a duplicate by:
    // entries that merely lack one too are other servers, not this one.
    if (!fingerprint.empty()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Saved& other = list[i];
            if (i == index || !other.code.empty() || !same_fingerprint(other.fingerprint, fingerprint)) continue;
            if (other.favorite) entry.favorite = true;
            entry.last_access = std::max(entry.last_access, other.last_access);
            if (provisional.empty()) provisional = other.name;
        }
    }
    entry.name = name.empty() ? std::move(provisional) : text::clean_text(name, name_limit);

    // The entry itself survives because it got its code above. With an address-keyed duplicate at
    // 0 and the entry at 1, the removal shifts the entry to 0, and index follows.
    if (!fingerprint.empty()) drop_codeless_duplicates(list, fingerprint, index);
    return index;
}

namespace {

void trim_except(std::vector<Saved>& list, const std::optional<std::string_view>& spared) {
    while (list.size() > saved_limit) {
        auto oldest = list.end();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->favorite) continue;
            if (spared && (it->code.empty() ? it->address : it->code) == *spared) continue;
            // The strict comparison leaves the earliest of equal launch times chosen. An entry
            // never launched has 0 and so goes before those with a launch time.
            if (oldest == list.end() || it->last_access < oldest->last_access) oldest = it;
        }
        // Only favourites and the spared entry are left, so the list stays above the limit;
        // without this return the loop would erase end().
        if (oldest == list.end()) return;
        list.erase(oldest);
    }
}

}  // namespace

void trim_saved(std::vector<Saved>& list) { trim_except(list, std::nullopt); }

// A server just added still has last_access 0 and would be among the first to go in a plain trim,
// hence the spared key.
void trim_saved_sparing(std::vector<Saved>& list, std::string_view key) { trim_except(list, key); }

void drop_saved_server_by_address(std::vector<Saved>& list, std::string_view address) {
    std::erase_if(list, [&](const Saved& s) { return s.address == address; });
}

void drop_codeless_duplicates(std::vector<Saved>& list, std::string_view fingerprint, std::size_t& index) {
    std::vector<Saved> kept;
    kept.reserve(list.size());
    std::size_t new_index = index;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].code.empty() && same_fingerprint(list[i].fingerprint, fingerprint)) {
            // Only removals before index shift it.
            if (i < index) --new_index;
            continue;
        }
        kept.push_back(std::move(list[i]));
    }
    list = std::move(kept);
    index = new_index;
}

}  // namespace kalv
