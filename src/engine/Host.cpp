// The host: the frame loop, input, and the static accessors that reach the
// current host.
#include "engine/Host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/HostImpl.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MemoryStore.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Ui.h"

namespace engine {

namespace {
// Holds the existing hosts in the order they were made, so the back is the newest. The pointers
// are not owned: a host adds itself in its constructor and removes itself in its destructor.
std::vector<Host*>& Hosts() {
    static std::vector<Host*> hosts;
    return hosts;
}

// The host running a frame right now: inside a frame the static accessors
// reach it even when another host was made later.
Host*& Running() {
    // Null outside a scope. It is returned by reference so that RunningScope can both read and
    // replace it.
    static Host* running = nullptr;
    return running;
}

// Makes `host` the current one for a scope.
class RunningScope {
public:
    // Saving the earlier host lets scopes nest: if code in a frame of host A runs a frame of host
    // B, the accessors reach B during that call and A again after it.
    explicit RunningScope(Host* host) : saved_(Running()) { Running() = host; }
    ~RunningScope() { Running() = saved_; }

private:
    Host* saved_;
};
}  // namespace

// The lookup behind the static accessors below: the running host first, else the newest one. Null
// means no host exists, and the accessors then give a fixed default or do nothing.
HostImpl* CurrentImpl() {
    if (Host* r = Running()) return &r->Impl();
    auto& hosts = Hosts();
    return hosts.empty() ? nullptr : &hosts.back()->Impl();
}

// ---- Host ---------------------------------------------------------------------

Host::Host(PlatformServices services, HostSettings settings)
    : impl_(std::make_unique<HostImpl>(*this, services, settings)) {
    // Joins the list only once impl_ is built, because CurrentImpl dereferences impl_ of the last
    // host in it.
    Hosts().push_back(this);
    impl_->resources.RegisterDefaultLoaders();
}

Host::~Host() {
    {
        // While tearing down, the static accessors still reach this host.
        RunningScope running(this);
        impl_.reset();
    }
    auto& hosts = Hosts();
    // The order of the remaining hosts is kept, so the newest of them becomes the current one when
    // no frame is running.
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

// Follows the same choice as CurrentImpl, but has to return a reference, so with no host it ends
// the program. Callers that may run without a host ask HasCurrent first.
Host& Host::Current() {
    if (Host* r = Running()) return *r;
    auto& hosts = Hosts();
    if (hosts.empty()) {
        std::fprintf(stderr, "engine: no host exists\n");
        std::abort();
    }
    return *hosts.back();
}

bool Host::HasCurrent() { return !Hosts().empty(); }

const PlatformServices& Host::Services() const { return impl_->services; }

// Input calls only queue an event; nothing the game can read changes until ApplyInput runs in the
// next frame. A negative secondsBefore counts as 0.
void Host::KeyDown(Key key, double secondsBefore) {
    impl_->input.queuedInput.push_back({InputState::Event::KeyDown, key, 0, {}, secondsBefore > 0 ? secondsBefore : 0});
}
void Host::KeyUp(Key key) { impl_->input.queuedInput.push_back({InputState::Event::KeyUp, key, 0, {}}); }
void Host::PointerDown(int pointerId, Vec2 p, double secondsBefore) {
    // Pointer and wheel events have no key, so they carry Key::Count in its place.
    impl_->input.queuedInput.push_back(
        {InputState::Event::PointerDown, Key::Count, pointerId, p, secondsBefore > 0 ? secondsBefore : 0});
}
void Host::PointerUp(int pointerId, Vec2 p) {
    impl_->input.queuedInput.push_back({InputState::Event::PointerUp, Key::Count, pointerId, p});
}
void Host::PointerMove(int pointerId, Vec2 p) {
    impl_->input.queuedInput.push_back({InputState::Event::PointerMove, Key::Count, pointerId, p});
}
void Host::MouseWheel(float steps) {
    // The wheel has no field of its own: the steps travel in the y of the position, where
    // ApplyInput reads them.
    impl_->input.queuedInput.push_back({InputState::Event::Wheel, Key::Count, 0, Vec2{0, steps}});
}
// Calls between two frames join up: "ab" and then "c" reach the game as "abc".
void Host::TypeText(std::string_view text) { impl_->input.queuedText += text; }
bool Host::TextInputWanted() const { return impl_->input.textInputWanted; }
bool Host::QuitRequested() const { return impl_->input.quitRequested; }

// The scenes stay owned by the host, and a scene change can replace them, so fetch the pointers
// again after a frame.
std::array<Scene*, 2> Host::Scenes() const { return {impl_->scenes.activeScene.get(), impl_->scenes.keptScene.get()}; }
GameObject* Host::HitTest(Vec2 screenPixelsFromBottomLeft) const { return impl_->HitTest(screenPixelsFromBottomLeft); }
bool Host::LoadPending() const { return impl_->scenes.loadPending || !impl_->scenes.asyncLoads.empty(); }
long Host::SceneLoads() const { return impl_->scenes.sceneLoads; }
void Host::LoadScene(const std::string& name) { impl_->scenes.RequestLoad(name); }

void Host::ApplicationPause(bool paused) {
    RunningScope running(this);
    HostImpl& h = *impl_;
    // The components are gathered as Refs before any is called, because a handler may destroy
    // components or change the list being walked. A Ref whose component has gone gives null and is
    // skipped.
    std::vector<Ref<Component>> all;
    all.reserve(h.lifecycle.enabledComponents.Count());
    h.lifecycle.enabledComponents.Run(h.lifecycle.nextComponentOrder - 1, [&](Component& c) { all.emplace_back(c); });
    for (auto& r : all) {
        Component* c = r.get();
        // Checked just before each call, since an earlier handler may have disabled this component
        // or deactivated its object.
        if (c && c->awoken_ && c->IsActiveAndEnabled() && !c->heldBack_) c->OnApplicationPause(paused);
    }
}

void Host::SetScreenSize(int width, int height) {
    impl_->settings.screenWidth = width;
    impl_->settings.screenHeight = height;
}

void Host::Frame(double realDeltaSeconds) {
    RunningScope running(this);
    HostImpl& h = *impl_;
    // A negative step counts as no time, so neither clock runs backwards.
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    h.clocks.frameCount++;
    h.clocks.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    // With 0.02 real seconds at a rate of 0.5, deltaTime is 0.01 and gameTime grows by 0.01, while
    // realTime grows by 0.02. The rate is read here, before the phases, so a change made during
    // the frame affects these values from the next frame on.
    h.clocks.deltaTime = static_cast<float>(realDeltaSeconds * h.clocks.timeScale);
    h.clocks.realTime += realDeltaSeconds;
    h.clocks.gameTime += realDeltaSeconds * h.clocks.timeScale;
    // The services are given real time, so a slowed or stopped game clock does not hold them up.
    if (h.services.audio) h.services.audio->Tick(h.clocks.realTime);
    if (h.services.ads) h.services.ads->Tick(h.clocks.realTime);

    // The phases of a frame, in order, each with what runs in it.
    static constexpr std::pair<FramePhase, void (*)(HostImpl&)> kPhases[] = {
        {FramePhase::Start, [](HostImpl& h) { h.lifecycle.RunStarts(); }},
        {FramePhase::Input, [](HostImpl& h) { h.ApplyInput(); }},
        {FramePhase::Physics, [](HostImpl& h) { h.RunPhysics(); }},
        {FramePhase::Update, [](HostImpl& h) { h.lifecycle.RunUpdates(); }},
        {FramePhase::Routines, [](HostImpl& h) { h.scheduler.RunRoutinePhase(); }},
        {FramePhase::EndOfFrame, [](HostImpl& h) { h.scheduler.RunEndOfFrameRoutines(); }},
    };
    for (auto [phase, run] : kPhases) {
        // Set before the phase runs, so that engine code called from inside it can tell where in
        // the frame it is.
        h.phase = phase;
        run(h);
    }
    h.phase = FramePhase::Teardown;
    // Destruction asked for during the phases is carried out before scenes change. The second pass
    // below takes what was marked during the scene changes, so it does not wait for another frame.
    h.lifecycle.CarryOutDestruction();
    h.scenes.RunSceneChanges();
    h.lifecycle.CarryOutDestruction();
    h.lifecycle.CompactComponents();
    // End-of-frame waits asked for from here on belong to the next frame.
    h.scheduler.CarryOverEndOfFrameWaits();
    // Comes after destruction and scene changes, so audio calls made by their callbacks fall
    // before this frame's commit.
    if (h.services.audio) h.services.audio->Commit();
    h.phase = FramePhase::Idle;
}

platform::DrawList Host::BuildDrawList() const {
    platform::DrawList list;
    BuildDrawList(list);
    return list;
}

void Host::BuildDrawList(platform::DrawList& list) const {
    // Drawing is const, but the scope stores a plain Host pointer, hence the cast. The scope makes
    // the static accessors reach this host while it draws, even if a newer one exists.
    RunningScope running(const_cast<Host*>(this));
    impl_->BuildDrawList(list);
}

// ---- HostImpl: set-up ------------------------------------------------------------

HostImpl::HostImpl(Host& o, PlatformServices s, HostSettings st) : owner(o), services(s), settings(st) {
    // The step length is computed as 1 / physicsStepsPerSecond, so zero or a negative count must
    // not get through.
    if (settings.physicsStepsPerSecond <= 0) settings.physicsStepsPerSecond = 500;
    std::uint32_t seed = settings.randomSeed;
    // A seed of 0 takes one from the clock, so runs differ; any other value, such as 7, gives the
    // same sequence of draws each time.
    if (seed == 0) seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    random.seed(seed);
    if (!services.store) {
        ownStore = std::make_unique<MemoryStore>();
        services.store = ownStore.get();
    }
    scenes.activeScene = std::make_unique<Scene>("Untitled");
    scenes.activeScene->host_ = this;
    scenes.keptScene = std::make_unique<Scene>("DontDestroyOnLoad");
    scenes.keptScene->host_ = this;
}

HostImpl::~HostImpl() {
    // Silent teardown: routines first (their frames may refer to components),
    // then the objects.
    phase = FramePhase::Teardown;
    scheduler.KillAll();
    scenes.DestroySilently();
    tweens.Clear();
}

void HostImpl::Write(std::string_view line) {
    // While silentLoads is above zero lines are dropped, including those that come through
    // Log::Write.
    if (silentLoads > 0) return;
    if (services.log) {
        services.log->Write(line);
    } else {
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

// ---- Registry and lifecycle ------------------------------------------------------------

std::vector<std::size_t> HostImpl::TreePlace(const GameObject& o) const {
    // Builds the object's path as sibling indices from the root down, led by 0 for the active
    // scene or 1 for the kept one. The third child of the second root in the active scene gives
    // {0, 1, 2}. Compared element by element, such paths sort in tree order, parents before their
    // children. An object in neither scene gives an empty path.
    std::vector<std::size_t> place;
    const Scene* scene = o.scene_;
    if (scene != scenes.activeScene.get() && scene != scenes.keptScene.get()) return place;
    for (const GameObject* x = &o; x; x = x->parent_) {
        const auto& siblings = x->parent_ ? x->parent_->children_ : scene->roots_;
        std::size_t i = 0;
        while (i < siblings.size() && siblings[i].get() != x) ++i;
        place.push_back(i);
    }
    place.push_back(scene == scenes.activeScene.get() ? 0 : 1);
    // The walk went from the object up to its root, so the indices are turned round to put the
    // scene first.
    std::reverse(place.begin(), place.end());
    return place;
}

void HostImpl::ForgetCollider(Collider& col) {
    // Uses the host the collider is registered with, which need not be the current one. An
    // unregistered collider has nothing to forget.
    HostImpl* h = static_cast<Component&>(col).host_;
    if (!h) return;
    h->physics.Forget(col);
}

// ---- Input ---------------------------------------------------------------------------------

void HostImpl::ApplyInput() {
    // These marks last from one input phase to the next, so they are cleared before new events are
    // applied. Held keys and held pointers carry over. Start calls run before this phase and so
    // still see the marks of the frame before.
    input.keyDown.fill(false);
    input.keyDownBefore.fill(0);
    input.advertKeyDown.fill(false);
    input.keyUp.fill(false);
    input.wheelDelta = 0;
    input.typedText = std::move(input.queuedText);
    input.queuedText.clear();
    for (auto& [id, p] : input.pointers) p.down = false;
    // The queue is taken out first, so an event queued by a handler during delivery waits for the
    // next frame and does not disturb the loop. The clear is needed because a moved-from vector
    // has no promised contents.
    std::vector<InputState::Event> events = std::move(input.queuedInput);
    input.queuedInput.clear();
    // A press or a release goes to every live component of the object (those
    // an earlier call removed are skipped).
    auto deliver = [](GameObject& o, void (Component::*call)(const PointerEvent&), const InputState::Event& e) {
        // Handlers may add or remove components, so the list is copied as Refs before the first
        // call.
        std::vector<Ref<Component>> comps;
        for (auto& slot : o.components_) comps.emplace_back(*slot.component);
        PointerEvent pe{e.pointerId, e.position, e.kind == InputState::Event::PointerDown ? e.secondsBefore : 0};
        for (auto& r : comps)
            if (Component* c = r.get(); c && c->awoken_ && c->IsActiveAndEnabled()) (c->*call)(pe);
    };
    // Events apply in the order they arrived. A key pressed and released between two frames ends
    // with both keyDown and keyUp set and keyHeld false, so a short tap is not lost.
    for (const InputState::Event& e : events) {
        switch (e.kind) {
            case InputState::Event::KeyDown: {
                int k = static_cast<int>(e.key);
                // The key indexes the arrays below, so values outside the range are dropped.
                if (k < 0 || k >= static_cast<int>(Key::Count)) break;
                // A full-screen advert takes every press (a key held before keeps its release).
                if (services.ads && services.ads->AdvertOnScreen()) {
                    // keyHeld is left alone, so releasing a key that was first pressed during the
                    // advert gives no keyUp.
                    input.advertKeyDown[k] = true;
                    break;
                }
                // Repeated downs of a held key are ignored, so keyDown marks only the first press
                // and keeps its time.
                if (!input.keyHeld[k]) {
                    input.keyHeld[k] = true;
                    input.keyDown[k] = true;
                    input.keyDownBefore[k] = e.secondsBefore;
                }
                break;
            }
            case InputState::Event::KeyUp: {
                int k = static_cast<int>(e.key);
                if (k < 0 || k >= static_cast<int>(Key::Count)) break;
                // A release counts only if the game saw the press.
                if (input.keyHeld[k]) {
                    input.keyHeld[k] = false;
                    input.keyUp[k] = true;
                }
                break;
            }
            case InputState::Event::PointerMove:
                // The first event of an unknown pointer creates its entry, so a mouse has a
                // position before any press.
                input.pointers[e.pointerId].position = e.position;
                break;
            case InputState::Event::Wheel:
                // Turns within one frame add up: 1 and then -3 give -2.
                input.wheelDelta += e.position.y;
                break;
            case InputState::Event::PointerDown: {
                InputState::PointerState& p = input.pointers[e.pointerId];
                p.position = e.position;
                p.held = p.down = true;
                GameObject* target = HitTest(e.position);
                if (!target) {
                    // A press on empty space drops any target left from before, so its release is
                    // delivered to nothing.
                    input.pointerTargets.erase(e.pointerId);
                    break;
                }
                // Stored before delivery, so a handler of the press can already read it through
                // Input::PointerTarget.
                input.pointerTargets[e.pointerId] = Ref<GameObject>(target);
                deliver(*target, &Component::OnPointerDown, e);
                break;
            }
            case InputState::Event::PointerUp: {
                if (auto p = input.pointers.find(e.pointerId); p != input.pointers.end()) {
                    p->second.position = e.position;
                    p->second.held = false;
                }
                auto it = input.pointerTargets.find(e.pointerId);
                if (it == input.pointerTargets.end()) break;
                // A release goes to the object that took the press, wherever the pointer is now.
                // The Ref is copied out because erasing the entry destroys it; during OnPointerUp
                // the pointer therefore has no target.
                Ref<GameObject> target = it->second;
                input.pointerTargets.erase(it);
                GameObject* o = target.get();
                // The object may have been destroyed, or marked for it, since the press.
                if (!o || o->destroyPending_) break;
                deliver(*o, &Component::OnPointerUp, e);
                break;
            }
        }
    }
}

// ---- Static accessors ---------------------------------------------------------------------------

float Time::DeltaTime() { return CurrentImpl() ? CurrentImpl()->clocks.deltaTime : 0.0f; }
float Time::UnscaledDeltaTime() { return CurrentImpl() ? CurrentImpl()->clocks.unscaledDeltaTime : 0.0f; }
double Time::GameTime() { return CurrentImpl() ? CurrentImpl()->clocks.gameTime : 0.0; }
double Time::RealTime() { return CurrentImpl() ? CurrentImpl()->clocks.realTime : 0.0; }
float Time::TimeScale() { return CurrentImpl() ? CurrentImpl()->clocks.timeScale : 1.0f; }
void Time::SetTimeScale(float rate) {
    // A negative rate becomes 0, which stops game time while real time goes on.
    if (HostImpl* h = CurrentImpl()) h->clocks.timeScale = rate < 0 ? 0 : rate;
}
long Time::FrameCount() { return CurrentImpl() ? CurrentImpl()->clocks.frameCount : 0; }
float Time::FixedDeltaTime() {
    HostImpl* h = CurrentImpl();
    // At 500 steps per second this is 0.002, the same value given when there is no host. The clock
    // rate plays no part.
    return h ? 1.0f / static_cast<float>(h->settings.physicsStepsPerSecond) : 0.002f;
}
float Time::FixedUnscaledDeltaTime() {
    HostImpl* h = CurrentImpl();
    if (!h) return 0.002f;
    // Uses the length held in the clocks when it is above zero, else the nominal length of a step.
    return h->clocks.fixedUnscaledDelta > 0 ? h->clocks.fixedUnscaledDelta
                                     : 1.0f / static_cast<float>(h->settings.physicsStepsPerSecond);
}
double Time::FixedTime() { return CurrentImpl() ? CurrentImpl()->clocks.fixedTime : 0.0; }

bool Input::GetKeyDown(Key key) {
    HostImpl* h = CurrentImpl();
    int k = static_cast<int>(key);
    return h && k >= 0 && k < static_cast<int>(Key::Count) && h->input.keyDown[k];
}
bool Input::GetAdvertKeyDown(Key key) {
    HostImpl* h = CurrentImpl();
    int k = static_cast<int>(key);
    return h && k >= 0 && k < static_cast<int>(Key::Count) && h->input.advertKeyDown[k];
}
double Input::KeyDownSecondsBefore(Key key) {
    HostImpl* h = CurrentImpl();
    int k = static_cast<int>(key);
    // Gives 0 both for a key not pressed this frame and for a press with no lead time; GetKeyDown
    // tells them apart.
    return h && k >= 0 && k < static_cast<int>(Key::Count) && h->input.keyDown[k] ? h->input.keyDownBefore[k] : 0.0;
}
bool Input::GetKeyUp(Key key) {
    HostImpl* h = CurrentImpl();
    int k = static_cast<int>(key);
    return h && k >= 0 && k < static_cast<int>(Key::Count) && h->input.keyUp[k];
}
bool Input::GetKey(Key key) {
    HostImpl* h = CurrentImpl();
    int k = static_cast<int>(key);
    return h && k >= 0 && k < static_cast<int>(Key::Count) && h->input.keyHeld[k];
}

bool Input::GetPointerDown(int id) {
    HostImpl* h = CurrentImpl();
    if (!h) return false;
    // Looks up with find, so asking about an unknown pointer does not create an entry for it.
    auto it = h->input.pointers.find(id);
    return it != h->input.pointers.end() && it->second.down;
}
bool Input::GetPointer(int id) {
    HostImpl* h = CurrentImpl();
    if (!h) return false;
    auto it = h->input.pointers.find(id);
    return it != h->input.pointers.end() && it->second.held;
}
Vec2 Input::PointerPosition(int id) {
    HostImpl* h = CurrentImpl();
    if (!h) return {};
    auto it = h->input.pointers.find(id);
    // The last position remains readable after the release; an unknown pointer gives the default
    // Vec2.
    return it != h->input.pointers.end() ? it->second.position : Vec2{};
}
GameObject* Input::PointerTarget(int id) {
    HostImpl* h = CurrentImpl();
    if (!h) return nullptr;
    auto it = h->input.pointerTargets.find(id);
    // Null after a release, after a press that hit nothing, or once the object is gone.
    return it != h->input.pointerTargets.end() ? it->second.get() : nullptr;
}
const std::string& Input::TypedText() {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return CurrentImpl() ? CurrentImpl()->input.typedText : none;
}
void Input::StartTextInput() {
    // Only records the wish; the backend reads it through Host::TextInputWanted and acts on it.
    if (HostImpl* h = CurrentImpl()) h->input.textInputWanted = true;
}
void Input::StopTextInput() {
    if (HostImpl* h = CurrentImpl()) h->input.textInputWanted = false;
}
bool Input::TextInputActive() { return CurrentImpl() && CurrentImpl()->input.textInputWanted; }
float Input::MouseScrollDelta() { return CurrentImpl() ? CurrentImpl()->input.wheelDelta : 0.0f; }

void Application::Quit() {
    if (HostImpl* h = CurrentImpl()) {
        // Asking again writes no second line.
        if (!h->input.quitRequested) h->Write("Quit requested");
        h->input.quitRequested = true;
    }
}

void Log::Write(std::string_view line) {
    if (HostImpl* h = CurrentImpl()) {
        h->Write(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

int Random::Range(int lo, int hi) {
    // The upper end is left out: Range(0, 3) gives 0, 1 or 2. An empty or reversed range returns
    // lo without a draw, so the random sequence does not move on; it also keeps hi - 1 from
    // falling below lo.
    if (hi <= lo) return lo;
    HostImpl* h = CurrentImpl();
    if (!h) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(h->random);
}

float Random::Range(float lo, float hi) {
    HostImpl* h = CurrentImpl();
    // Equal ends use up no draw. Reversed ends are allowed here, unlike in the integer version.
    if (!h || hi == lo) return lo;
    // Both ends included: a 32-bit draw over [0, 2^32 - 1].
    double u = static_cast<double>(h->random()) / static_cast<double>(std::mt19937::max());
    // For Range(2, 4) a u of 0.25 gives 2 + 2 * 0.25 = 2.5. The difference is taken in double, so
    // two large floats of opposite sign do not overflow.
    float v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
    // Rounding to float could land just outside the range. The ends are sorted because clamp needs
    // its lower bound first.
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

void Random::InitState(std::uint32_t seed) {
    // Both Range functions draw from this one generator, so reseeding restarts the sequence for
    // every user of it.
    if (HostImpl* h = CurrentImpl()) h->random.seed(seed);
}

std::int32_t Store::GetInt(const std::string& key) {
    HostImpl* h = CurrentImpl();
    return h ? h->services.store->GetInt(key) : 0;
}
void Store::SetInt(const std::string& key, std::int32_t value) {
    if (HostImpl* h = CurrentImpl()) h->services.store->SetInt(key, value);
}
std::string Store::GetString(const std::string& key) {
    HostImpl* h = CurrentImpl();
    return h ? h->services.store->GetString(key) : std::string();
}
void Store::SetString(const std::string& key, const std::string& value) {
    if (HostImpl* h = CurrentImpl()) h->services.store->SetString(key, value);
}
bool Store::Update(const std::function<void(platform::KeyValueStore& keys)>& change) {
    if (HostImpl* h = CurrentImpl()) return h->services.store->Update(change);
    // No game running: the change still runs, on values that are not kept.
    MemoryStore scratch;
    scratch.Update(change);
    // False tells the caller that nothing was kept, even though the change ran.
    return false;
}

// With no host, width and height fall back to the defaults of HostSettings.
int Screen::Width() { return CurrentImpl() ? CurrentImpl()->settings.screenWidth : 540; }
int Screen::Height() { return CurrentImpl() ? CurrentImpl()->settings.screenHeight : 960; }

}  // namespace engine
