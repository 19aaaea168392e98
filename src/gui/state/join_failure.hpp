// How a failed join is explained: for each of the six ways a join ends in
// failure, the title, message, hint, support key and buttons of the join
// card, and the reading of the list client's error text after a failed
// resolve into words for the player. Texts only: the card draws them and
// handles the buttons.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/state/page_button.hpp"
#include "util/bilingual.hpp"

namespace kalv {

namespace join_failure {

// The list's certificate is not the one the code names.
struct FingerprintMismatch {
    bool operator==(const FingerprintMismatch&) const = default;
};
// The server's certificate is not the one remembered for it.
struct FingerprintChanged {
    std::string fingerprint;  // the one the server has now
    bool operator==(const FingerprintChanged&) const = default;
};
// The list refused or could not be reached.
struct ListError {
    std::string error;  // the list client's error text
    bool operator==(const ListError&) const = default;
};
// The list no longer knows the code.
struct NotListed {
    bool operator==(const NotListed&) const = default;
};
// The game could not be started.
struct LaunchFailed {
    std::string error;  // the launch's error text
    bool operator==(const LaunchFailed&) const = default;
};
// The server runs another game version than ours.
struct VersionMismatch {
    bool operator==(const VersionMismatch&) const = default;
};

}  // namespace join_failure

// The alternatives in the order of their stored values 0 to 5.
using JoinFailure = std::variant<join_failure::FingerprintMismatch, join_failure::FingerprintChanged,
                                 join_failure::ListError, join_failure::NotListed, join_failure::LaunchFailed,
                                 join_failure::VersionMismatch>;

struct ListFailureTexts {
    Bilingual message;
    Bilingual hint;   // both halves empty: no hint
    std::string key;  // the code for support
    bool show_raw = false;  // also show the error text itself
    bool operator==(const ListFailureTexts&) const = default;
};

// The words for a list client's error text; exact, case-sensitive fragments
// decide, the first matching case wins, and every text has an answer.
ListFailureTexts list_failure_texts(std::string_view error);

// The failure part of the join card in both languages.
struct FailureTexts {
    Bilingual title;
    Bilingual message;
    Bilingual hint;                   // both halves empty: no hint line
    std::string key;                  // shown after "Code for support: "
    std::vector<PageButton> buttons;  // left to right
    std::optional<std::string> raw;   // a text of the system, shown as it is
    bool operator==(const FailureTexts&) const = default;
};

// `name` is the server's display name.
FailureTexts failure_texts(const JoinFailure& failure, std::string_view name);

// The same in the current interface language.
struct FailureBlock {
    std::string title;
    std::string message;
    std::string hint;  // empty: no hint line
    std::string key;
    struct Button {
        std::string id;
        std::string label;
        PillKind kind = PillKind::Standard;
        bool operator==(const Button&) const = default;
    };
    std::vector<Button> buttons;
    std::optional<std::string> raw;
    bool operator==(const FailureBlock&) const = default;
};
FailureBlock failure_block(const JoinFailure& failure, std::string_view name);

// "Código para soporte: " / "Code for support: ", before the key.
extern const Bilingual support_code_label;

}  // namespace kalv
