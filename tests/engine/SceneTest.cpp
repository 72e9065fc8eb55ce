// Scenes: load by name at the end of the frame, reload, background loads,
// kept objects, finding components.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Scene.h"

using namespace engine;
using namespace enginetest;

namespace {

// Checks how scenes replace each other, with small scenes built by functions registered under a
// name. A load is only a request: the old scene runs its frame to the end, then its objects are
// destroyed and the builder of the new one fills it. The tests follow this through counters raised
// by the builders, Ref handles that turn false when their object is gone, and the shared list of
// recorded calls. Marker carries a number so that a search by type can show which object it found.
class Marker : public Component {
public:
    int id = 0;
};

class SceneTest : public enginetest::EngineTest {
protected:
    // Registered again for each test, since the builders capture this and must raise the counters
    // of the fixture now running.
    SceneTest() {
        SceneManager::Register("A", [this](Scene& s) {
            ++builtA;
            s.Create("a-root").Add<Recorder>("A");
            s.Create("a-marker").Add<Marker>().id = 1;
        });
        SceneManager::Register("B", [this](Scene& s) {
            ++builtB;
            s.Create("b-root").Add<Recorder>("B");
        });
    }
    // How often each builder ran. A reload raises the count again, and a background load that is
    // held back leaves it at 0.
    int builtA = 0, builtB = 0;
};

// Asks for a scene change from inside a frame's Update.
class Loader : public Component {
public:
    std::string target;
    bool seenAfterAsk = false;
    void Update() override {
        if (target.empty()) return;
        SceneManager::LoadScene(target);
        // Cleared so that the request is made once and not again in each later Update.
        target.clear();
        seenAfterAsk = gameObject().GetScene().Name() == SceneManager::GetActiveScene().Name();
    }
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrame) {
    run.LoadScene("A");
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "A");
    ASSERT_NE(scene().Find("a-root"), nullptr);
    auto& loader = scene().Find("a-root")->Add<Loader>();
    run.RunFrame();  // loader starts
    loader.target = "B";
    Ref<Loader> ref(loader);
    // Drops what the A recorder noted while loading and in its first frame, so that the lists
    // below hold just the calls of the switching frame.
    Calls().clear();
    run.RunFrame();
    EXPECT_FALSE(ref) << "the old scene is gone after the frame";
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "B");
    EXPECT_EQ(CallsOf("A"), (Strings{"OnDisable", "OnDestroy"}));
    // The new objects are awake and enabled by the end of the switching frame, but Start waits for
    // the next one.
    EXPECT_EQ(CallsOf("B"), (Strings{"Awake", "OnEnable"}));
    // The A recorder updated in that frame: the switch came after the frame's calls.
    EXPECT_EQ(CallsOf("A", true).front(), "Update");
    run.RunFrame();
    EXPECT_EQ(CallsOf("B").back(), "Start");
}

TEST_F(SceneTest, ReloadBuildsTheActiveSceneAgain) {
    run.LoadScene("A");
    // Holds the object of the first build. After the reload it must be false although an object of
    // the same name exists again.
    Ref<GameObject> first(scene().Find("a-root"));
    SceneManager::LoadScene(SceneManager::GetActiveScene().Name());
    run.RunFrame();
    EXPECT_EQ(builtA, 2);
    EXPECT_FALSE(first);
    EXPECT_NE(scene().Find("a-root"), nullptr);
}

TEST_F(SceneTest, UnknownSceneLogsOneLineAndChangesNothing) {
    run.LoadScene("A");
    SceneManager::LoadScene("Nowhere");
    // Two frames, so that a request kept and tried again would show up as a second log line.
    run.RunFrames(2);
    EXPECT_EQ(run.log().Count("Nowhere"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "A");
    EXPECT_FALSE(SceneManager::IsRegistered("Nowhere"));
    EXPECT_TRUE(SceneManager::IsRegistered("B"));
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    run.LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("B");
    // Set before the first frame runs; otherwise the load would be free to switch as soon as it is
    // ready.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress, 0);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        run.RunFrame();
        seen.push_back(op->progress);
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0);
    // One frame must not finish the loading part, so the first value lies strictly between 0 and
    // 0.9.
    EXPECT_LT(seen.front(), 0.9f);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "A");
    // Being held means that the builder has not run at all, not that a finished scene is waiting
    // out of sight.
    EXPECT_EQ(builtB, 0);

    op->allowSceneActivation = true;
    // The loading part is already done, so one frame is enough to build the scene and switch.
    run.RunFrame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "B");
}

TEST_F(SceneTest, BackgroundLoadAllowedFromTheStartSwitchesWithinAFewFrames) {
    run.LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("B");
    // At 60 frames per second, 0.2 s leaves the load about 12 frames.
    EXPECT_TRUE(run.RunUntil([&] { return op->isDone; }, 0.2));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "B");
}

TEST_F(SceneTest, KeptObjectsSurviveSceneChanges) {
    run.LoadScene("A");
    GameObject& music = scene().Create("music");
    music.Add<Marker>().id = 99;
    // Only the parent is passed to DontDestroyOnLoad; the recorder sits on its child to show that
    // the whole subtree is kept.
    Make("child", &music).Add<Recorder>("Kept");
    DontDestroyOnLoad(music);
    Ref<GameObject> ref(music);
    run.LoadScene("B");
    run.LoadScene("A");
    EXPECT_TRUE(ref);
    // No OnDisable or OnDestroy, and no second Awake or Start, after two scene changes.
    EXPECT_EQ(CallsOf("Kept"), (Strings{"Awake", "OnEnable", "Start"}));
    EXPECT_EQ(scene().Find("music"), nullptr) << "not part of the active scene";
    // FindObjectOfType looks in the active scene first, then the kept objects.
    ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>()->id, 1);
    // With the active scene's own marker gone, the search has to go on to the kept objects and
    // find 99.
    Destroy(*scene().Find("a-marker"));
    run.RunFrame();
    ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>()->id, 99);
    music.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr) << "inactive objects are not found";
}

TEST_F(SceneTest, FindObjectOfTypeSkipsInactiveObjects) {
    run.LoadScene("A");
    scene().Find("a-marker")->SetActive(false);
    GameObject& other = Make("other");
    other.Add<Marker>().id = 2;
    EXPECT_EQ(FindObjectOfType<Marker>()->id, 2);
    EXPECT_EQ(scene().Find("a-marker")->Get<Marker>()->id, 1) << "Get still sees it";
}

TEST_F(SceneTest, RoutinesOfTheOldSceneEndSilently) {
    struct Looper : Component {
        int ticks = 0;
        // Points at a variable of the test, since the component is destroyed with its scene and
        // the count is read afterwards.
        int* counter = nullptr;
        Routine Loop() {
            for (;;) {
                co_await next_frame();
                ++*counter;
            }
        }
    };
    int count = 0;
    SceneManager::Register("Looping", [&](Scene& s) {
        auto& l = s.Create("l").Add<Looper>();
        // Set before the routine starts, because Loop() writes through it.
        l.counter = &count;
        l.StartRoutine(l.Loop());
    });
    run.LoadScene("Looping");
    run.RunFrames(3);
    int before = count;
    EXPECT_GT(before, 0);
    run.LoadScene("B");
    run.RunFrames(3);
    // Leaves room for one more tick around the change of scene. A loop that lived on would add one
    // in each of the three frames run after it.
    EXPECT_LE(count, before + 1);
}

}  // namespace
