#pragma once
// CPU-side RGBA8 pictures and their PNG/JPEG codecs. Decoding treats every byte as untrusted: a
// truncated, corrupt or oversized file gives an error text and an empty image, never a crash.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    // Rows top to bottom, 4 bytes per pixel (R, G, B, A).
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});

    bool Empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 At(int x, int y) const;  // (0,0) is the top-left pixel; outside gives zeros
    void Set(int x, int y, glm::u8vec4 c);
    // Rows bottom to top, as GL reads them back, flipped into our top-down order.
    void FlipVertically();
};

// The largest picture we accept from anywhere (a phone's texture limit is about this).
inline constexpr int kMaxImageSide = 8192;

// Sniffs PNG or JPEG from the first bytes.
bool DecodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string* error = nullptr);
bool DecodePng(std::span<const std::uint8_t> bytes, Image& out, std::string* error = nullptr);
bool DecodeJpeg(std::span<const std::uint8_t> bytes, Image& out, std::string* error = nullptr);
bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error = nullptr);

bool LoadImageFile(const std::string& path, Image& out, std::string* error = nullptr);
// Writes to a temporary file beside the target and renames it, so a failed write leaves no torn PNG.
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

}  // namespace engine

namespace engine {
// A picture under the assets folder, by the same checked relative path as every other asset.
bool LoadImageAsset(std::string_view relPath, Image& out);
}  // namespace engine
