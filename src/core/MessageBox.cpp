/*
 * Runs the scene's one message box. Show activates it, lays out the text and picks the buttons;
 * the click handlers hide it and run the stored callback. Messages and questions keep separate
 * callbacks, and a new request replaces the pending one of its kind without running it.
 */
#include "core/MessageBox.h"

#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/ui/text.h"

namespace {
void SetLine(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}
void SetShown(engine::GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
}  // namespace

void MessageBox::Awake() {
    PublishInstance();
}

void MessageBox::Start() {
    // A message asked for by another component's Start, before this one ran, stays up.
    if (!shownBeforeStart_) Deactive();
}

void MessageBox::OnDestroy() {
    ReleaseInstance();
}

void MessageBox::Show(const std::string& line1, const std::string& line2, bool ask) {
    // Without this flag, a Start that runs after this call would hide the message again.
    if (!started()) shownBeforeStart_ = true;
    gameObject()->SetActive(true);
    if (line2.empty()) {
        // All three labels are written each time, so no text is left over from the previous
        // message.
        SetLine(UpLineText, "");
        SetLine(CenterLineText, line1);
        SetLine(DownLineText, "");
    } else {
        SetLine(UpLineText, line1);
        SetLine(CenterLineText, "");
        SetLine(DownLineText, line2);
    }
    SetShown(OkButtonObj, !ask);
    SetShown(YesButtonObj, ask);
    SetShown(NoButtonObj, ask);
}

void MessageBox::ShowMessage(const std::string& line1, const std::string& line2,
                             std::function<void()> onEnd) {
    _ShowMessageEnd = std::move(onEnd);
    Show(line1, line2, false);
}

void MessageBox::AskMeessage(const std::string& line1, const std::string& line2,
                             std::function<void(bool)> onResult) {
    _AskMessageEnd = std::move(onResult);
    Show(line1, line2, true);
}

void MessageBox::OnOkClick() {
    Deactive();
    // Taken out first: the callback may show the next message.
    auto end = std::move(_ShowMessageEnd);
    _ShowMessageEnd = nullptr;
    if (end) end();
}

void MessageBox::OnYesClick() {
    // Hidden before the callback runs; the other way round, a follow-up question shown by the
    // callback would be closed at once.
    Deactive();
    auto end = std::move(_AskMessageEnd);
    // Moving from a std::function leaves its state unspecified, so it is emptied by hand, and
    // before the call, so that a callback stored during it survives.
    _AskMessageEnd = nullptr;
    if (end) end(true);
}

void MessageBox::OnNoClick() {
    Deactive();
    auto end = std::move(_AskMessageEnd);
    _AskMessageEnd = nullptr;
    if (end) end(false);
}

// Only hides the box; a stored callback is neither run nor cleared.
void MessageBox::Deactive() {
    gameObject()->SetActive(false);
}
