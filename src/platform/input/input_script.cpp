/*
 * Turns the text of an input script into a list of timed actions. Load reads a file into memory
 * and hands the text to Parse, which cuts it into lines, takes words off the front of each and
 * lets the action's kind decide what the rest of the line must be. Actions gather in a local
 * script that is moved to the caller only after the last line has passed, so a bad line near the
 * end costs the caller nothing. Words are views into the text and are copied into strings when
 * stored, so the text need not outlive the call.
 */
#include "platform/input/input_script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/input/gamepad.h"
#include "platform/input/key_names.h"

namespace engine {
namespace {

// Only the tail loses '\r': Parse splits at '\n', so a CRLF file leaves one at the end of each
// line.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    std::size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    std::string_view word = s.substr(0, end);
    // Trimming the rest again leaves s empty after the last word, which is how Parse detects
    // surplus words. From "0.5  click  Menu/Start Button" the first call returns "0.5", the second
    // "click", and s is then "Menu/Start Button" with its inner space intact.
    s = Trim(s.substr(end));
    return word;
}

// The whole word must be a number: "1.5s" is refused because from_chars stops at the "s". It also
// accepts "inf" and "nan", hence the finite check. out may have been written even when the result
// is false.
bool ParseNumber(std::string_view word, double& out) {
    if (word.empty()) return false;
    const char* first = word.data();
    // from_chars takes a leading '-' but not a '+'. A lone "+" leaves an empty range, which it
    // refuses.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size() && std::isfinite(out);
}

struct Verb {
    std::string_view name;
    InputAction::Kind kind;
};
// Names are matched exactly, case included. A new action needs a row here, a case in Parse for its
// arguments and a case in InputScriptPlayer::Perform.
constexpr Verb kVerbs[] = {
    {"click", InputAction::Kind::Click},
    {"down", InputAction::Kind::Down},
    {"up", InputAction::Kind::Up},
    {"key_down", InputAction::Kind::KeyDown},
    {"key_up", InputAction::Kind::KeyUp},
    {"touch_down", InputAction::Kind::TouchDown},
    {"touch_move", InputAction::Kind::TouchMove},
    {"touch_up", InputAction::Kind::TouchUp},
    {"screenshot", InputAction::Kind::Screenshot},
    {"report", InputAction::Kind::Report},
    {"place", InputAction::Kind::Place},
    {"pad_down", InputAction::Kind::PadDown},
    {"pad_up", InputAction::Kind::PadUp},
    {"pad_axis", InputAction::Kind::PadAxis},
    {"pad_unplug", InputAction::Kind::PadUnplug},
    {"quit", InputAction::Kind::Quit},
};

// A word for an error message, in quotes; a long one is cut (never inside a UTF-8 character) and
// its length given, so a bad script cannot flood the log.
std::string Quote(std::string_view word) {
    constexpr std::size_t kShown = 48;
    // Words of up to 64 bytes are shown whole; one of 65 is cut to at most 48 and gets its length
    // appended.
    if (word.size() <= kShown + 16) return "\"" + std::string(word) + "\"";
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character sits at 47
    // and 48, cut steps back to 47 and the character is left out whole.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + std::string(word.substr(0, cut)) + "...\" (" + std::to_string(word.size()) + " bytes)";
}

bool Fail(std::string* error, int line, const std::string& reason) {
    if (error) *error = "line " + std::to_string(line) + ": " + reason;
    return false;
}

}  // namespace

