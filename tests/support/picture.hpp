// What the picture checks of the window share: the frame a window program
// wrote as a PNG, read back as RGB (and written back for a person to look
// at); colours compared with a tolerance and
// shown in failure messages; a premultiplied colour over an opaque one; and
// the environment that puts a window program on the virtual display with
// software GL. It checks nothing against a stored picture and starts no
// program itself.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/theme/colour.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace kalv::test {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // empty when nothing could be read
    Colour at(int x, int y) const;
    // Pixels within `tolerance` of the colour in the box [x0, x1) × [y0, y1).
    int count(Colour c, int x0, int y0, int x1, int y1, int tolerance) const;
};

// The PNG at `path` as RGB; an empty picture when it is missing or can't
// be decoded.
Picture read_picture(const std::filesystem::path& path);

// Writes the picture as a PNG (a failing check leaves it for a person to
// look at); false when it cannot.
bool save_picture(const Picture& picture, const std::filesystem::path& path);

// The largest difference of the two colours' red, green and blue.
int distance(Colour a, Colour b);
// "(r, g, b)".
std::string show(Colour c);
// A premultiplied colour painted over an opaque one.
Colour over(Colour top, Colour ground);

// Puts the program on `display` with software GL, the English texts and
// `runtime_dir` as its runtime folder, off any Wayland session, and keeps
// the address sanitizer from reporting what the system's GL and X libraries
// hold until exit (they are not the program's leaks).
void use_virtual_display(RunOptions& options, const VirtualDisplay& display,
                         const std::filesystem::path& runtime_dir);

}  // namespace kalv::test

#define EXPECT_NEAR_COLOUR(got, want, tolerance)                                    \
    EXPECT_LE(::kalv::test::distance((got), (want)), (tolerance))                    \
        << "got " << ::kalv::test::show(got) << ", want " << ::kalv::test::show(want)
