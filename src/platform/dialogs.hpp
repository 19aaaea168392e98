// The system's folder and file pickers. On Linux these are zenity's file
// selection (of a folder, or of a file with one filter),
// started with an argument vector (never through a shell) and read from its
// standard output. The call blocks until the player closes the dialog.
//
// It reports nothing: no dialog program, a cancelled dialog, a failed start
// or an empty answer all give none. Whether the folder is of any use is the
// caller's question.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::platform {

// The program shown as the folder picker: a name looked up in PATH, or a
// path. It is given the arguments "--file-selection", "--directory" and
// "--title=<title>", and answers with the chosen folder on its first line of
// standard output and exit status 0.
inline constexpr std::string_view default_folder_dialog = "zenity";

std::optional<std::filesystem::path> pick_folder_dialog(std::string_view title,
                                                        std::string_view dialog_program = default_folder_dialog);

// An existing file to open, shown with one filter (its description and its
// patterns, such as "*.exe"): the arguments "--file-selection",
// "--title=<title>" and "--file-filter=<description> | <patterns>" (the
// patterns separated by blanks).
std::optional<std::filesystem::path> pick_file_dialog(std::string_view title, std::string_view filter_name,
                                                      const std::vector<std::string>& patterns,
                                                      std::string_view dialog_program = default_folder_dialog);

}  // namespace kalv::platform
