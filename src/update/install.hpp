// Installing an accepted release beside the running program: the write
// probe, the streamed download checked against the signed manifest's size
// and SHA-256 (and for a program this system runs) before it may
// take the program's name, the swap of the program file with its way back,
// and `update_check`, the whole check of one start. Nothing here starts the
// new program: that is relaunch_app's, after Installed.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files.hpp"
#include "update/update_check.hpp"

namespace kalv {

// The body buffer: each read asks for at most this many bytes.
inline constexpr std::size_t download_buffer_size = 262144;

// "{program path}.{suffix}": the download file ("download") and the old
// file ("old") beside the program.
std::filesystem::path sibling_path(const std::filesystem::path& program, std::string_view suffix);

// CannotWrite when the system refused access, else Failed; "{message}: {error}".
UpdateFailure io_failure(std::string_view message, const std::error_code& error);

// Success, or how the installation ended instead.
using InstallResult = std::expected<void, UpdateFailure>;

// Reads at most n bytes of the answer body; 0 at its end.
using BodyReader = std::function<Result<std::size_t>(char* buffer, std::size_t n)>;

// Streams the body into the download file (created anew), reading at most
// manifest.size + 1 bytes, digesting as it goes, sending Progress about
// every hundredth of the size and at the end. Success only for a body of
// exactly the manifest's size and digest that the target can run ("MZ" for
// a Windows program), flushed to the disk and made runnable; on any other
// outcome (a cancel included) the download file is deleted.
InstallResult download_update(const BodyReader& body, const Manifest& manifest,
                              const std::filesystem::path& download_path, const std::atomic<bool>& cancel,
                              std::uint64_t& progress_mark, const UpdateSink& sink,
                              const ProgramTarget& target = platform_program_target());

// The file operations the swap uses; the program's are the platform's
// (a rename never replaces). Tests may hand failing ones.
struct SwapFiles {
    std::function<platform::IoResult<void>(const std::filesystem::path&)> remove;  // not there: success
    std::function<platform::IoResult<void>(const std::filesystem::path&, const std::filesystem::path&)> rename;
    std::function<bool(const std::filesystem::path&)> exists;
};
SwapFiles platform_swap_files();

// Moves the running program to the old file and the download to the
// program's name; when that last move fails the previous program is put
// back and the download deleted.
InstallResult swap_in_update(const std::filesystem::path& program_path,
                                           const std::filesystem::path& download_path,
                                           const SwapFiles& files = platform_swap_files());

// The whole check of one start: accept_release, then the probe, download
// and swap. Its outcome is the last status sent: UpToDate, Failed,
// CannotWrite, Cancelled or Installed.
void update_check(const UpdateSource& source, const std::filesystem::path& app_path, std::uint64_t now,
                  const std::atomic<bool>& cancel, const std::filesystem::path& log_folder, const UpdateSink& sink);
void update_check(const UpdateSource& source, const std::filesystem::path& app_path, std::uint64_t now,
                  const std::atomic<bool>& cancel, const std::filesystem::path& log_folder, const UpdateSink& sink,
                  const UpdateNet& net, const ProgramTarget& target = platform_program_target());

}  // namespace kalv
