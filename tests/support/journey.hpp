// Test helper for the window journeys: the real `kalv` window (started with
// no argument) on a virtual display of its own, with its own local and
// roaming folders, a chosen runner (so it opens on the server list) and a
// loopback list service that answers from what the test sets and logs
// every request. The test acts through real X input and waits, with a
// deadline, on effects: a request the list logged, a file written, or what
// the window shows. It asserts nothing itself; a failed wait leaves the
// last picture beside the test's folder for a person to look at.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_list.hpp"
#include "support/picture.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"
#include "support/x_desk.hpp"
#include "support/xvfb.hpp"

namespace kalv::test {

// One server of the fake list, as a row of its pages.
struct ListedServer {
    std::string code;  // long code
    std::string name;
    std::string language = "es";
    std::uint32_t players = 0;
    std::uint32_t max_players = 32;
    std::vector<std::string> tags{"rol"};
};

// `count` servers with valid long codes, named "{prefix} {i}" (i from 1),
// with fewer players down the list.
std::vector<ListedServer> listed_servers(int count, const std::string& prefix = "Servidor");

// What the fake list answers; the test may change it at any time.
struct ListAnswers {
    std::vector<ListedServer> servers;
    std::uint32_t per = 50;                // rows per page
    std::optional<std::uint32_t> total;    // announced total; none: the number of servers
    std::vector<std::pair<std::string, std::uint32_t>> languages{{"es", 1}};
    FakeReply resolve{503, R"({"error":"busy"})"};
    FakeReply report{200, "{}"};
    bool hold_resolve = false;             // set: a resolve waits for release_resolve()
    std::optional<FakeReply> pages;        // set: every page request gets this
};

class Journey {
public:
    // The window of `program` (the built kalv) in `language` ("es" or
    // "en"); `extra_env` adds variables.
    Journey(std::filesystem::path program, std::string language, std::map<std::string, std::string> extra_env = {});
    ~Journey();

    // How the window's opening intro is met: left out (as the other
    // journeys do), played to its end, or skipped by a key pressed as soon
    // as the window is on the screen.
    enum class Intro { Left, Played, Skipped };

    // Starts the window and waits until it is on the screen and the list
    // asked for its first page and drew its first rows; false (with a
    // failure added) otherwise.
    bool open(Intro intro = Intro::Left);

    ListAnswers& answers() { return answers_; }  // guarded by lock()
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // Lets a held resolve (and any later one) be answered.
    void release_resolve();

    // Requests the list has served, in order.
    std::vector<FakeRequest> requests() const { return list_->requests(); }
    // Requests of `method` whose target starts with `target_start` ("/v1/servers?")
    // and holds `part` ("&sort=name") somewhere.
    std::vector<FakeRequest> requests_to(std::string_view method, std::string_view target_start,
                                         std::string_view part = {}) const;
    // Waits until at least `count` such requests were logged.
    bool wait_requests(std::string_view method, std::string_view target_start, std::string_view part = {},
                       std::size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(20));

    // The window's picture now.
    Picture picture();
    // Waits until the picture passes `check`; the last picture is saved as
    // `name`.png next to the test's folders when it never does.
    bool wait_picture(const std::string& name, const std::function<bool(const Picture&)>& check,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until the window's picture has stayed the same for `still`
    // (after input, once it has drawn everything the input caused).
    bool wait_still(std::chrono::milliseconds still = std::chrono::milliseconds(300),
                    std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until `check` holds.
    static bool eventually(const std::function<bool()>& check,
                           std::chrono::milliseconds limit = std::chrono::seconds(20));

    // Real input in window coordinates.
    void move(int x, int y);
    void click(int x, int y, std::chrono::milliseconds hold = std::chrono::milliseconds(0));
    void keys(const std::vector<std::string>& names) { desk_->keys(names); }
    void type(const std::string& text) { desk_->type(text); }
    void wheel(int steps) { desk_->wheel(steps); }
    // Resizes the window and waits until it has that size.
    bool resize(int width, int height);
    WindowBox box();

    const std::filesystem::path& local() const { return local_; }
    // The folder of the identity key, the name and the set-aside records.
    std::filesystem::path data_folder() const { return local_ / "mirn" / "mods-data" / "kalv"; }
    std::string program_err() const { return program_ ? program_->err() : std::string(); }
    // Where a failed wait leaves its picture.
    std::filesystem::path pictures_folder() const;

private:
    FakeReply answer(const FakeRequest& request);

    std::filesystem::path program_path_;
    std::string language_;
    std::map<std::string, std::string> extra_env_;
    std::optional<VirtualDisplay> display_;
    TempDir home_;
    std::filesystem::path local_ = home_ / "local";
    mutable std::mutex mutex_;
    std::condition_variable released_;
    ListAnswers answers_;
    std::unique_ptr<FakeList> list_;
    std::unique_ptr<XDesk> desk_;
    std::unique_ptr<RunningProgram> program_;
    unsigned long window_ = 0;
};

}  // namespace kalv::test
