/*
 * Steps an engine host through fixed-length frames, with time computed from the frame count.
 * Scripted input and other actions wait in scripted_, sorted by time, and RunFrame feeds those due
 * before it advances the host. The other run methods all go through RunFrame, so input is fed the
 * same way whichever is used. The lookup methods read the host's scenes as they stand between
 * frames, and TapObject turns what it finds back into scripted input.
 */
#include "backends/headless/HeadlessRunner.h"

#include <utility>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace headless {

HeadlessRunner::HeadlessRunner(HeadlessOptions options)
    : fps_(options.fps > 0 ? options.fps : 60), present_(options.presentEveryFrame), log_(options.echoLog) {
    if (options.store) {
        store_ = options.store;
    } else {
        ownStore_ = std::make_unique<MemoryStore>();
        store_ = ownStore_.get();
    }
    // The logs are connected before the host is built, so lines written during its construction
    // are forwarded too.
    audio_.SetLog(&log_);
    renderer_.SetLog(&log_);
    log_.SetForward(options.log);
    engine::PlatformServices services;
    services.store = store_;
    services.audio = &audio_;
    services.log = &log_;
    services.renderer = &renderer_;
    services.ads = options.ads ? options.ads : &ads_;
    services.attribution = options.attribution ? options.attribution : &attribution_;
    services.rating = options.rating ? options.rating : &rating_;
    services.push = &push_;
    services.urlOpener = options.urlOpener ? options.urlOpener : &urlOpener_;
    services.web = options.web;
    host_ = std::make_unique<engine::Host>(services, options.settings);
}

// The host goes first, while the services it was given pointers to still exist. Declaring host_
// last gives the same order; the reset keeps it if members are rearranged.
HeadlessRunner::~HeadlessRunner() { host_.reset(); }

// Dividing the count avoids the rounding error that adding up frame lengths would gather: frame
// 180 at 60 fps is exactly 3.0.
double HeadlessRunner::Now() const { return static_cast<double>(frames_) / fps_; }

void HeadlessRunner::Schedule(double t, std::function<void()> action) {
    // The sequence number breaks ties, so actions for the same time run in the order they were
    // scheduled.
    scripted_.emplace(std::make_pair(t, seq_++), std::move(action));
}

void HeadlessRunner::KeyDownAt(engine::Key key, double t) {
    Schedule(t, [this, key] { host_->KeyDown(key); });
}
void HeadlessRunner::KeyUpAt(engine::Key key, double t) {
    Schedule(t, [this, key] { host_->KeyUp(key); });
}
// At 60 fps, a press at 2.0 held for 0.05 goes down before frame 120 and up before frame 123, so
// three frames see the key held.
void HeadlessRunner::PressKey(engine::Key key, double t, double hold) {
    KeyDownAt(key, t);
    KeyUpAt(key, t + hold);
}
void HeadlessRunner::PointerDownAt(int id, engine::Vec2 p, double t) {
    Schedule(t, [this, id, p] { host_->PointerDown(id, p); });
}
void HeadlessRunner::PointerUpAt(int id, engine::Vec2 p, double t) {
    Schedule(t, [this, id, p] { host_->PointerUp(id, p); });
}
void HeadlessRunner::PointerMoveAt(int id, engine::Vec2 p, double t) {
    Schedule(t, [this, id, p] { host_->PointerMove(id, p); });
}
void HeadlessRunner::WheelAt(float steps, engine::Vec2 at, double t) {
    // Both calls share one action, so no other scripted event can move the pointer between them.
    Schedule(t, [this, steps, at] {
        host_->PointerMove(0, at);
        host_->MouseWheel(steps);
    });
}
void HeadlessRunner::Drag(int id, engine::Vec2 from, engine::Vec2 to, double t, double seconds, int steps) {
    if (steps < 1) steps = 1;
    PointerDownAt(id, from, t);
    // With t = 1, seconds = 1 and 4 steps from x = 0 to 100, the moves come at 1.25, 1.5, 1.75 and
    // 2.0, to x = 25, 50, 75 and 100.
    for (int i = 1; i <= steps; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(steps);
        engine::Vec2 p{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        PointerMoveAt(id, p, t + seconds * k);
    }
    // The margin exceeds the slack in FeedDue, so if the last move falls on a frame's end, the
    // lift waits for the next frame and the host runs one frame with the finger at its goal.
    PointerUpAt(id, to, t + seconds + 1e-6);
}
void HeadlessRunner::Tap(int id, engine::Vec2 p, double t, double hold) {
    PointerDownAt(id, p, t);
    PointerUpAt(id, p, t + hold);
}
void HeadlessRunner::PauseAppAt(double t) {
    Schedule(t, [this] { host_->ApplicationPause(true); });
}
void HeadlessRunner::ResumeAppAt(double t) {
    Schedule(t, [this] { host_->ApplicationPause(false); });
}
void HeadlessRunner::At(double t, std::function<void()> action) { Schedule(t, std::move(action)); }

bool HeadlessRunner::TapObject(std::string_view name, int pointerId, double hold) {
    engine::GameObject* found = nullptr;
    auto search = [&](engine::Scene& s) {
        s.ForEachObject([&](engine::GameObject& o) {
            if (!found && o.Name() == name && o.ActiveInHierarchy() && o.Get<engine::UiRect>()) found = &o;
        });
    };
    for (engine::Scene* scene : host_->Scenes())
        if (!found) search(*scene);
    if (!found) {
        log_.Write("TapObject: no active interface object named \"" + std::string(name) + "\"");
        return false;
    }
    engine::Rect r = found->Get<engine::UiRect>()->ScreenRect();
    engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    // Half a frame ahead lies inside the next frame, so the next RunFrame feeds the press. The
    // centre is fixed now, and true means the tap was scheduled, not that the object received it.
    double t = Now() + FrameLength() / 2;
    Tap(pointerId, centre, t, hold);
    return true;
}

void HeadlessRunner::FeedDue(double frameEnd) {
    // Tolerates rounding in t, which could otherwise delay an event meant for a frame's end by one
    // frame.
    const double slack = 1e-9;
    while (!scripted_.empty() && scripted_.begin()->first.first <= frameEnd + slack) {
        // The entry is taken out before it runs because the action may itself change scripted_.
        // Anything it schedules that is already due runs in this same loop.
        auto action = std::move(scripted_.begin()->second);
        scripted_.erase(scripted_.begin());
        action();
    }
}

void HeadlessRunner::RunFrame() {
    double start = Now();
    double end = static_cast<double>(frames_ + 1) / fps_;
    // Actions run before frames_ grows, so Now() inside them still gives the start of the frame.
    FeedDue(end);
    host_->Frame(end - start);
    ++frames_;
    if (present_) renderer_.Present(host_->BuildDrawList());
}

void HeadlessRunner::RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
}

