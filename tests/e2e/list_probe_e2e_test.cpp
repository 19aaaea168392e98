// list_probe run as a subprocess against the fake list service: the query
// it sends, the decoded answer it prints, the identity key it makes in the
// data folder, and its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/kalv_list/codes.hpp"
#include "support/fake_list.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using test::FakeList;
using test::FakeReply;

// 64 hex digits, so 32 bytes, and the salt below is 16. The resolve test uses the pair both to
// make the code and to fill the reply, so the two agree.
constexpr const char* fp = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* salt = "00112233445566778899aabbccddeeff";

// The data folder lives as long as the Probe, so several runs in one test share it, along with
// whatever an earlier run left there.
struct Probe {
    test::TempDir dir;
    test::RunResult run(const std::string& base, const std::vector<std::string>& args) {
        test::RunOptions options;
        options.env["KALV_LIST_URL"] = base;
        options.env["LOCALAPPDATA"] = (dir / "local").string();
        return test::run_program(LIST_PROBE_BINARY, args, options);
    }
};

TEST(ListProbe, PageQueryAndAnswer) {
    FakeList peer(FakeList::script({{200, R"({"page":2,"total":1,"servers":[{"name":"Mi casa","tags":["rol"]}]})"}}));
    Probe probe;
    auto r = probe.run(peer.base(), {"page", "2", "--q", "mi casa", "--lang", "es", "--sort", "name", "--people"});
    // Stops here on failure, since the output would then be an error text and parsing it as JSON
    // would throw.
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // The space in "mi casa" travels as a plus sign, and the bare --people flag becomes people=1.
    EXPECT_EQ(peer.requests().at(0).target, "/v1/servers?page=2&q=mi+casa&lang=es&sort=name&people=1");
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["page"], 2);
    EXPECT_EQ(j["servers"][0]["name"], "Mi casa");
    EXPECT_EQ(j["servers"][0]["tags"][0], "rol");
}

TEST(ListProbe, ResolveMakesTheKeyInTheDataFolder) {
    // Derived from the same fingerprint and salt the reply carries; a fixed code would not belong
    // to that certificate.
    const std::string code = *code_for_certificate(fp, salt);
    FakeList peer(FakeList::script({{200, std::string("{\"address\":\"[::1]:30111\",\"fingerprint\":\"") + fp +
                                              "\",\"salt\":\"" + salt + "\",\"ticket\":\"x\"}"}}));
    Probe probe;
    auto r = probe.run(peer.base(), {"resolve", code});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["code"], code);
    EXPECT_EQ(j["address"], "[::1]:30111");
    EXPECT_EQ(j["fingerprint"], fp);
    // Nothing in the test creates this file, so its presence shows that the run made it, under the
    // LOCALAPPDATA it was given.
    EXPECT_TRUE(std::filesystem::exists(probe.dir / "local" / "mirn" / "mods-data" / "kalv" / "identity.key"));
    EXPECT_TRUE(test::inspect_signed(peer.requests().at(0)).signature);
}

TEST(ListProbe, ErrorsExitOneWithTheText) {
    FakeList peer(FakeList::script({{429, "{\"error\":\"too many\"}"}}));
    Probe probe;
    auto r = probe.run(peer.base(), {"report", "kalv-1234-abcd-efgh-jkmn-pqrs", "scam", "x"});
    EXPECT_EQ(r.exit_code, 1);
    // Errors are expected on standard output. A report puts the status in front of the service's
    // text, while the languages command below prints that text alone.
    EXPECT_EQ(r.out, "refused: the list said 429: too many\n");
    r = probe.run(peer.base(), {"languages"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "too many\n");
    // "xyz" is refused for its form: the message names the input and not the scripted "too many".
    r = probe.run(peer.base(), {"lookup", "xyz"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "refused: `xyz` is no server code\n");
}

}  // namespace
}  // namespace kalv
