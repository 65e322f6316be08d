/*
 * Fills three parallel arrays with random streak triangles once at start, hands them to the
 * entity's mesh filter, then animates purely through shader globals. OnStart runs Init, which ends
 * in UpdateMesh; after that no vertex is touched again by the per-frame code. OnLateUpdate only
 * moves the transform and publishes the scroll values. Changing dropsCount therefore shows nothing
 * until Init runs again.
 */
#include "shell/effects/speed.h"

#include <algorithm>
#include <memory>
#include <random>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/types.h"

namespace {
// One generator with a fixed seed serves all Speed objects, so a second Init continues the
// sequence and gets a different layout.
std::mt19937& Rng() {
    static std::mt19937 rng(0x5bd1e995u);
    return rng;
}
float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(Rng());
}
}  // namespace

void Speed::OnStart() {
    Init();
}

void Speed::Init() {
    // A negative dropsCount counts as zero and gives an empty mesh.
    const int count = std::max(0, dropsCount);
    vertices.assign(std::size_t(count) * 3, glm::vec3(0.0f));
    uv.assign(std::size_t(count) * 3, glm::vec2(0.0f));
    triangles.assign(std::size_t(count) * 3, 0);
    for (int j = 0; j < count; ++j) {
        const float x = Uniform(-50.0f, 50.0f);
        const float y = Uniform(-50.0f, 50.0f) * 0.5f;
        const float z = Uniform(200.0f, 300.0f);
        const std::size_t k = std::size_t(j) * 3;
        vertices[k] = glm::vec3(x, y, z);
        // The tip lies far away and the base at z = 0, spread at right angles to (x, y), so
        // streaks widen with distance from the axis. For x = 30, y = 10 the base corners are
        // (29.8, 10.6) and (30.2, 9.4).
        vertices[k + 1] = glm::vec3(x - 0.02f * y, y + 0.02f * x, 0.0f);
        vertices[k + 2] = glm::vec3(x + 0.02f * y, y - 0.02f * x, 0.0f);
        triangles[k] = int(k);
        triangles[k + 1] = int(k + 1);
        triangles[k + 2] = int(k + 2);
        // Three columns and five row offsets vary the texture: j = 7 gives d = 0.333 and e = 1.4.
        const float d = float(j % 3) * 0.333f;
        const float e = float(j % 5) * 0.7f;
        uv[k] = glm::vec2(d + 0.15f, e + 1.0f);
        uv[k + 1] = glm::vec2(d, e);
        uv[k + 2] = glm::vec2(d + 0.333f, e);
    }
    UpdateMesh();
}

void Speed::UpdateMesh() {
    auto* filter = GetEntity() ? GetEntity()->GetComponent<engine::MeshFilter>() : nullptr;
    if (!filter) {
        engine::LogError("Speed: no mesh filter on '" + Name() + "'");
        return;
    }
    auto mesh = std::make_shared<engine::Mesh>("SpeedStreaks");
    mesh->SetVertices(vertices);
    mesh->SetUV(uv);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    filter->SetMesh(std::move(mesh));
}

void Speed::OnLateUpdate() {
    if (engine::Entity* cam = cameraPoint.Get()) {
        GetTransform().SetPosition(cam->GetTransform().Position());
        GetTransform().SetRotation(cam->GetTransform().Rotation());
    }
    if (engine::Time().timeScale > 0.0f) {
        offset += engine::Time().deltaTime * speed;
        // Subtracting keeps the remainder, so 2.03 continues at 0.03 instead of restarting at 0.
        if (offset > 2.0f) offset -= 2.0f;
    }
    // Published even while time stands still, so a changed speed still reaches the shader.
    engine::Material::SetGlobalFloat("_SpeedY", offset);
    engine::Material::SetGlobalFloat("_SpeedA", speed - 1.0f);
}

ENGINE_TYPE(Speed, "Speed") {
    type.Base<engine::Component>()
        .Field("cameraPoint", &Speed::cameraPoint)
        .Field("dropsCount", &Speed::dropsCount)
        .Field("offset", &Speed::offset)
        .Field("speed", &Speed::speed)
        .Method("Init", &Speed::Init)
        .Method("UpdateMesh", &Speed::UpdateMesh);
}
