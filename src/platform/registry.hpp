// Text values of the current user's registry (HKCU), read through a
// replaceable reader so runner details can be tested with answers of their
// own.
//
// Where the answers come from:
// - When KALV_FAKE_REGISTRY is set, its value is the path of a JSON file
//   that decides every read: an object whose members are whole key texts
//   ("HKCU\Software\PELTA"), each an object from value name to text. The
//   text is returned as stored; anything else, or a file that does not read,
//   gives none.
// - Otherwise the per-user store stands in for the hive: a file of the same
//   shape (registry_store_path). Only keys under "HKCU\" are there, and it
//   answers as the hive does for a plain text value: a value whose UTF-16
//   form with its terminating NUL exceeds 65,536 bytes gives none, and the
//   text ends at its first NUL.
// Names are compared byte for byte (the program always writes them the same
// way). Reading never fails: every problem reads as "no value". The writer
// is the one thing that changes a store; it is not safe against another
// process writing the same store at the same moment (the last one wins).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kalv::platform {

// Takes a key text ("HKCU\Software\PELTA") and a value name ("InstallDir";
// the empty name is the key's default value); gives the text or none.
using RegistryReader =
    std::function<std::optional<std::string>(std::string_view key, std::string_view value_name)>;

// The root every key of the per-user store starts with.
inline constexpr std::string_view registry_user_root = "HKCU\\";

// Largest text value the reader accepts, counted as the hive counts it: the
// UTF-16 units and the terminating NUL, two bytes each.
inline constexpr std::uint64_t registry_value_cap = 65536;

// The default reader: the fake registry file or the per-user store (above).
std::optional<std::string> read_registry_text(std::string_view key, std::string_view value_name);

// Sets one text value. Goes to the fake registry file when KALV_FAKE_REGISTRY
// is set (so tests never touch the user's own store), otherwise to the
// per-user store, creating its folder and the file as needed. The key must
// start with "HKCU\" and the text must be UTF-8. A store that exists but
// does not read as such a JSON object is left as it is and the write fails.
Result<void> write_registry_text(std::string_view key, std::string_view value_name, std::string_view text);

// The per-user store: "kalv/registry.json" under $XDG_CONFIG_HOME, or under
// $HOME/.config when that is unset or relative; none when neither gives an
// absolute folder.
std::optional<std::filesystem::path> registry_store_path();

}  // namespace kalv::platform
