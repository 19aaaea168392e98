// The intro's pictures made ahead on a worker: whatever the order asked for
// (in playing order, with jumps forwards as a slow frame makes, the same
// one twice, the final picture), each taken picture is exactly the one
// rendered on the spot; and a stop while the worker renders is safe.
#include "gui/intro/intro_pictures_ahead.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

std::string name(const IntroPicture& p) { return p.final ? "final" : "frame " + std::to_string(p.index); }

TEST(IntroPicturesAhead, EveryTakenPictureIsTheOneRenderedOnTheSpot) {
    struct Case {
        const char* what;
        IntroPicture first;
        std::vector<IntroPicture> taken;
    };
    const Case cases[] = {
        {"in order", {false, 0}, {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 5}, {false, 6}}},
        {"jumps forward", {false, 0}, {{false, 1}, {false, 9}, {false, 10}, {false, 60}, {false, 101}, {false, 102}}},
        {"the same twice, then the end", {false, 100}, {{false, 101}, {false, 101}, {false, 102}, {true, 0}}},
        {"from the final picture", {true, 0}, {{true, 0}}},
    };
    for (const Case& c : cases) {
        IntroPicturesAhead ahead(c.first);
        for (const IntroPicture& p : c.taken) {
            SCOPED_TRACE(std::string(c.what) + ": " + name(p));
            const RgbaImage got = ahead.take(p);
            const RgbaImage want = intro_picture(p);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_TRUE(got.pixels == want.pixels);
        }
    }
}

TEST(IntroPicturesAhead, StoppingWhileTheWorkerRendersIsSafe) {
    // Made and dropped at once, again and again: the workers outlive their
    // owners and end on their own.
    for (int i = 0; i < 20; ++i) {
        IntroPicturesAhead ahead({false, i});
        if (i % 2) {
            EXPECT_EQ(ahead.take({false, i + 1}).width, intro::frame_side);
        }
    }
}

}  // namespace
}  // namespace kalv
