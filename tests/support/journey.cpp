/*
 * Runs the program on a virtual display against a fake list, and lets a test drive its window and
 * check what it draws and requests. The constructor starts the list; open() must come next, as it
 * starts the program and finds the window that the input and picture methods use. answer() serves
 * the list's requests from answers_, which is guarded by mutex_. Waiting is done by polling in
 * eventually(), and the wait_ methods turn a timeout into a gtest failure.
 */
#include "support/journey.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "net/kalv_list/codes.hpp"
#include "runners/kinds.hpp"
#include "support/runner_fixtures.hpp"

namespace kalv::test {

namespace fs = std::filesystem;

namespace {

// The pause between two checks in eventually().
constexpr auto poll_step = std::chrono::milliseconds(20);

// The value of `name` in a request target's query, or none.
std::optional<std::string> query_value(std::string_view target, std::string_view name) {
    const auto q = target.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view rest = target.substr(q + 1);
    // For "page=2&q=ab" and the name "q", the first pass drops "page=2&" and the second returns
    // "ab".
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        // A name without "=" gives an empty string, which differs from none for a name that is
        // absent.
        if (pair.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

// Makes the same servers on each call. With a count of 12 the first has 12 players and the last
// has 1, so the list already runs from most players to fewest.
std::vector<ListedServer> listed_servers(int count, const std::string& prefix) {
    std::vector<ListedServer> servers;
    for (int i = 1; i <= count; ++i) {
        // 64 hex digits and the closing zero; the counter, padded with zeros, gives each server
        // its own fingerprint.
        char fingerprint[65];
        std::snprintf(fingerprint, sizeof fingerprint, "%064x", i);
        ListedServer s;
        s.code = *code_for_certificate(fingerprint, "00112233445566778899aabbccddeeff");
        s.name = prefix + " " + std::to_string(i);
        s.players = static_cast<std::uint32_t>(count + 1 - i);
        servers.push_back(std::move(s));
    }
    return servers;
}

Journey::Journey(fs::path program, std::string language, std::map<std::string, std::string> extra_env)
    : program_path_(std::move(program)), language_(std::move(language)), extra_env_(std::move(extra_env)) {
    // Filled before the list exists, because its handler reads these answers.
    answers_.servers = listed_servers(12);
    list_ = std::make_unique<FakeList>([this](const FakeRequest& r) { return answer(r); });
}

Journey::~Journey() {
    // A handler held in answer() would keep the list from ending, so it is let go first. The
    // program then ends while its display connection and the list still stand.
    release_resolve();
    program_.reset();
    desk_.reset();
    list_.reset();
}

void Journey::release_resolve() {
    {
        // The flag changes under the mutex, so a handler about to wait can't miss it; notifying
        // after the block lets the woken handler take the mutex at once.
        std::lock_guard guard(mutex_);
        answers_.hold_resolve = false;
    }
    released_.notify_all();
}

FakeReply Journey::answer(const FakeRequest& request) {
    // Held for the whole answer, so a reply never mixes the state before and after a test's
    // change.
    std::unique_lock guard(mutex_);
    const std::string& t = request.target;
    if (request.method == "POST" && t == "/v1/resolve") {
        // The wait gives up the mutex, so the test can go on changing answers_ meanwhile; the
        // reply is read after the release and so shows those changes. The list serves one
        // connection at a time, so other requests wait as well.
        released_.wait(guard, [&] { return !answers_.hold_resolve; });
        return answers_.resolve;
    }
    if (request.method == "POST" && t == "/v1/report") return answers_.report;
    if (t == "/v1/languages") {
        nlohmann::json languages = nlohmann::json::array();
        for (const auto& [tag, count] : answers_.languages) languages.push_back({{"language", tag}, {"servers", count}});
        return {200, nlohmann::json{{"languages", languages}}.dump()};
    }
    auto row_json = [](const ListedServer& s) {
        return nlohmann::json{{"code", s.code},       {"name", s.name},       {"description", "Rol y carreras"},
                              {"language", s.language}, {"players", s.players}, {"max_players", s.max_players},
                              {"version", 11},        {"tags", s.tags}};
    };
    // The "?" keeps pages of the list apart from a single server's "/v1/servers/" target below.
    if (t.starts_with("/v1/servers?")) {
        // A reply set by the test stands in for filtering, sorting and paging alike.
        if (answers_.pages) return *answers_.pages;
        // Points into answers_.servers, which is sound as long as the mutex is held.
        std::vector<const ListedServer*> matching;
        const std::string q = query_value(t, "q").value_or("");
        const std::string lang = query_value(t, "lang").value_or("");
        for (const auto& s : answers_.servers)
            if ((lang.empty() || s.language == lang) && (q.empty() || s.name.find(q) != std::string::npos))
                matching.push_back(&s);
        // Names compare as text, so "A 10" comes before "A 2"; without this sort the order of
        // answers_.servers stays.
        if (query_value(t, "sort") == "name")
            std::stable_sort(matching.begin(), matching.end(),
                             [](const ListedServer* a, const ListedServer* b) { return a->name < b->name; });
        const std::uint32_t page = static_cast<std::uint32_t>(std::stoul(query_value(t, "page").value_or("1")));
        nlohmann::json rows = nlohmann::json::array();
        // Pages count from 1: with 5 per page, page 3 starts at index 10, and 12 matches leave it
        // two rows. A page past the end gets an empty array.
        const std::size_t first = static_cast<std::size_t>(page - 1) * answers_.per;
        for (std::size_t i = first; i < matching.size() && i < first + answers_.per; ++i)
            rows.push_back(row_json(*matching[i]));
        // Counts the matches on all pages, not this page's rows, unless the test sets another
        // total.
        const std::uint32_t total = answers_.total.value_or(static_cast<std::uint32_t>(matching.size()));
        return {200, nlohmann::json{{"page", page}, {"per", answers_.per}, {"total", total}, {"servers", rows}}.dump()};
    }
    if (t.starts_with("/v1/servers/")) {
        const std::string code = t.substr(std::string_view("/v1/servers/").size());
        for (const auto& s : answers_.servers)
            if (s.code == code) return {200, row_json(s).dump()};
        return {404, R"({"error":"not found"})"};
    }
    return {404, R"({"error":"not found"})"};
}

// The method must be equal, the target must begin with `target_start` and hold `part` anywhere; an
// empty `part` fits any target.
std::vector<FakeRequest> Journey::requests_to(std::string_view method, std::string_view target_start,
                                             std::string_view part) const {
    std::vector<FakeRequest> found;
    for (auto& r : list_->requests())
        if (r.method == method && r.target.starts_with(target_start) && r.target.find(part) != std::string::npos)
            found.push_back(r);
    return found;
}

// Counts from the start of the log and takes `count` as a minimum, so to wait for a repeat of an
// earlier request, ask for one more than were already logged.
bool Journey::wait_requests(std::string_view method, std::string_view target_start, std::string_view part,
                            std::size_t count, std::chrono::milliseconds limit) {
    if (eventually([&] { return requests_to(method, target_start, part).size() >= count; }, limit)) return true;
    std::string logged;
    for (const auto& r : list_->requests()) logged += "\n  " + r.method + " " + r.target;
    std::error_code ec;
    // The error code form doesn't throw, so trouble with the folder can't hide the failure
    // reported below.
    fs::create_directories(pictures_folder(), ec);
    const fs::path path = pictures_folder() / "no request.png";
    // Zero until open() has found the window; there is nothing to picture before that.
    if (window_) save_picture(picture(), path);
    ADD_FAILURE() << "the list never got " << count << " x " << method << " " << target_start << "…" << part
                  << "; it got:" << logged << "\n(the window then: " << path.string() << ")";
    return false;
}

bool Journey::eventually(const std::function<bool()>& check, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Checked before the deadline, so the check runs at least once even with a limit of zero,
        // and once more after the last pause.
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(poll_step);
    }
}

bool Journey::open(Intro intro) {
    display_ = VirtualDisplay::start();
    if (!display_) {
        ADD_FAILURE() << "no virtual display";
        return false;
    }
    // A MirnCity runner chosen before: the window opens on the list.
    write_file(home_ / "mirn" / "mirn.exe", "MZ");
    // Written before the program starts, in the folder that LOCALAPPDATA names below.
    write_file(local_ / "Kalv" / "app.json",
               nlohmann::json{{"mirn", (home_ / "mirn" / "mirn.exe").string()}, {"start", "mirncity"}}.dump());
    fs::create_directories(home_ / "run");
    RunOptions options;
    use_virtual_display(options, *display_, home_ / "run");
    options.env["KALV_LANG"] = language_;
    options.env["LOCALAPPDATA"] = local_.string();
    options.env["APPDATA"] = (home_ / "roaming").string();
    options.env["KALV_NO_PROTOCOL"] = "1";
    // Naming no demo scene leaves the opening intro out; unset, it plays.
    options.env["KALV_SHOW"] = intro == Intro::Left ? std::optional<std::string>("sin-intro") : std::nullopt;
    options.env["KALV_LIST_URL"] = list_->base();
    // Applied last, so a test's own values replace the ones set above.
    for (const auto& [name, value] : extra_env_) options.env[name] = value;
    desk_ = std::make_unique<XDesk>(*display_);
    program_ = std::make_unique<RunningProgram>(program_path_, std::vector<std::string>{}, options,
                                                home_ / "output");
    // Stops on either a window or the program's end, so an early exit doesn't use up the whole
    // limit. The window is stored as part of the check, and a zero afterwards means the program
    // ended.
    if (!eventually([&] { return (window_ = desk_->window_of(program_->pid())) != 0 || program_->exit_code(); })) {
        ADD_FAILURE() << "no window appeared: " << program_->err();
        return false;
    }
    if (!window_) {
        ADD_FAILURE() << "kalv ended: " << program_->err();
        return false;
    }
    desk_->focus(window_);
    // The intro takes the press and fades out at once.
    if (intro == Intro::Skipped) desk_->keys({"space"});
    // The rows come from this reply, so a missing request is reported as such before the picture
    // is judged.
    if (!wait_requests("GET", "/v1/servers?page=1")) return false;
    // The first row's name drawn in the table (at the opening size).
    return wait_picture("the first rows", [](const Picture& p) {
        // Counts the pixels with red above 200 in a box of 58 by 14, 812 in all; more than 20 are
        // taken as drawn text.
        int bright = 0;
        for (int x = 77; x < 135; ++x)
            for (int y = 288; y < 302; ++y) bright += p.at(x, y).r > 200;
        return p.width == 1040 && bright > 20;
    });
}

WindowBox Journey::box() { return desk_->box(window_).value_or(WindowBox{}); }

Picture Journey::picture() { return desk_->grab(window_); }

fs::path Journey::pictures_folder() const {
    // Needs a running test, as gtest has no current test outside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have "/" in their names, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    return fs::temp_directory_path() / "kalv-journeys" / name;
}

bool Journey::wait_picture(const std::string& name, const std::function<bool(const Picture&)>& check,
                           std::chrono::milliseconds limit) {
    // Kept outside the check so that a timeout can save the very picture that was last refused.
    Picture last;
    if (eventually(
            [&] {
                last = picture();
                return !last.rgb.empty() && check(last);
            },
            limit))
        return true;
    std::error_code ec;
    fs::create_directories(pictures_folder(), ec);
    const fs::path path = pictures_folder() / (name + ".png");
    save_picture(last, path);
    ADD_FAILURE() << "the window never showed " << name << " (last picture: " << path.string() << ")";
    return false;
}

// Each changed picture restarts the clock, so true means that no difference was seen for `still`.
// `limit` has to be longer than `still` for this to succeed.
bool Journey::wait_still(std::chrono::milliseconds still, std::chrono::milliseconds limit) {
    Picture last = picture();
    auto since = std::chrono::steady_clock::now();
    const bool settled = eventually(
        [&] {
            Picture now = picture();
            if (now.rgb != last.rgb) {
                last = std::move(now);
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= still;
        },
        limit);
    if (!settled) ADD_FAILURE() << "the window never stood still";
    return settled;
}

void Journey::move(int x, int y) {
    // x and y count from the window's corner and the desk wants screen positions: with the window
    // at 100,50, the point 10,20 becomes 110,70. The box is read anew each time, as the window may
    // have moved.
    const WindowBox b = box();
    desk_->move(b.x + x, b.y + y);
}

void Journey::click(int x, int y, std::chrono::milliseconds hold) {
    const WindowBox b = box();
    desk_->click(b.x + x, b.y + y, hold);
}

bool Journey::resize(int width, int height) {
    desk_->resize(window_, width, height);
    // The new size may take a moment to show, so it is polled for. A timeout just returns false
    // and adds no test failure, which leaves the check to the caller.
    return eventually([&] {
        const WindowBox b = box();
        return b.width == width && b.height == height;
    });
}

}  // namespace kalv::test