bool InputScript::Parse(std::string_view text, InputScript& out, std::string* error) {
    if (text.size() > kMaxBytes) return Fail(error, 0, "script is larger than 4 MiB");
    InputScript script;
    int lineNo = 0;
    double last = 0.0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Moved on before any check, so the continue below cannot meet the same line again. A last
        // line without '\n' puts pos at the end and stops the loop.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        // Measured after trimming and after comments are skipped, so a long comment line does not
        // fail the script.
        if (line.size() > kMaxLineBytes)
            return Fail(error, lineNo,
                        "the line is " + std::to_string(line.size()) + " bytes long, more than " +
                            std::to_string(kMaxLineBytes));
        // An embedded NUL would cut a path short wherever it is used as a C string.
        if (line.find('\0') != std::string_view::npos) return Fail(error, lineNo, "contains a NUL byte");
        InputAction a;
        a.line = lineNo;
        const std::string_view timeWord = NextWord(line);
        if (!ParseNumber(timeWord, a.time) || a.time < 0.0)
            return Fail(error, lineNo, "expected a time in seconds, got " + Quote(timeWord));
        if (a.time > kMaxSeconds)
            return Fail(error, lineNo,
                        "times are at most " + std::to_string(static_cast<int>(kMaxSeconds)) + " s, not " +
                            Quote(timeWord));
        // Equal times pass, so actions can share a moment and keep their file order. The player
        // stops at the first action that is not yet due, so an earlier time behind it would be
        // played late.
        if (a.time < last) return Fail(error, lineNo, "time goes backwards");
        last = a.time;
        const std::string_view verb = NextWord(line);
        const Verb* found = nullptr;
        for (const Verb& v : kVerbs)
            if (v.name == verb) found = &v;
        if (!found) return Fail(error, lineNo, "unknown action " + Quote(verb));
        a.kind = found->kind;
        using K = InputAction::Kind;
        switch (a.kind) {
            case K::Click:
            case K::Down:
            case K::Up:
            case K::Screenshot:
            case K::Report:
                if (line.empty())
                    return Fail(error, lineNo,
                                std::string(verb) + " needs " +
                                    (a.kind == K::Screenshot || a.kind == K::Report ? "a file path"
                                                                                    : "an object path"));
                // The whole remainder is the argument, so object and file paths may contain
                // spaces.
                a.argument = std::string(line);
                break;
            case K::KeyDown:
            case K::KeyUp:
                if (line.empty()) return Fail(error, lineNo, std::string(verb) + " needs a key name");
                // The remainder is looked up as one name, which lets "Left Shift" through. The
                // canonical form is stored because the player copies it into the event as it is.
                a.argument = CanonicalKeyName(line);
                if (a.argument.empty()) return Fail(error, lineNo, "unknown key " + Quote(line));
                break;
            case K::TouchDown:
            case K::TouchMove:
            case K::TouchUp: {
                double x = 0, y = 0;
                // Declarators are evaluated left to right, so x is taken before y; as two
                // arguments of one call their order would be unspecified.
                const std::string_view xs = NextWord(line), ys = NextWord(line);
                // Screen pixels become floats: a double beyond their range would not convert.
                const auto fits = [](double v) { return std::abs(v) <= std::numeric_limits<float>::max(); };
                // A missing number arrives as an empty word, which ParseNumber refuses; a third
                // word leaves line non-empty.
                if (!ParseNumber(xs, x) || !ParseNumber(ys, y) || !fits(x) || !fits(y) || !line.empty())
                    return Fail(error, lineNo, std::string(verb) + " needs two numbers: x y");
                a.point = {static_cast<float>(x), static_cast<float>(y)};
                break;
            }
            case K::Place: {
                const std::string_view where = NextWord(line);
                if (where.empty() || !line.empty()) return Fail(error, lineNo, "place needs one word: where");
                a.argument = std::string(where);
                break;
            }
            case K::PadDown:
            case K::PadUp: {
                const std::string_view name = NextWord(line);
                if (Gamepad::ButtonFromName(name) == GamepadButton::Count || !line.empty())
                    return Fail(error, lineNo, std::string(verb) + " needs a pad button, not " + Quote(name));
                // The name is stored, not the button: the player looks it up again when the action
                // is due.
                a.argument = std::string(name);
                break;
            }
            case K::PadAxis: {
                const std::string_view name = NextWord(line), vs = NextWord(line);
                double v = 0;
                if (Gamepad::AxisFromName(name) == GamepadAxis::Count)
                    return Fail(error, lineNo, "pad_axis needs a pad axis, not " + Quote(name));
                if (!ParseNumber(vs, v) || v < -1.0 || v > 1.0 || !line.empty())
                    return Fail(error, lineNo, "pad_axis needs a value from -1 to 1");
                a.argument = std::string(name);
                a.point.x = static_cast<float>(v);
                break;
            }
            case K::PadUnplug:
            case K::Quit:
                if (!line.empty()) return Fail(error, lineNo, std::string(verb) + " takes nothing after it");
                break;
        }
        script.actions.push_back(std::move(a));
    }
    // Text without a single action also succeeds, and replaces what out held with an empty script.
    out = std::move(script);
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string* error) {
    // A folder opens as a stream that reads nothing: it would play as an empty script.
    std::error_code ec;
    // The error_code overload does not throw. If the check itself fails it returns false, and
    // opening the file decides.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = "cannot open input script " + path + ": it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open input script " + path;
        return false;
    }
    std::string text;
    char buf[65536];
    // The last, partial block makes read fail although it delivered bytes, so gcount is tested
    // too: 70000 bytes arrive as 65536 and then 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up soon after the limit instead
        // of being read whole.
        if (text.size() > kMaxBytes) return Fail(error, 0, "script is larger than 4 MiB");
    }
    // Reaching the end sets the eof and fail bits as a matter of course; only bad means that
    // reading broke off.
    if (in.bad()) {
        if (error) *error = "cannot read input script " + path;
        return false;
    }
    return Parse(text, out, error);
}

}  // namespace engine
