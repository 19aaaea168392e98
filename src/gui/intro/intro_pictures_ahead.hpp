// The intro's pictures rendered ahead on a worker thread while the intro
// plays, so the window thread only uploads the picture it wants instead of
// rendering it in the middle of a frame. The worker renders the animation
// frames in playing order and then the final picture, keeping a few ready
// and no more; pictures the intro has passed are dropped, and one that is
// not ready yet is rendered on the spot by the caller and the worker skips
// past it. Uploading is intro_view.cpp's.
#pragma once

#include <memory>

#include "gui/intro/intro_pictures.hpp"

namespace kalv {

class IntroPicturesAhead {
public:
    // Starts the worker at the frame after `first` (which the caller has
    // rendered itself). Without a thread nothing is made ahead and take()
    // renders every picture on the spot.
    explicit IntroPicturesAhead(const IntroPicture& first);
    // Stops the worker; a picture it is rendering is dropped when done.
    ~IntroPicturesAhead();
    IntroPicturesAhead(const IntroPicturesAhead&) = delete;
    IntroPicturesAhead& operator=(const IntroPicturesAhead&) = delete;

    // The picture, made ahead or rendered now.
    RgbaImage take(const IntroPicture& wanted);

    struct Shared;  // between the caller and the worker

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace kalv
