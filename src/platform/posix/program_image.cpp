// The program image of a POSIX build: an ELF file of this machine, fetched
// as "kalv-linux-<machine>" and listed under the manifest member of the same
// name, with its run bits set before it replaces the running program; the
// whole release for a download by hand is "Kalv-Linux-<machine>.tar.gz".
#include "platform/program_image.hpp"

#include <elf.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace kalv::platform {

namespace {

#if defined(__x86_64__)
constexpr std::string_view machine_name = "x86_64";
constexpr unsigned elf_machine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::string_view machine_name = "aarch64";
constexpr unsigned elf_machine = EM_AARCH64;
#elif defined(__i386__)
constexpr std::string_view machine_name = "i686";
constexpr unsigned elf_machine = EM_386;
#else
#error "no self-update asset is named for this machine"
#endif

constexpr unsigned char elf_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char elf_data =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// The "linux-<machine>" member and the "kalv-linux-<machine>" file.
constexpr auto member_text = [] {
    std::array<char, 6 + machine_name.size()> out{};
    std::string_view prefix = "linux-";
    for (std::size_t i = 0; i < prefix.size(); ++i) out[i] = prefix[i];
    for (std::size_t i = 0; i < machine_name.size(); ++i) out[prefix.size() + i] = machine_name[i];
    return out;
}();
constexpr auto file_text = [] {
    std::array<char, 5 + member_text.size()> out{};
    std::string_view prefix = "kalv-";
    for (std::size_t i = 0; i < prefix.size(); ++i) out[i] = prefix[i];
    for (std::size_t i = 0; i < member_text.size(); ++i) out[prefix.size() + i] = member_text[i];
    return out;
}();
// The "Kalv-Linux-<machine>.tar.gz" archive of the whole release.
constexpr auto archive_text = [] {
    std::string_view prefix = "Kalv-Linux-", suffix = ".tar.gz";
    std::array<char, 11 + machine_name.size() + 7> out{};
    std::size_t at = 0;
    for (char c : prefix) out[at++] = c;
    for (char c : machine_name) out[at++] = c;
    for (char c : suffix) out[at++] = c;
    return out;
}();

unsigned read_half(const unsigned char* p) {
    return elf_data == ELFDATA2LSB ? static_cast<unsigned>(p[0] | (p[1] << 8))
                                   : static_cast<unsigned>((p[0] << 8) | p[1]);
}

}  // namespace

ProgramAsset program_asset() {
    return ProgramAsset{std::string_view(member_text.data(), member_text.size()),
                        std::string_view(file_text.data(), file_text.size()), "Linux",
                        std::string_view(archive_text.data(), archive_text.size())};
}

bool runs_here(std::string_view head) {
    // e_ident (16 bytes), then e_type and e_machine: the same offsets in
    // both classes.
    if (head.size() < 20) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    if (std::memcmp(p, ELFMAG, SELFMAG) != 0) return false;
    if (p[EI_CLASS] != elf_class || p[EI_DATA] != elf_data || p[EI_VERSION] != EV_CURRENT) return false;
    const unsigned type = read_half(p + 16);
    if (type != ET_EXEC && type != ET_DYN) return false;
    return read_half(p + 18) == elf_machine;
}

IoResult<void> make_runnable(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    // Run permission for whoever may read it.
    mode_t mode = st.st_mode & 07777;
    if (mode & S_IRUSR) mode |= S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    if (::chmod(file.c_str(), mode) != 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    return {};
}

}  // namespace kalv::platform
