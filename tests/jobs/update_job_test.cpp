// The update job: the check of one start against a loopback HTTPS update
// host, ending with its status on the update's own sink, and a failure of
// the check's own code still ending with one logged Failed status.
#include "jobs/update_job.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "util/channel.hpp"
#include "support/https_host.hpp"
#include "support/program_targets.hpp"
#include "support/release_signer.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Collects what the job reports. The sink holds its own copy of the sender, so it can be moved
// into the job while the receiver stays here.
struct Statuses {
    Channel<UpdateStatus> channel = make_channel<UpdateStatus>();
    UpdateSink sink() {
        return [tx = channel.sender](UpdateStatus s) { tx.send(std::move(s)); };
    }
    // Every status until one ends the check.
    std::vector<UpdateStatus> until_end() {
        std::vector<UpdateStatus> all;
        // The 60 s apply to each status, not to the whole check. If the job goes quiet, the loop
        // stops and returns what came so far, so the test fails on the contents and does not hang.
        while (auto s = channel.receiver.receive_for(60s)) {
            all.push_back(std::move(*s));
            if (ends_update(all.back())) break;
        }
        return all;
    }
};

class UpdateJob : public testing::Test {
protected:
    test::TempDir dir;
    // A stand-alone file in the temporary folder plays the running program, so nothing the job
    // does to `program` can touch the test binary.
    fs::path program = dir / "bin" / "kalv.exe";
    fs::path logs = dir / "Kalv";
    test::ReleaseSigner signer;
    void SetUp() override { test::write_file(program, "running"); }
};

TEST_F(UpdateJob, NoReleaseOnTheHostIsUpToDate) {
    test::HttpsHost host([](const test::HttpsRequest&) { return test::HttpsReply{404, "", {}, {}}; });
    Statuses statuses;
    update_job(UpdateWork{UpdateSource{host.base(), signer.public_key_hex()}, program, nullptr, logs, statuses.sink()},
               https_update_net(UpdateTrust{host.ca_file()}));
    auto all = statuses.until_end();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<update_status::UpToDate>(all.back()));
    // Shows that the host was really asked, so UpToDate comes from its 404 and not from a check
    // that was skipped.
    ASSERT_FALSE(host.requests().empty());
    // With no release to install, the program's bytes must be as SetUp wrote them.
    EXPECT_EQ(test::read_file(program), "running");
}

TEST_F(UpdateJob, AnythingThrownEndsTheCheckWithALoggedFailure) {
    // Both functions throw, but with different texts, so the message in the status also tells
    // which one ended the check: "disk on fire" means the fetch, before any download.
    UpdateNet net;
    net.fetch_file = [](const std::string&) -> Result<FetchedFile> { throw std::runtime_error("disk on fire"); };
    net.get_download = [](const std::string&) -> Result<UpdateAnswer> { throw std::runtime_error("unused"); };
    Statuses statuses;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    update_job(UpdateWork{UpdateSource{"https://127.0.0.1:1", signer.public_key_hex()}, program, cancel, logs,
                          statuses.sink()},
               net);
    auto all = statuses.until_end();
    ASSERT_EQ(all.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<update_status::Failed>(all.back()));
    // The exception's own text follows a fixed prefix, and the same words must appear in the log
    // line below.
    EXPECT_EQ(std::get<update_status::Failed>(all.back()).text, "the update stopped: disk on fire");
    const std::string log = test::read_file(logs / "actualizar.log");
    EXPECT_NE(log.find("update failed: the update stopped: disk on fire; staying on v0.2.2"), std::string::npos)
        << log;
}

}  // namespace
}  // namespace kalv
