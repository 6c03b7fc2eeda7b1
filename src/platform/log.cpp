/*
 * Sends log lines to stderr, while echo is on, and to the registered sinks, counting them per
 * level. A line built from several arguments is formatted in a LineStream, whose text goes to
 * Write; Write counts it, echoes it and calls the sinks on the calling thread. The counters and
 * the echo flag are atomic, and the mutex guards the sink map and the next id. LogCapture is
 * itself a sink, storing copies of lines under its own mutex.
 */
#include "platform/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <streambuf>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    // Ordered by id, and ids rise, so sinks run in the order they were added.
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    std::atomic<std::uint64_t> counts[3] = {0, 0, 0};
    std::atomic<bool> echo{true};

    LogState() {
        const char* quiet = std::getenv("TAXI_LOG_QUIET");
        if (quiet && quiet[0] == '1') echo = false;
    }
};

LogState& State() {
    // Built on first use, so a static initialiser elsewhere can already log.
    static LogState state;
    return state;
}

// Appends everything written to it to a string that only ever grows.
class StringSink : public std::streambuf {
  public:
    std::string text;

  protected:
    int_type overflow(int_type c) override {
        // No put area is ever set, so single characters arrive here one by one; not_eof reports
        // success.
        if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

}  // namespace

struct Log::LineStream::Buffer {
    // Declared before out, which takes its address and must be destroyed first.
    StringSink sink;
    std::ostream out{&sink};
    bool inUse = false;

    // A fresh line, formatted as a new std::ostringstream would format it.
    void Start() {
        sink.text.clear();
        // An error state or a manipulator such as std::hex left by the last line would otherwise
        // carry over.
        out.clear();
        out.flags(std::ios_base::skipws | std::ios_base::dec);
        out.precision(6);
        out.width(0);
        out.fill(' ');
        inUse = true;
    }
};

Log::LineStream::LineStream() {
    thread_local Buffer shared;
    // Emit keeps its LineStream alive through Write, so a sink that logs finds the shared buffer
    // in use and gets a heap one, leaving the outer text intact.
    own_ = shared.inUse;
    buffer_ = own_ ? new Buffer : &shared;
    buffer_->Start();
}

Log::LineStream::~LineStream() {
    if (own_)
        delete buffer_;
    else
        buffer_->inUse = false;
}

std::ostream& Log::LineStream::out() {
    return buffer_->out;
}

// The view points into the buffer and is good only until more is written or the LineStream ends.
std::string_view Log::LineStream::text() const {
    return buffer_->sink.text;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // The level is the index, so LogLevel's values must stay within 0 to 2.
    s.counts[static_cast<int>(level)]++;
    if (s.echo) {
        // The explicit length is needed because a string_view may lack a terminator.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // Sinks are copied out so that a sink may log or detach itself without deadlocking.
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

std::uint64_t Log::Count(LogLevel level) {
    return State().counts[static_cast<int>(level)].load();
}

void Log::ResetCounts() {
    for (auto& c : State().counts) c = 0;
}

void Log::SetEchoToStderr(bool echo) {
    State().echo = echo;
}
bool Log::EchoToStderr() {
    return State().echo;
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        // Copied, since the view may point into a buffer that the next line reuses.
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

bool LogCapture::ContainsSubstring(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (auto& l : lines_)
        if (l.level == level) n++;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
