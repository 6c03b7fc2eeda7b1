/*
 * Sends small generated pictures through the image codecs and checks the pixels, sizes and errors
 * that come back. PNG is encoded and decoded by the engine itself, so it must match exactly; JPEG
 * input is made here with libjpeg and allowed a small loss. Damaged versions of both must fail
 * with a reason and leave the image empty, and saving to disk must leave no temporary file.
 */
#include "platform/render/image.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

using engine::Image;

namespace {

// Red follows x, green follows y and alpha is not constant, so swapped rows, mixed channels or a
// dropped alpha all show. Values wrap past 255: at x = 17, red is 272 - 256 = 16.
Image Checker(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Set(x, y,
                    {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                     static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0), static_cast<std::uint8_t>(255 - x)});
    return img;
}

std::vector<std::uint8_t> EncodeJpegForTest(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and may replace it as it grows, so mem and size are final only
    // after jpeg_finish_compress. The caller copies the bytes out and frees it.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

}  // namespace

TEST(Image, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    const Image src = Checker(13, 7);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(engine::EncodePng(src, bytes));
    Image back;
    std::string why;
    ASSERT_TRUE(engine::DecodeImage(bytes, back, &why)) << why;
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 7);
    EXPECT_EQ(back.pixels, src.pixels);
}

TEST(Image, JpegDecodesToOpaqueRgba) {
    const auto bytes = EncodeJpegForTest(16, 8, 200, 40, 20);
    Image img;
    std::string why;
    ASSERT_TRUE(engine::DecodeImage(bytes, img, &why)) << why;
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 8);
    const glm::u8vec4 c = img.At(5, 5);
    // JPEG is lossy even for one flat colour, hence the margin.
    EXPECT_NEAR(c.r, 200, 4);
    EXPECT_NEAR(c.g, 40, 4);
    EXPECT_NEAR(c.b, 20, 4);
    EXPECT_EQ(c.a, 255);
}

TEST(Image, BrokenBytesGiveAnErrorAndAnEmptyImage) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::EncodePng(Checker(32, 32), png));
    const auto jpeg = EncodeJpegForTest(32, 32, 1, 2, 3);

    std::vector<std::uint8_t> corruptPng = png;
    // The PNG signature and header chunk take 8 + 25 = 33 bytes, so damage from byte 40 on leaves
    // the header readable.
    for (std::size_t i = 40; i < corruptPng.size(); i += 7) corruptPng[i] ^= 0x5A;
    // Width sits at byte 16, after the signature (8), chunk length (4) and type (4), high byte
    // first: 0x000186A0 is 100000.
    std::vector<std::uint8_t> hugePng = png;
    // IHDR width field claims 100000 pixels.
    hugePng[16] = 0x00, hugePng[17] = 0x01, hugePng[18] = 0x86, hugePng[19] = 0xA0;

    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png header only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"corrupt png", corruptPng},
        {"oversized png", hugePng},
        {"truncated jpeg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const auto& [label, bytes] : cases) {
        // Starts non-empty, so Empty() afterwards proves that the failed decode cleared it.
        Image img(4, 4);
        std::string why;
        EXPECT_FALSE(engine::DecodeImage(bytes, img, &why)) << label;
        EXPECT_TRUE(img.Empty()) << label;
        EXPECT_FALSE(why.empty()) << label;
    }
}

TEST(Image, SavePngReplacesTheFileWhole) {
    const testsupport::TempDir scratch("taxi-image");
    const auto& dir = scratch.path();
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(engine::SavePng(Checker(8, 8), path));
    Image back;
    ASSERT_TRUE(engine::LoadImageFile(path, back));
    EXPECT_EQ(back.pixels, Checker(8, 8).pixels);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::string why;
    EXPECT_FALSE(engine::SavePng(Checker(8, 8), (dir / "no-such-dir" / "x.png").string(), &why));
    EXPECT_FALSE(why.empty());
}
