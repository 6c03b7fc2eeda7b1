/*
 * Offers an advertisement for a passenger while game time is eased to a stop. Active opens the
 * panel for him, the button leads to ShowAd, and OnAdResult either approves him and closes the
 * panel or shows a message and leaves it open for another try. Active and Deactive must be paired,
 * since Deactive is what sets time running again here.
 */
#include "taxi/UI_PassengerAd.h"

#include "core/MessageBox.h"
#include "core/TimeService.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"
#include "taxi/Passenger.h"

namespace {
// Stored shaped, in display order.
constexpr const char* kFailed1 = ".ﺪﻣﺁ ﺶﯿﭘ ﯽﻠﮑﺸﻣ ﻎﯿﻠﺒﺗ ﺶﯾﺎﻤﻧ ﺭﺩ";
constexpr const char* kFailed2 = ".ﺪﯿﻨﮐ ﺵﻼﺗ ﻩﺭﺎﺑﻭﺩ ﺎﻔﻄﻟ";
constexpr const char* kCancelled1 = ".ﺪﯿﻨﮐ ﻩﺪﻫﺎﺸﻣ ﺎﻬﺘﻧﺍ ﺎﺗ ﻭﺭ ﻎﯿﻠﺒﺗ ﺪﯾﺎﺑ";
constexpr const char* kLimit1 = "ﻩﺪﺷ ﺮﭘ ﺎﻤﺷ ﻪﻧﺍﺯﻭﺭ ﺕﺎﻐﯿﻠﺒﺗ ﯼﺎﺷﺎﻤﺗ ﺖﯾﺩﻭﺪﺤﻣ";
constexpr const char* kLimit2 = ".ﺪﯿﻨﮐ ﺵﻼﺗ ﺍﺩﺮﻓ ﺎﻔﻄﻟ";

void Message(const char* line1, const char* line2) {
    if (MessageBox* box = MessageBox::Instance())
        box->ShowMessage(line1, line2);
    else
        engine::Log::Warning("[UI_PassengerAd] no message box for: ", line1);
}
}  // namespace

void UI_PassengerAd::Start() {
    if (obj) obj->SetActive(false);
}

void UI_PassengerAd::Active(Passenger* passenger) {
    p = passenger;
    // Active runs once per offer, but a button is wired once; subscribing again each time could
    // make one click start several advertisements.
    if (adButton && adButton != wiredButton_) {
        wiredButton_ = adButton;
        buttonClick_ = adButton->onClick.Subscribe([this] { ShowAd(); });
    }
    // An unset callback counts as no advertisement: the button is disabled and the other notice is
    // shown.
    const bool available = Ads.IsRewardAdAvailble && Ads.IsRewardAdAvailble();
    if (adButton) adButton->interactable = available;
    if (adAvailbleObj) adAvailbleObj->SetActive(available);
    if (adNotAvailbleObj) adNotAvailbleObj->SetActive(!available);
    if (obj) obj->SetActive(true);
    if (TimeService* time = TimeService::Instance()) time->LerpTimeScale(0);
}

void UI_PassengerAd::ShowAd() {
    if (!Ads.ShowAd) {
        // Without a provider the request ends as a failure, so the player still gets a message.
        OnAdResult(0);
        return;
    }
    // The result may come after the panel is gone, so the callback holds a reference it can test
    // instead of a bare this.
    engine::Ref<UI_PassengerAd> self(this);
    Ads.ShowAd(kAdPlace, false, [self](int result) {
        if (UI_PassengerAd* panel = self.get()) panel->OnAdResult(result);
    });
}

void UI_PassengerAd::OnAdResult(int result) {
    switch (result) {
        case 0:
            Message(kFailed1, kFailed2);
            break;
        case 1:
            Message(kCancelled1, "");
            break;
        case 2:
        case 3:
            // Results 2 and 3 both approve the passenger. The panel closes even if p is null, so
            // time resumes either way.
            if (p) p->IsAdOk = true;
            Deactive();
            break;
        case 4:
            Message(kLimit1, kLimit2);
            break;
        default:
            engine::Log::Warning("[UI_PassengerAd] unknown advertisement result ", result);
            break;
    }
}

void UI_PassengerAd::Deactive() {
    if (TimeService* time = TimeService::Instance()) time->LerpTimeScale(1);
    if (obj) obj->SetActive(false);
}
