#pragma once
// The engine log: three levels, echoed to stderr and to any attached sink.
#include <cstdint>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Each argument is streamed in turn, so callers can write Log::Info("[X] got ", n, " items").
    template <typename... Args>
    static void Info(const Args&... args) {
        Write(LogLevel::Info, Concat(args...));
    }
    template <typename... Args>
    static void Warning(const Args&... args) {
        Write(LogLevel::Warning, Concat(args...));
    }
    template <typename... Args>
    static void Error(const Args&... args) {
        Write(LogLevel::Error, Concat(args...));
    }

    static void Write(LogLevel level, std::string_view text);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lines written since start (or the last ResetCounts), per level; the run report shows them.
    static std::uint64_t Count(LogLevel level);
    static void ResetCounts();

    // Tests and benchmarks turn the stderr echo off; TAXI_LOG_QUIET=1 does the same from outside.
    static void SetEchoToStderr(bool echo);
    static bool EchoToStderr();

  private:
    template <typename... Args>
    static std::string Concat(const Args&... args) {
        if constexpr (sizeof...(Args) == 1 && (std::is_convertible_v<Args, std::string_view> && ...)) {
            return std::string(std::string_view(args...));
        } else {
            std::ostringstream out;
            (out << ... << args);
            return out.str();
        }
    }
};

// Collects log lines while it lives; tests use it to check the exact texts the game writes.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view text) const;               // any line equal to text
    bool ContainsSubstring(std::string_view fragment) const;  // any line containing fragment
    std::size_t Count(LogLevel level) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int sinkId_ = -1;
};

}  // namespace engine
