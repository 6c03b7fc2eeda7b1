#pragma once
// The engine log: three levels, echoed to stderr and to any attached sink.
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <sstream>  // kept: files that stream into strings have long had it from here
#include <string>
#include <string_view>
#include <type_traits>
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
        Emit(LogLevel::Info, args...);
    }
    template <typename... Args>
    static void Warning(const Args&... args) {
        Emit(LogLevel::Warning, args...);
    }
    template <typename... Args>
    static void Error(const Args&... args) {
        Emit(LogLevel::Error, args...);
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
    // The stream a line is formatted in: the thread's own, whose text keeps its capacity from line
    // to line so that logging in a frame costs no allocation, or a fresh one while that is in use
    // (a line logged from a sink or from inside an argument's operator<<).
    class LineStream {
      public:
        LineStream();
        ~LineStream();
        LineStream(const LineStream&) = delete;
        LineStream& operator=(const LineStream&) = delete;
        std::ostream& out();
        std::string_view text() const;

      private:
        struct Buffer;
        Buffer* buffer_;
        bool own_;
    };

    template <typename... Args>
    static void Emit(LogLevel level, const Args&... args) {
        if constexpr (sizeof...(Args) == 1 && (std::is_convertible_v<Args, std::string_view> && ...)) {
            Write(level, std::string_view(args...));
        } else {
            LineStream line;
            (line.out() << ... << args);
            Write(level, line.text());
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
