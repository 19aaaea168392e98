// The report being written about a listed server, as the window keeps it
// while the form is open. A record only; the form draws and sends itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kalv {

struct ReportForm {
    std::optional<std::size_t> reason;  // chosen row of the reason table, 0..4
    std::string code;                   // long code of the reported server
    std::string name;                   // server name shown in the texts
    std::string text;                   // what the player typed
    std::optional<std::string> error;   // message under the text box
    bool sending = false;               // a report worker is running
    bool sent = false;                  // the list accepted the report
    bool already_reported = false;      // the code was reported before the form opened
    bool lookalike = false;             // the name looks like another server's
    bool operator==(const ReportForm&) const = default;
};

}  // namespace kalv
