#pragma once
// The scene's one Persian converter, for text that arrives at run time (gift texts, horn names).
// Fixed texts are stored already shaped and never come through here.
#include <optional>
#include <string>
#include <string_view>

#include "platform/object/component.h"
#include "text/PersianChar.h"

class PersianLang : public engine::Component {
  public:
    static inline PersianLang* refrence = nullptr;
    // What GetLines ends every line with.
    static constexpr std::string_view kNewLine = "\n";

    // Made at Start; until then GetText has nothing to convert with.
    std::optional<PersianChar> convertor;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // UnityPersianText of text; empty (with a warning) before Start.
    std::string GetText(std::string_view text) const;
    // The "$"-separated lines of text in reverse order, each followed by kNewLine.
    std::string GetLines(std::string_view text) const;
};
