/*
 * Creates a fresh component for each test and checks its text conversions and static instance.
 * GetText shapes Persian letters and puts them in display order; GetLines turns dollar-separated
 * pieces into newline-ended lines, last piece first. The instance is there from creation, but the
 * convertor needs one frame.
 */
#include "text/PersianLang.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/text/utf8.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using testsupport::EngineTest;

namespace {

class PersianLangTest : public EngineTest {
  protected:
    PersianLang* lang = nullptr;
    void SetUp() override { lang = GameObject::Create("PersianLang")->AddComponent<PersianLang>(); }
};

TEST_F(PersianLangTest, PublishesItselfAndMakesItsConvertorAtStart) {
    EXPECT_EQ(PersianLang::Instance(), lang);
    engine::LogCapture log;
    // Too early: it says so, and the text still comes through shaped.
    EXPECT_EQ(engine::DecodeUtf8(lang->GetText("\u0628\u0627\u0628")), U"\uFE8F\uFE8E\uFE91");
    EXPECT_TRUE(log.ContainsSubstring("[PersianLang]"));
    Frames(1);
    ASSERT_TRUE(lang->convertor.has_value());
    EXPECT_EQ(engine::DecodeUtf8(lang->GetText("\u0628\u0627\u0628 12")), U"12 \uFE8F\uFE8E\uFE91");
}

TEST_F(PersianLangTest, ReleasesTheStaticFieldWhenDestroyed) {
    Frames(1);
    engine::Object::Destroy(lang->gameObject());
    // Destroy takes effect as the frame runs, so the static field is read only after it.
    Frames(1);
    EXPECT_EQ(PersianLang::Instance(), nullptr);
}

TEST_F(PersianLangTest, GetLinesReversesTheDollarSeparatedLines) {
    struct Case {
        std::string in, out;
    };
    // Every piece gets a newline, empty ones too: "$$x" splits into "", "" and "x", giving
    // "x\n\n\n". The invalid byte 0xFF comes out as U+FFFD.
    const Case cases[] = {
        {"a$b", "b\na\n"},
        {"one line", "one line\n"},
        {"", "\n"},
        {"a$", "\na\n"},
        {"$$x", "x\n\n\n"},
        {"\u0633\u0644\u0627\u0645$\u062A\u0647\u0631\u0627\u0646",
         "\u062A\u0647\u0631\u0627\u0646\n\u0633\u0644\u0627\u0645\n"},
        {"a\xFF$b", "b\na\uFFFD\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(lang->GetLines(c.in), c.out) << c.in;
}

}  // namespace
