/*
 * Checks which links an opener accepts: https with a host, or the configured market scheme, and
 * none of the malformed or foreign ones listed. The first test calls the static IsAllowed with the
 * scheme as an argument; the second goes through Open on a recording opener, which uses the scheme
 * set by SetMarketScheme. That scheme is shared static state, so the second test sets it back to
 * empty at its end.
 */
#include "platform/device/link_opener.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"

namespace {

TEST(LinkOpener, OpensOnlyHttpsAndTheMarketScheme) {
    const struct {
        // A std::string, not a char pointer, so the case with an embedded NUL keeps all 16 bytes;
        // as a C string it would end after 14.
        std::string url;
        bool allowed;
    } cases[] = {
        {"https://t.me/our_taxi", true},
        {"HTTPS://instagram.com/our_taxi?x=1#y", true},
        {"market://details?id=com.example.taxi", true},
        {"http://t.me/our_taxi", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"javascript://%0aalert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://t.me/a b", false},
        {"https://t.me/a\tb", false},
        {"https://t.me/a\nhttps://evil", false},
        {std::string("https://t.me/a\0b", 16), false},
        {"https://t.me/\x7f", false},
        {"httpsx://t.me", false},
        {"markets://details?id=x", false},
        {"t.me/our_taxi", false},
        {"://t.me", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::LinkOpener::IsAllowed(c.url, "market"), c.allowed) << c.url;
    // With no market configured only https remains.
    EXPECT_FALSE(engine::LinkOpener::IsAllowed("market://details?id=x", ""));
}

TEST(LinkOpener, RefusedLinksAreLoggedAndNeverReachTheSystem) {
    engine::RecordingLinkOpener opener;
    engine::LinkOpener::SetMarketScheme("market");
    engine::LogCapture log;
    EXPECT_TRUE(opener.Open("https://t.me/our_taxi"));
    EXPECT_TRUE(opener.Open("market://details?id=x"));
    EXPECT_FALSE(opener.Open("file:///sdcard/x"));
    EXPECT_FALSE(opener.Open("https://a\x01"));
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://t.me/our_taxi", "market://details?id=x"}));
    std::size_t refused = 0;
    for (const auto& line : log.Lines())
        refused += line.text.find("[LinkOpener] refused") != std::string::npos;
    // The file link and the https link ending in control byte 1.
    EXPECT_EQ(refused, 2u);
    // A scheme that is not one cannot be configured into letting everything through.
    engine::LinkOpener::SetMarketScheme("file:/");
    EXPECT_EQ(engine::LinkOpener::MarketScheme(), "");
    EXPECT_FALSE(opener.Open("market://details?id=x"));
    engine::LinkOpener::SetMarketScheme("");
}

}  // namespace
