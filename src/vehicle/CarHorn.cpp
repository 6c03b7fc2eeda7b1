/*
 * Swaps the audio source's clip for the current horn's sound once the start event arrives; after
 * that, press and release play and stop that same source. Until then a press plays whatever clip
 * the source already holds.
 */
#include "vehicle/CarHorn.h"

#include "core/GameCore.h"
#include "economy/UtilityDatabase.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object/object.h"

void CarHorn::Start() {
    // The callback carries a Ref instead of a bare this, so an event that comes after the horn is
    // gone finds null and does nothing.
    if (GameCore* core = GameCore::Instance())
        startSub_ = core->OnStartGame.Subscribe([ref = engine::Ref<CarHorn>(this)] {
            if (CarHorn* self = ref.get()) self->OnStartGame();
        });
}

void CarHorn::OnStartGame() {
    if (!Source) return;
    const UtilityDatabase* db = UtilityDatabase::Instance();
    const HornItem* horn = db ? db->GetCurrentHorn() : nullptr;
    if (!horn) return;
    // A horn whose sound is missing keeps the source's own clip, so the button still answers.
    std::shared_ptr<const engine::AudioClip> clip =
        soundLoader ? soundLoader(horn->sound) : engine::AudioClip::Load(horn->sound);
    if (clip)
        Source->clip = std::move(clip);
    else
        engine::Log::Warning("[CarHorn] No sound \"", horn->sound, "\" for horn ", horn->name, ".");
}

void CarHorn::OnHornDown() {
    if (Source) Source->Play();
}

void CarHorn::OnHornUp() {
    if (Source) Source->Stop();
}
