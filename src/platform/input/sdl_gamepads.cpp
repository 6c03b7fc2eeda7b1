#include "platform/input/sdl_gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine {

namespace {

SDL_GameController* Ctl(void* c) {
    return static_cast<SDL_GameController*>(c);
}

float StickValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

std::unique_ptr<SdlGamepads> SdlGamepads::Open(std::string* error) {
    // Started alone (no window), SDL would catch Ctrl-C as a quit event nobody reads.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = std::string("no game controller support: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlGamepads>(new SdlGamepads());
}

SdlGamepads::~SdlGamepads() {
    for (Pad& p : pads_) SDL_GameControllerClose(Ctl(p.controller));
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::OpenDevice(int deviceIndex, InputSystem& input) {
    if (!SDL_IsGameController(deviceIndex)) return;  // a joystick SDL has no mapping for
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; })) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning("[Gamepad] cannot open controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(c);
    Log::Info("[Gamepad] connected: ", name ? name : "unnamed controller");
    Pad& pad = pads_.emplace_back();
    pad.controller = c;
    pad.id = id;
    InputEvent e;
    e.type = InputEvent::Type::PadAdded;
    e.pad = id;
    input.Feed(e);
    Report(pad, input);
}

void SdlGamepads::Close(std::size_t index, InputSystem& input) {
    Pad& pad = pads_[index];
    Log::Info("[Gamepad] disconnected");
    InputEvent e;
    e.type = InputEvent::Type::PadRemoved;
    e.pad = pad.id;
    input.Feed(e);
    SDL_GameControllerClose(Ctl(pad.controller));
    pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(index));
}

void SdlGamepads::Report(Pad& pad, InputSystem& input) {
    SDL_GameController* c = Ctl(pad.controller);
    // Our button and axis orders are SDL's.
    for (int b = 0; b < kGamepadButtonCount; ++b) {
        const bool held = SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) != 0;
        if (held == pad.buttons[b]) continue;
        pad.buttons[b] = held;
        InputEvent e;
        e.type = held ? InputEvent::Type::PadButtonDown : InputEvent::Type::PadButtonUp;
        e.pad = pad.id;
        e.button = b;
        input.Feed(e);
    }
    auto axis = [c](SDL_GameControllerAxis a) { return StickValue(SDL_GameControllerGetAxis(c, a)); };
    float now[kGamepadAxisCount];
    // SDL's sticks grow downwards; ours grow up, as the screen does.
    const glm::vec2 left =
        ApplyStickDeadZone({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)});
    const glm::vec2 right =
        ApplyStickDeadZone({axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)});
    now[static_cast<int>(GamepadAxis::LeftX)] = left.x;
    now[static_cast<int>(GamepadAxis::LeftY)] = left.y;
    now[static_cast<int>(GamepadAxis::RightX)] = right.x;
    now[static_cast<int>(GamepadAxis::RightY)] = right.y;
    now[static_cast<int>(GamepadAxis::LeftTrigger)] =
        ApplyTriggerDeadZone(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    now[static_cast<int>(GamepadAxis::RightTrigger)] =
        ApplyTriggerDeadZone(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    for (int a = 0; a < kGamepadAxisCount; ++a) {
        if (now[a] == pad.axes[a]) continue;
        pad.axes[a] = now[a];
        InputEvent e;
        e.type = InputEvent::Type::PadAxis;
        e.pad = pad.id;
        e.button = a;
        e.value = now[a];
        input.Feed(e);
    }
}

void SdlGamepads::Pump(InputSystem& input) {
    // Reads the devices (and notices hot-plugs) even when no window pumps SDL's events.
    SDL_GameControllerUpdate();
    SDL_Event events[16];
    int n = 0;
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED,
                               SDL_CONTROLLERDEVICEREMOVED)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_ControllerDeviceEvent& d = events[i].cdevice;
            if (events[i].type == SDL_CONTROLLERDEVICEADDED) OpenDevice(d.which, input);
            // Removal: `which` is the instance id; the attached check below closes it.
        }
    }
    // Values are read from the state below, so the per-change events only fill the queue.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    // The window's pump may have taken the device events first: what is attached is the truth.
    for (std::size_t i = pads_.size(); i-- > 0;)
        if (!SDL_GameControllerGetAttached(Ctl(pads_[i].controller))) Close(i, input);
    const int devices = SDL_NumJoysticks();
    for (int i = 0; i < devices; ++i) OpenDevice(i, input);
    for (Pad& p : pads_) Report(p, input);
}

bool VirtualGamepad::Attach(std::string* error) {
    Detach();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        if (error) *error = std::string("no virtual controller: ") + SDL_GetError();
        return false;
    }
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) {
        if (error) *error = std::string("cannot open the virtual controller: ") + SDL_GetError();
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    joystick_ = j;
    deviceIndex_ = index;
    // A trigger's axis rests at the bottom of its range, not in the middle.
    SetAxis(GamepadAxis::LeftTrigger, 0.0f);
    SetAxis(GamepadAxis::RightTrigger, 0.0f);
    return true;
}

void VirtualGamepad::Detach() {
    if (!joystick_) return;
    auto* j = static_cast<SDL_Joystick*>(joystick_);
    // Device indexes shift as others come and go; find ours by its instance.
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id && SDL_JoystickIsVirtual(i)) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    SDL_JoystickClose(j);
    joystick_ = nullptr;
    deviceIndex_ = -1;
}

void VirtualGamepad::SetButton(GamepadButton b, bool down) {
    if (!joystick_) return;
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), static_cast<int>(b), down ? 1 : 0);
}

void VirtualGamepad::SetAxis(GamepadAxis a, float value) {
    if (!joystick_) return;
    const bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
    float v = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    // SDL's sticks grow downwards; a trigger's 0..1 spans the axis's whole range.
    if (a == GamepadAxis::LeftY || a == GamepadAxis::RightY) v = -v;
    if (trigger) v = v * 2.0f - 1.0f;
    const auto raw = static_cast<Sint16>(std::lround(std::clamp(v * 32767.5f - 0.5f, -32768.0f, 32767.0f)));
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), static_cast<int>(a), raw);
}

}  // namespace engine
