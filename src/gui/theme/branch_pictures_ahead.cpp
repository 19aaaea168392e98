// Branch pictures rendered on worker threads; see branch_pictures_ahead.hpp.
#include "gui/theme/branch_pictures_ahead.hpp"

#include <array>
#include <chrono>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>

namespace kalv {

namespace {

constexpr std::array all_pictures = {BranchPicture::Top, BranchPicture::Bottom, BranchPicture::Stripe};

struct Ahead {
    std::mutex mutex;
    bool started = false;
    std::array<std::future<std::vector<GreyImage>>, all_pictures.size()> pictures;
};

// Never destroyed: a worker may still be rendering while the process exits.
Ahead& ahead() {
    static Ahead* const slot = new Ahead();
    return *slot;
}

std::size_t slot_of(BranchPicture which) { return static_cast<std::size_t>(which); }

}  // namespace

void prepare_branch_pictures() {
    Ahead& a = ahead();
    std::lock_guard lock(a.mutex);
    if (a.started) return;
    a.started = true;
    for (BranchPicture which : all_pictures) {
        try {
            a.pictures[slot_of(which)] = std::async(std::launch::async, [which] { return coverage_levels(branch_picture(which)); });
        } catch (const std::system_error&) {
            // No thread: this one is rendered when it is taken.
        }
    }
}

std::vector<GreyImage> take_branch_levels(BranchPicture which) {
    std::future<std::vector<GreyImage>> prepared;
    {
        Ahead& a = ahead();
        std::lock_guard lock(a.mutex);
        prepared = std::move(a.pictures[slot_of(which)]);
    }
    if (prepared.valid()) return prepared.get();
    return coverage_levels(branch_picture(which));
}

std::optional<std::vector<GreyImage>> take_branch_levels_if_ready(BranchPicture which) {
    {
        Ahead& a = ahead();
        std::lock_guard lock(a.mutex);
        auto& prepared = a.pictures[slot_of(which)];
        if (prepared.valid()) {
            if (prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
            return std::exchange(prepared, {}).get();
        }
    }
    return coverage_levels(branch_picture(which));
}

}  // namespace kalv
