#pragma once
// Opens a web link in the system browser or the app market. Only https links and the one market
// scheme the game is configured with leave the game; anything else (http, file, javascript, intent,
// links with spaces or control characters) is refused and logged, because links can come from
// outside (billboards, promoted games, the free page).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LinkOpener {
  public:
    virtual ~LinkOpener() = default;

    // True when the link passed the check and the system took it.
    bool Open(std::string_view url);

    // The app market's scheme without "://" (empty: none allowed). Letters, digits, '+', '-', '.'.
    static void SetMarketScheme(std::string_view scheme);
    static const std::string& MarketScheme();
    static bool IsAllowed(std::string_view url, std::string_view marketScheme);

    // The opener game code uses; a recording one (nothing leaves the process) until the app sets
    // the real one.
    static LinkOpener& Current();
    static void SetCurrent(LinkOpener* opener);  // nullptr goes back to the recording one

  protected:
    virtual bool Launch(const std::string& url) = 0;
};

// Keeps the links it was asked to open: for tests and headless runs.
class RecordingLinkOpener final : public LinkOpener {
  public:
    std::vector<std::string> opened;

  protected:
    bool Launch(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

// The system browser through SDL.
class SdlLinkOpener final : public LinkOpener {
  protected:
    bool Launch(const std::string& url) override;
};

}  // namespace engine
