#pragma once
// The scene's one Persian converter, for text that arrives at run time (gift texts, horn names).
// Fixed texts are stored already shaped and never come through here.
#include <optional>
#include <string>
#include <string_view>

#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "text/PersianChar.h"

class PersianLang : public engine::Component, public engine::Singleton<PersianLang> {
  public:
    // What GetLines ends every line with.
    static constexpr std::string_view kNewLine = "\n";

    // Made at Start.
    std::optional<PersianChar> convertor;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // UnityPersianText of text. Called before Start it warns and converts all the same, so that no
    // text is lost.
    std::string GetText(std::string_view text) const;
    // The "$"-separated lines of text in reverse order, each followed by kNewLine.
    std::string GetLines(std::string_view text) const;
};
