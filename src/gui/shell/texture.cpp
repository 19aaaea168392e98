// Uploading, replacing and freeing OpenGL textures; see texture.hpp.
#include "gui/shell/texture.hpp"

#include <GLFW/glfw3.h>

namespace kalv {

namespace {

// glGenerateMipmap is OpenGL 3.0; the system's GL header declares only
// the old functions, so it is looked up once through GLFW.
// Without it the texture keeps plain linear filtering: a mipmap filter
// with no mipmaps would leave the texture incomplete and draw nothing.
using Generate = void (*)(GLenum);
// The first call needs a current context for the lookup, and its result, null included, is kept
// for the rest of the run.
Generate mipmap_generator() {
    static const auto generate = reinterpret_cast<Generate>(glfwGetProcAddress("glGenerateMipmap"));
    return generate;
}

// Works on whichever texture is bound, so each caller binds its own first. `mipmaps` is narrowed
// to whether the generator was found, which keeps the minifying filter and the levels that really
// exist in agreement.
void fill(int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    const Generate generate = mipmaps ? mipmap_generator() : nullptr;
    mipmaps = generate != nullptr;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Defines the level 0 image afresh instead of writing into the old one, so a replacement may
    // differ in size from the picture before it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (generate) generate(GL_TEXTURE_2D);
}

}  // namespace

// The caller owns the returned name and gives it back through free_texture; the texture is still
// bound on return.
unsigned upload_texture(int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    fill(width, height, rgba, mipmaps);
    return texture;
}

unsigned upload_coverage_texture(const std::vector<GreyImage>& levels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels.size() > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling stops at the last level supplied, so the chain need not go down to 1x1: three
    // levels give a maximum of 2. The empty case is tested first because size() - 1 would wrap
    // around.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.empty() ? 0 : levels.size() - 1));
    // Rows are packed without padding. At two bytes a pixel a row 5 wide is 10 bytes, which
    // OpenGL's default alignment of 4 would step over as 12, skewing the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    std::vector<std::uint8_t> pairs;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const GreyImage& image = levels[level];
        // One buffer serves each level in turn. A grey of 128 becomes the pair (255, 128): full
        // luminance, with the coverage as alpha.
        pairs.resize(image.pixels.size() * 2);
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            pairs[2 * i] = 255;
            pairs[2 * i + 1] = image.pixels[i];
        }
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_LUMINANCE8_ALPHA8, image.width, image.height, 0,
                     GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pairs.data());
    }
    return texture;
}

// Keeps the texture's name, so ids already handed to the toolkit stay valid.
void replace_texture(unsigned texture, int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    glBindTexture(GL_TEXTURE_2D, texture);
    fill(width, height, rgba, mipmaps);
}

void free_texture(unsigned texture) {
    GLuint t = texture;
    if (t) glDeleteTextures(1, &t);
}

}  // namespace kalv
