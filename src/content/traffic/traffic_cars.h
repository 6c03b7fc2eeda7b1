#pragma once
// The computer cars: one template per period model (the intact shell, two draws per model however
// many drive), each a simulated body gliding just above the asphalt with a sensor in front, and the
// traffic system that draws them by weight. Tuning asset "Tuning/Traffic".
//
// The drive force is one physics step times the car's drive value in newtons, so a car settles at
// step x Speed / (mass x drag) metres per second: with the shipped 2 kg, drag 1 and drive values
// 900..1150 that is 9..11.5 m/s, town speed, reached in about a second.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "content/cars/car_paint.h"
#include "platform/object/game_object.h"
#include "traffic/TrafficSystem.h"

namespace content {

struct TrafficTuning {
    static constexpr const char* kAssetPath = "Tuning/Traffic";
    static constexpr const char* kTemplatePrefix = "NpcCar_";

    struct Car {
        std::string model;  // a car model name
        float weight = 1.0f;
    };

    float mass = 2.0f;
    float drag = 1.0f;
    float angularDrag = 2.0f;
    float minSpeed = 900.0f, maxSpeed = 1150.0f;
    float brakeSpeed = 5.0f;
    float reachOffset = 2.0f;
    float forceMultiplier = 1.5f;
    float torqueMultiplier = 0.3f;
    glm::vec3 sensorSize{1.6f, 1.0f, 3.0f};  // width, height, length of the trigger ahead of the car
    float probeDistance = 12.0f;
    float trashTalkFirstTime = 2.0f, trashTalkOtherTime = 5.0f, trashTalkMax = 3.0f;
    float straightWeight = 4.0f, turnWeight = 1.0f;
    float kinematicDistance = 60.0f;
    int poolSize = 50;
    int poolCreatePerFrame = 5;
    std::vector<Car> cars{{"Peykan", 1.0f}};
    std::vector<CarColors> colors;

    // The shipped tuning, or the fallback (logged) when the asset cannot be read.
    static TrafficTuning Get();
    // Numbers must be positive and minSpeed <= maxSpeed; unknown car models are dropped with a
    // warning. Nullopt (logged) when anything is wrong or no car is left.
    static std::optional<TrafficTuning> FromJson(const nlohmann::json& json);
};

// Registers "NpcCar_<model>" for every car of the tuning; returns them with their weights.
std::vector<WeightedNpcCar> RegisterTrafficCarTemplates(const TrafficTuning& tuning);
// One car of a model, as the template builds it (null for an unknown model).
engine::GameObject* BuildTrafficCar(const std::string& model, const TrafficTuning& tuning);
// The "TrafficSystem" object with the templates registered; it starts on the next frame.
engine::GameObject* BuildTrafficSystem();

}  // namespace content
