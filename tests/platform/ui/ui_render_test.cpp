// The canvas's draw list, checked through the CPU rasteriser: what a player would see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/image.h"
#include "platform/text/utf8.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_demo_panel.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rasterizer.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

Image Draw(Canvas& canvas, glm::ivec2 size) {
    UiDrawList list;
    canvas.BuildOverlay(list, size);
    Image img(size.x, size.y, {0, 0, 0, 255});
    RasterizeDrawList(list, img);
    return img;
}

// Screen pixel (y up) of a rasterised screen.
glm::u8vec4 Px(const Image& img, int x, int y) {
    return img.At(x, img.height - 1 - y);
}

}  // namespace

class UiRenderTest : public testsupport::UiTest {};

TEST_F(UiRenderTest, DemoPanelShowsJoinedPersianTitle) {
    Screen::SetSize({1280, 720});
    UiDemoPanel demo = BuildUiDemoPanel();
    Frames(1);
    Image img = Draw(*demo.canvas->GetComponent<Canvas>(), {1280, 720});
    const char* dir = std::getenv("TAXI_UI_SHOT_DIR");
    testsupport::TempDir scratch("taxi-ui-shot");
    const std::string path = (dir ? std::filesystem::path(dir) : scratch.path()) / "ui_demo_panel.png";
    std::string error;
    ASSERT_TRUE(SavePng(img, path, &error)) << error;

    // The cream panel fills the middle; outside stays black.
    EXPECT_EQ(Px(img, 640 - 310, 360), glm::u8vec4(0xF3, 0xE6, 0xC8, 255));
    EXPECT_EQ(Px(img, 10, 10), glm::u8vec4(0, 0, 0, 255));
    // The title's letters are drawn: dark pixels in its band, none of the missing-glyph kind is needed.
    int dark = 0;
    for (int y = 360 + 180 - 150; y < 360 + 180 - 40; ++y)
        for (int x = 340; x < 940; ++x)
            if (Px(img, x, y).r < 0x90) dark++;
    EXPECT_GT(dark, 1500);
    for (char32_t c : DecodeUtf8(kDemoPersianTitle)) {
        if (c == ' ') continue;
        EXPECT_EQ(UiFont::Default().FaceFor(c), UiFont::Face::Arabic) << std::hex << unsigned(c);
    }
}
