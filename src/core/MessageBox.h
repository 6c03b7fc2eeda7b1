#pragma once
// The one message box of the scene: a message with OK, or a question with Yes and No. Texts are
// Persian and come already shaped.
#include <functional>
#include <string>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class MessageBox : public engine::Component, public engine::Singleton<MessageBox> {
  public:
    engine::Text* UpLineText = nullptr;
    engine::Text* CenterLineText = nullptr;
    engine::Text* DownLineText = nullptr;
    engine::GameObject* OkButtonObj = nullptr;
    engine::GameObject* YesButtonObj = nullptr;
    engine::GameObject* NoButtonObj = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One line goes to the centre; two lines go above and below it.
    void ShowMessage(const std::string& line1, const std::string& line2,
                     std::function<void()> onEnd = nullptr);
    void AskMeessage(const std::string& line1, const std::string& line2,
                     std::function<void(bool)> onResult = nullptr);
    void OnOkClick();
    void OnYesClick();
    void OnNoClick();
    void Deactive();

  private:
    void Show(const std::string& line1, const std::string& line2, bool ask);

    std::function<void()> _ShowMessageEnd;
    std::function<void(bool)> _AskMessageEnd;
    bool shownBeforeStart_ = false;
};
