// Build tool: copies a file with its fourth byte (or its last, for a shorter
// file) inverted, to make a damaged carried image for the tests.
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return 1;
    if (bytes.empty()) return 1;
    std::size_t at = bytes.size() > 3 ? 3 : bytes.size() - 1;
    bytes[at] = static_cast<char>(~bytes[at]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? 0 : 1;
}
