/*
 * Wakes and empties a rectangle of pavement by the viewer's distance to its centre. Update
 * compares that distance with activationDistance while a drive is running; Activate borrows
 * walkers from the pool and Deactivate hands them back, with activePawns holding the loan in
 * between. Walkers call back into the area for random points of the rectangle and for the outline
 * test. Start makes sure an outline exists, because the test answers false for any point without
 * one.
 */
#include "street/PedestrianArea.h"

#include <algorithm>
#include <limits>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "core/QualityManager.h"
#include "core/QualityProfile.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "street/PedestrianPawn.h"
#include "street/PedestrianPool.h"
#include "street/PeopleRandom.h"
#include "vehicle/CarController.h"
#include "worldtools/PolygonVisualizer.h"

void PedestrianArea::Start() {
    FindOrAddPolygon();
    // A negative bound must not reach the cast, where it would become a huge size.
    activePawns.reserve(
        static_cast<std::size_t>(std::max(maxPop, minPop) > 0 ? std::max(maxPop, minPop) : 0));
}

void PedestrianArea::RemapReferences(const engine::CloneMap& map) {
    polygonVisualizer = map.Map(polygonVisualizer);
}

void PedestrianArea::FindOrAddPolygon() {
    if (!polygonVisualizer) polygonVisualizer = gameObject()->GetComponent<PolygonVisualizer>();
    if (!polygonVisualizer) addVisualiser();
}

void PedestrianArea::addVisualiser() {
    if (!polygonVisualizer) polygonVisualizer = gameObject()->GetComponent<PolygonVisualizer>();
    if (!polygonVisualizer) polygonVisualizer = gameObject()->AddComponent<PolygonVisualizer>();
    polygonVisualizer->points = {{0.0f, 0.0f, 0.0f},
                                 {areaSize.x, 0.0f, 0.0f},
                                 {areaSize.x, 0.0f, areaSize.z},
                                 {0.0f, 0.0f, areaSize.z}};
}

engine::Transform* PedestrianArea::Viewer() {
    if (CamUnit* unit = CamDirector::Current())
        return unit->_Transform ? unit->_Transform : unit->transform();
    CarController* car = CarController::Instance();
    if (!car) return nullptr;
    return car->_transform ? car->_transform : car->transform();
}

glm::vec3 PedestrianArea::Centre() const {
    return transform()->position() + areaSize * 0.5f;
}

void PedestrianArea::Update() {
    if (!CamDirector::IsDriveRunning()) return;
    const engine::Transform* viewer = Viewer();
    if (!viewer) return;
    const float d = glm::distance(viewer->position(), Centre());
    // At exactly activationDistance the area goes to sleep; the isActive checks make each crossing
    // act once.
    if (d < activationDistance && !isActive)
        Activate();
    else if (d >= activationDistance && isActive)
        Deactivate();
}

glm::vec3 PedestrianArea::RandomPoint() const {
    const glm::vec3 origin = transform()->position();
    return {origin.x + PeopleRandom::Stream().Range(0.0f, areaSize.x), origin.y,
            origin.z + PeopleRandom::Stream().Range(0.0f, areaSize.z)};
}

void PedestrianArea::Activate() {
    // Set before the early exits: an area that drew zero or found no pool stays awake and empty,
    // and draws again only after the viewer has left and come back.
    isActive = true;
    activePawns.clear();
    population = PeopleRandom::Stream().Range(minPop, maxPop);
    if (population <= 0) return;
    PedestrianPool* pool = PedestrianPool::Instance();
    if (!pool) return;
    // The quality tier caps the walkers out at once (fewer on weaker phones): an area woken at the cap
    // stays partly filled, as one that finds the pool empty does.
    int cap = std::numeric_limits<int>::max();
    if (const QualityManager* quality = QualityManager::Instance())
        if (const auto profile = quality->AppliedProfile()) cap = profile->PedestrianMaxCount;
    // Capacity less idle counts the walkers out in all areas: 50 with 20 idle is 30, so a cap of
    // 30 adds none.
    while (static_cast<int>(activePawns.size()) < population && pool->Capacity() - pool->IdleCount() < cap) {
        PedestrianPawn* pawn = pool->GetPawn();
        if (!pawn) break;
        // Position and owner are set before the walker is switched on, as its FixedUpdate works
        // from both; the figure is borrowed last, onto a walker already in place.
        pawn->transform()->SetPosition(RandomPoint());
        pawn->Initialize(this);
        pawn->gameObject()->SetActive(true);
        pawn->Active();
        activePawns.push_back(pawn);
    }
}

void PedestrianArea::Deactivate() {
    isActive = false;
    PedestrianPool* pool = PedestrianPool::Instance();
    for (PedestrianPawn* pawn : activePawns) {
        if (pool)
            pool->ReturnPawn(pawn);
        else
            pawn->Deactive();
    }
    activePawns.clear();
}

void PedestrianArea::OnDestroy() {
    // The walkers outlive the scene: none may keep walking in an area that is gone.
    if (isActive) Deactivate();
}

namespace {
// Barycentric test in 3D: the point is projected onto the triangle's plane.
bool InTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // u is the share of c and w that of b. For a (0,0,0), b (10,0,0), c (10,0,10) and p (8,0,3),
    // det is 10000, u 0.3 and w 0.5; their sum 0.8 is below 1, so p is inside.
    const glm::vec3 ca = c - a, ba = b - a, pa = p - a;
    const float cc = glm::dot(ca, ca), cb = glm::dot(ca, ba), cp = glm::dot(ca, pa);
    const float bb = glm::dot(ba, ba), bp = glm::dot(ba, pa);
    const float det = cc * bb - cb * cb;
    if (det == 0.0f) return false;  // a triangle without area holds nothing
    const float k = 1.0f / det;
    const float u = (bb * cp - cb * bp) * k;
    const float w = (cc * bp - cb * cp) * k;
    // The edges through a count as inside, so the diagonal shared by two fan triangles leaves no
    // gap; the edge from b to c does not.
    return u >= 0.0f && w >= 0.0f && u + w < 1.0f;
}
}  // namespace

bool PedestrianArea::IsInsidePolygon(glm::vec3 point) const {
    if (!polygonVisualizer) return false;
    const std::vector<glm::vec3>& p = polygonVisualizer->points;
    if (p.size() < 3) return false;
    // Only the position is taken off: turning or scaling the object does not change the outline,
    // just as RandomPoint ignores both.
    const glm::vec3 local = point - polygonVisualizer->transform()->position();
    for (std::size_t i = 2; i < p.size(); ++i)
        if (InTriangle(local, p[0], p[i - 1], p[i])) return true;
    return false;
}
