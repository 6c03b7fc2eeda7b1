#include "text/PersianLang.h"

#include <vector>

#include "platform/log.h"
#include "platform/object/singleton.h"
#include "platform/text/utf8.h"

void PersianLang::Awake() {
    PublishInstance();
}

void PersianLang::Start() {
    convertor.emplace();
}

void PersianLang::OnDestroy() {
    ReleaseInstance();
}

std::string PersianLang::GetText(std::string_view text) const {
    if (!convertor) {
        engine::Log::Warning("[PersianLang] GetText called before Start; no convertor yet.");
        static const PersianChar early;  // holds no state: the same result as the scene's own
        return early.UnityPersianText(text);
    }
    return convertor->UnityPersianText(text);
}

std::string PersianLang::GetLines(std::string_view text) const {
    // "$" never occurs inside a multi-byte sequence, so the split can run on the bytes once they are
    // known to be well formed.
    std::string clean;
    if (!engine::IsValidUtf8(text)) {
        clean = engine::EncodeUtf8(engine::DecodeUtf8(text));
        text = clean;
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('$', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::string out;
    out.reserve(text.size() + lines.size() * kNewLine.size());
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        out.append(*it);
        out.append(kNewLine);
    }
    return out;
}