void HeadlessRunner::RunUntilTime(double t) {
    while (Now() < t - 1e-9) RunFrame();
}

// Rounds up to whole frames: 0.02 s from time 0 at 60 fps runs two.
void HeadlessRunner::RunSeconds(double seconds) { RunUntilTime(Now() + seconds); }

bool HeadlessRunner::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    double limit = Now() + maxSeconds;
    // The condition is tested before the limit, so one that comes true on the last allowed frame
    // still counts.
    while (!pred()) {
        if (Now() >= limit - 1e-9) return false;
        RunFrame();
    }
    return true;
}

void HeadlessRunner::LoadScene(const std::string& name) {
    host_->LoadScene(name);
    RunFrame();
}

bool PathEndsWith(std::string_view path, std::string_view name) {
    if (name.empty() || path.size() < name.size()) return false;
    if (path.substr(path.size() - name.size()) != name) return false;
    // A match must fill the path or follow a '/': for "112/Unlock" and "12/Unlock" the character
    // before is '1', so it fails.
    return path.size() == name.size() || path[path.size() - name.size() - 1] == '/';
}

std::string HeadlessRunner::PathOf(const engine::GameObject& object) const {
    std::string path = object.Name();
    for (const engine::GameObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

std::vector<Control> HeadlessRunner::PressableControls() {
    std::vector<Control> out;
    auto gather = [&](engine::Scene& scene) {
        scene.ForEachObject([&](engine::GameObject& o) {
            if (!o.ActiveInHierarchy() || o.IsDestroyPending()) return;
            const engine::UiRect* rect = o.Get<engine::UiRect>();
            if (!rect) return;
            const engine::UiButton* button = nullptr;
            // If several buttons on the object qualify, the last one supplies the operation.
            for (auto* b : o.GetAll<engine::UiButton>())
                if (b->IsEnabled() && b->interactable) button = b;
            if (!button) return;
            engine::Rect r = rect->ScreenRect();
            engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
            // The hit must be this very object; a child that takes the hit rules it out too.
            if (host_->HitTest(centre) != &o) return;  // covered, or off the screen
            bool focused = false;
            // Focus is looked for on all of the object's buttons, including those that are
            // disabled.
            for (auto* b : o.GetAll<engine::UiButton>()) focused = focused || b->focused;
            out.push_back({&o, PathOf(o), button->operation, centre, focused});
        });
    };
    for (engine::Scene* scene : host_->Scenes()) gather(*scene);
    return out;
}

// Unlike PressableControls, this needs no button or rectangle and does not ask whether the object
// is covered. The pointers are not owned, so look objects up again after running frames that may
// destroy them.
std::vector<engine::GameObject*> HeadlessRunner::FindByPath(std::string_view name) {
    std::vector<engine::GameObject*> out;
    auto gather = [&](engine::Scene& scene) {
        scene.ForEachObject([&](engine::GameObject& o) {
            if (o.ActiveInHierarchy() && !o.IsDestroyPending() && PathEndsWith(PathOf(o), name)) out.push_back(&o);
        });
    };
    for (engine::Scene* scene : host_->Scenes()) gather(*scene);
    return out;
}

bool HeadlessRunner::LoadPending() const {
    return host_->LoadPending();
}

long HeadlessRunner::SceneLoads() const { return host_->SceneLoads(); }

// Objects waiting to be destroyed are not filtered out here, as they are in the two lookups above.
HeadlessRunner::ObjectCounts HeadlessRunner::CountObjects() const {
    ObjectCounts counts;
    for (engine::Scene* scene : host_->Scenes()) {
        scene->ForEachObject([&](engine::GameObject&) { ++counts.objects; });
        scene->ForEachActiveObject([&](engine::GameObject&) { ++counts.active; });
    }
    return counts;
}

const platform::DrawList& HeadlessRunner::Draw() {
    // This also raises the renderer's PresentCount. The returned reference shows the new contents
    // after the next Present, so copy the list to compare frames.
    renderer_.Present(host_->BuildDrawList());
    return renderer_.LastFrame();
}

}  // namespace headless
