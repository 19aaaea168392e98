// Filling a value into a two-language text: only the first "{}" of each
// half takes it, and a text without one stays as it is.
#include "util/bilingual.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(FillIn, FirstPlaceOfEachHalfOnly) {
    EXPECT_EQ(fill_in(std::string("{} of {}"), "3"), "3 of {}");
    EXPECT_EQ(fill_in(std::string("No place"), "3"), "No place");
    EXPECT_EQ(fill_in(Bilingual{"Denunciar {}", "Report {}"}, "Isla"), (Bilingual{"Denunciar Isla", "Report Isla"}));
}

TEST(PickText, TheHalfOfTheLanguageAsked) {
    const Bilingual text{"Volver", "Back"};
    EXPECT_EQ(pick_text(text, true), "Volver");
    EXPECT_EQ(pick_text(text, false), "Back");
}

}  // namespace
}  // namespace kalv
