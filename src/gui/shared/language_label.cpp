// Language and region names; see language_label.hpp.
#include "gui/shared/language_label.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "main/switches.hpp"
#include "server_list/language_tags.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Turns a language tag into display texts by looking its parts up in fixed tables. language_label
// handles "mul" and missing languages first, then normalises the tag, takes the primary language,
// searches the remaining parts for a region and fills in the names and flag. A language or region
// absent from the tables is shown by its code, so an unfamiliar tag still gets a label.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> language_names = {{
    {"es", "Español"},    {"en", "English"},  {"pt", "Português"}, {"fr", "Français"},
    {"de", "Deutsch"},    {"it", "Italiano"}, {"nl", "Nederlands"}, {"pl", "Polski"},
    {"tr", "Türkçe"},     {"ca", "Català"},   {"gl", "Galego"},    {"eu", "Euskara"},
    {"ro", "Română"},     {"ru", "Русский"},  {"uk", "Українська"}, {"sv", "Svenska"},
    {"da", "Dansk"},      {"fi", "Suomi"},    {"cs", "Čeština"},   {"hu", "Magyar"},
    {"el", "Ελληνικά"},   {"ar", "العربية"},  {"ja", "日本語"},     {"zh", "中文"},
    {"ko", "한국어"},
}};

// A region can have a name and no flag: Colombia is named in both languages, but its flag is
// false.
struct Region {
    std::string_view code;
    Bilingual name;
    bool flag;
};

const std::vector<Region>& regions() {
    // Built on the first call and never changed, so pointers into it, such as those region_name
    // returns, stay valid while the program runs.
    static const std::vector<Region> table = {
        {"ES", {"España", "Spain"}, true},
        {"MX", {"México", "Mexico"}, true},
        {"AR", {"Argentina", "Argentina"}, true},
        {"US", {"Estados Unidos", "United States"}, true},
        {"GB", {"Reino Unido", "United Kingdom"}, true},
        {"BR", {"Brasil", "Brazil"}, true},
        {"PT", {"Portugal", "Portugal"}, true},
        {"FR", {"Francia", "France"}, true},
        {"DE", {"Alemania", "Germany"}, true},
        {"IT", {"Italia", "Italy"}, true},
        {"NL", {"Países Bajos", "Netherlands"}, true},
        {"PL", {"Polonia", "Poland"}, true},
        {"TR", {"Turquía", "Türkiye"}, true},
        {"CO", {"Colombia", "Colombia"}, false},
        {"CL", {"Chile", "Chile"}, false},
        {"PE", {"Perú", "Peru"}, false},
        {"CA", {"Canadá", "Canada"}, false},
        {"AU", {"Australia", "Australia"}, false},
        {"BE", {"Bélgica", "Belgium"}, false},
        {"CH", {"Suiza", "Switzerland"}, false},
        {"AT", {"Austria", "Austria"}, false},
        {"419", {"Latinoamérica", "Latin America"}, false},
    };
    return table;
}

// The flag a language shows when its tag names no region.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> default_regions = {{
    {"es", "ES"}, {"en", "US"}, {"pt", "BR"}, {"fr", "FR"}, {"de", "DE"},
    {"it", "IT"}, {"nl", "NL"}, {"pl", "PL"}, {"tr", "TR"},
}};

// True for an empty text as well; the caller checks for a length of three first.
bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The match is exact, so codes must arrive in capitals: "MX" is found, "mx" is not.
const Region* find_region(std::string_view code) {
    for (const Region& r : regions())
        if (r.code == code) return &r;
    return nullptr;
}

}  // namespace

std::string_view language_own_name(std::string_view subtag) {
    for (const auto& [code, name] : language_names)
        if (code == subtag) return name;
    return {};
}

const Bilingual* region_name(std::string_view region) {
    const Region* r = find_region(region);
    return r ? &r->name : nullptr;
}

bool has_flag(std::string_view region) {
    const Region* r = find_region(region);
    return r && r->flag;
}

LanguageLabel language_label(std::string_view tag) { return language_label(tag, spanish_texts()); }

LanguageLabel language_label(std::string_view tag, bool spanish) {
    auto pick = [spanish](std::string_view es, std::string_view en) { return std::string(spanish ? es : en); };
    const std::string_view trimmed = text::trim(tag);
    // Tested before normalising, in any ASCII case, so "MUL" gives the same label as "mul".
    if (trimmed.size() == 3 && text::equals_ascii_ci(trimmed, "mul"))
        return {"mul", pick("Varios", "Several"), pick("Varios idiomas", "Several languages"), ""};

    // A tag that cannot be normalised becomes empty and so shares the "not given" label with "und"
    // and "zxx".
    const std::string normal = normalise_language_tag(trimmed).value_or("");
    if (normal.empty() ||
        (normal.size() >= 3 && (normal.starts_with("und") || normal.starts_with("zxx"))))
        return {"?", pick("Sin indicar", "Not given"), pick("Idioma sin indicar", "Language not given"), ""};

    LanguageLabel label;
    label.code = primary_language(normal);

    // The first part after the language that is a region: two characters,
    // or three digits.
    std::string region;
    // For "zh-Hant-TW" the first part, "Hant", has four characters and is passed over; "TW" has
    // two and ends the search. Without another hyphen, next is npos and the loop stops.
    for (std::size_t at = normal.find('-'); at != std::string::npos;) {
        const std::size_t next = normal.find('-', at + 1);
        const std::string part = normal.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (part.size() == 2 || (part.size() == 3 && all_digits(part))) {
            region = part;
            break;
        }
        at = next;
    }

    // The table has two-letter codes only; a longer subtag skips the look-up and serves as its own
    // name.
    const std::string_view own = label.code.size() == 2 ? language_own_name(label.code) : std::string_view{};
    label.name = own.empty() ? label.code : std::string(own);

    if (!region.empty()) {
        // TW is not in the table, so its code is shown as it stands: "中文 (TW)".
        const Bilingual* named = region_name(region);
        const std::string shown = named ? (spanish ? named->es : named->en) : region;
        label.long_name = label.name + " (" + shown + ")";
        // A named region never falls back to the language's default flag: "es-MX" gives MX, while
        // "es-CO" leaves the flag empty.
        if (region.size() == 2 && has_flag(region)) label.flag_region = region;
    } else {
        label.long_name = label.name;
        // Reached only without a region: "pt" gets BR, and "ca", which has no entry, gets no flag.
        for (const auto& [code, flag] : default_regions)
            if (code == label.code) label.flag_region = std::string(flag);
    }
    return label;
}

}  // namespace kalv
