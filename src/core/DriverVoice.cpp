/*
 * Hands a line to the installed speaker or the log, then raises the event either way.
 */
#include "core/DriverVoice.h"

#include "platform/log.h"

void DriverVoice::Play(DialogueEnums::DriverDialogue line) {
    if (Speaker)
        Speaker(line);
    else
        engine::Log::Info("Driver says ", DialogueEnums::NameOf(line));
    OnSaid.Raise(line);
}
