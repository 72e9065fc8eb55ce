#pragma once
// The fixture of the host's service tests (camera, tweens, random numbers,
// resources, the log, animators, interface widgets and the draw list): an
// engine test that can place a main camera.
#include <cstddef>
#include <string>
#include <variant>

#include "TestSupport.h"
#include "base/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "platform/Renderer.h"

namespace enginetest {

class HostServicesTest : public EngineTest {
protected:
    engine::Camera& MainCamera(engine::Vec3 at, float size) {
        engine::GameObject& o = Make("Main Camera");
        o.SetTag("MainCamera");
        o.SetLocalPosition(at);
        auto& cam = o.Add<engine::Camera>();
        cam.orthographicSize = size;
        return cam;
    }
};

// The draw list's item i, which must be geometry.
inline const platform::DrawGeometry& Geometry(const platform::DrawList& l, std::size_t i) {
    return std::get<platform::DrawGeometry>(l.items.at(i));
}

}  // namespace enginetest
