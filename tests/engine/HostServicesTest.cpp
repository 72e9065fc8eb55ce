// The rest of the host: camera, tweens, random numbers, resources, the log,
// animators, interface widgets and the draw list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <variant>

#include "TestSupport.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

using namespace engine;
using namespace enginetest;

namespace {

class HostServicesTest : public enginetest::EngineTest {
protected:
    // Each call makes one more tagged camera, so a test can call it repeatedly to set up rivals.
    // The object is tagged before the camera is added.
    Camera& MainCamera(Vec3 at, float size) {
        GameObject& o = Make("Main Camera");
        o.SetTag("MainCamera");
        o.SetLocalPosition(at);
        auto& cam = o.Add<Camera>();
        cam.orthographicSize = size;
        return cam;
    }
};

// ---- Camera ----------------------------------------------------------------------

struct CameraCase {
    const char* name;
    Vec3 screen;  // pixels from the lower-left corner of a 540 x 960 screen
    Vec3 world;   // camera at (100, 50, -10), orthographic size 480
};

class CameraTest : public HostServicesTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTest, ScreenPointToWorldPointAndBack) {
    const CameraCase& c = GetParam();
    // The size is half the visible height, so 480 shows 960 units on 960 pixels.
    Camera& cam = MainCamera({100, 50, -10}, 480);  // one world unit per pixel
    Vec3 w = cam.ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-3);
    EXPECT_NEAR(w.y, c.world.y, 1e-3);
    EXPECT_NEAR(w.z, c.world.z, 1e-3);
    Vec3 back = cam.WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3);
    // Viewport coordinates run from 0 to 1 across the screen, so x and y are divided by its size,
    // while z stays a distance from the camera and is passed on unchanged.
    Vec3 v = cam.ViewportToWorldPoint({c.screen.x / 540, c.screen.y / 960, c.screen.z});
    EXPECT_NEAR(v.x, c.world.x, 1e-3);
    EXPECT_NEAR(v.y, c.world.y, 1e-3);
}

// Taking "quarter": x is 100 + (135 - 270) = -35, y is 50 + (720 - 480) = 290, and z is the
// camera's -10 plus a distance of 0. In "upperRight" the distance of 5 gives z = -10 + 5 = -5.
INSTANTIATE_TEST_SUITE_P(Cases, CameraTest,
                         ::testing::Values(CameraCase{"centre", {270, 480, 10}, {100, 50, 0}},
                                           CameraCase{"lowerLeft", {0, 0, 0}, {-170, -430, -10}},
                                           CameraCase{"upperRight", {540, 960, 5}, {370, 530, -5}},
                                           CameraCase{"quarter", {135, 720, 0}, {-35, 290, -10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostServicesTest, OrthographicSizeIsHalfTheVisibleHeight) {
    Camera& cam = MainCamera({0, 0, 0}, 960);  // two world units per pixel
    EXPECT_NEAR(cam.ViewportToWorldPoint({0.5f, 1, 0}).y, 960, 1e-3);
    // The width follows from the height and the shape of the screen: half of it is 960 * 540 / 960
    // = 540 units.
    EXPECT_NEAR(cam.ViewportToWorldPoint({1, 0.5f, 0}).x, 540, 1e-3);
}

TEST_F(HostServicesTest, MainCameraIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Make("untagged").Add<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& off = MainCamera({}, 1);
    // The disabled camera is tagged and was made first, so it would win if being enabled did not
    // count.
    off.SetEnabled(false);
    Camera& on = MainCamera({}, 2);
    EXPECT_EQ(Camera::Main(), &on);
}

// The camera first in the tree wins, not the first one made; an inactive or
// destroyed one does not count; the kept scene's only without the active one's.
TEST_F(HostServicesTest, MainCameraIsTheFirstInTheTreeOfTheActiveSceneThenOfTheKeptOne) {
    GameObject& first = Make("first");
    GameObject& second = Make("second");
    auto tagged = [&](GameObject& parent, const char* name) -> Camera& {
        GameObject& o = Make(name, &parent);
        o.SetTag("MainCamera");
        return o.Add<Camera>();
    };
    // The camera under "second" is made before the one under "first", so order of creation and
    // order in the tree disagree on purpose.
    Camera& later = tagged(second, "later");
    Camera& deep = tagged(first, "deep");
    EXPECT_EQ(Camera::Main(), &deep) << "made after, but first in the tree";
    first.SetTag("MainCamera");
    Camera& onParent = first.Add<Camera>();
    EXPECT_EQ(Camera::Main(), &onParent) << "a parent comes before its children";
    // This rules out two cameras at once, the one on "first" itself and the one on its child,
    // which is inactive through its parent.
    first.SetActive(false);
    EXPECT_EQ(Camera::Main(), &later);

    GameObject& kept = Make("kept");
    kept.SetTag("MainCamera");
    Camera& keptCamera = kept.Add<Camera>();
    // Moves the object out of the active scene into the kept one, where its camera counts only as
    // a last resort.
    DontDestroyOnLoad(kept);
    EXPECT_EQ(Camera::Main(), &later) << "the active scene's first";
    // No frame runs before the next check, so the lookup must pass over an object that is marked
    // for destruction but may not be gone yet.
    Destroy(later.gameObject());
    EXPECT_EQ(Camera::Main(), &keptCamera) << "one being destroyed counts no more";
}

// ---- Tweens ------------------------------------------------------------------------

struct RotateCase {
    const char* name;
    float from, to;
    // Written as the unwrapped angle the tween passes through: 350 to 10 goes up by 20, so the
    // middle is 360 and not 0, and 0 to 270 goes down by 90, so it is -45.
    float midway;  // the angle at the middle of a linear tween
};

class RotateTest : public HostServicesTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateTest, RotatesTheShorterWayRound) {
    const RotateCase& c = GetParam();
    GameObject& o = Make("o");
    o.SetLocalRotationZ(c.from);
    Tweens::Rotate(o, c.to, 1).SetEase(Ease::Linear);
    // 30 frames at 60 a second are 0.5 s of a tween that takes 1 s.
    run.RunFrames(30);  // half way
    EXPECT_NEAR(o.RotationZ(), c.midway, 0.01);
    run.RunSeconds(1);
    // The end angle may differ from the target by whole turns: 0 to 270 ends at -90, and -90 - 270
    // + 720 = 360, which leaves 0. The 720 keeps the value positive, since fmod keeps the sign of
    // its first argument.
    float end = std::fmod(o.RotationZ() - c.to + 720, 360);
    // Rounding can leave the remainder just under 360 as well as just over 0, so the distance to
    // the nearer of the two is taken.
    EXPECT_NEAR(std::min(end, 360 - end), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateTest,
                         ::testing::Values(RotateCase{"forward", 0, 90, 45}, RotateCase{"backward", 90, 0, 45},
                                           RotateCase{"acrossZero", 350, 10, 360},
                                           RotateCase{"acrossZeroBack", 10, 350, 0},
                                           RotateCase{"negativeTarget", 0, -90, -45},
                                           RotateCase{"over180", 0, 270, -45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostServicesTest, MoveUsesTheDefaultEaseAndEndsOnTarget) {
    GameObject& o = Make("o");
    Tween t = Tweens::Move(o, {100, 0, 0}, 1);
    run.RunFrames(30);  // half way in time
    // With out-quad, half the time covers three quarters of the way, so x is about 75 here and not
    // 50.
    EXPECT_NEAR(o.Position().x, 100 * Evaluate(kDefaultEase, 0.5f), 0.01);
    EXPECT_NEAR(Evaluate(kDefaultEase, 0.5f), 0.75f, 1e-6) << "out-quad";
    EXPECT_TRUE(t.IsActive());
    run.RunSeconds(1);
    // The comparison is exact: the last step has to put the object on the target itself, with no
    // rounding left over from the easing.
    EXPECT_EQ(o.Position(), (Vec3{100, 0, 0}));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(HostServicesTest, YoyoGoesBackAndForthForever) {
    GameObject& o = Make("o");
    // -1 means no end to the loops. Each loop lasts 0.5 s, and every second one runs backwards.
    Tweens::Scale(o, {2, 2, 1}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    std::vector<float> peaks;
    for (int i = 0; i < 4; ++i) {
        // 30 frames are exactly one loop, so each sample falls on a turning point: 2, 1, 2, 1.
        run.RunFrames(30);
        peaks.push_back(o.LocalScale().x);
    }
    EXPECT_NEAR(peaks[0], 2, 1e-3);
    EXPECT_NEAR(peaks[1], 1, 1e-3);
    EXPECT_NEAR(peaks[2], 2, 1e-3);
    EXPECT_NEAR(peaks[3], 1, 1e-3);
}

TEST_F(HostServicesTest, IncrementalLoopsGoOnByTheSameChange) {
    GameObject& o = Make("o");
    // Each loop starts where the last one ended and adds the same 10 units, so three loops end at
    // 30. They take 1.5 s, and the run below leaves ample time.
    Tweens::Move(o, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    run.RunSeconds(3);
    EXPECT_NEAR(o.Position().x, 30, 1e-3);
}

TEST_F(HostServicesTest, RestartLoopsStartOverAndCountedLoopsEnd) {
    GameObject& o = Make("o");
    Tween t = Tweens::Move(o, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
    // 15 frames into the second loop of 30 the object is half way from 0 to 10 again; had the loop
    // gone on from the first, x would be 15.
    run.RunFrames(45);  // 0.75 s: half way into the second loop
    EXPECT_NEAR(o.Position().x, 5, 1e-3);
    run.RunSeconds(1);
    EXPECT_FALSE(t.IsActive());
    // After the last loop the object stays at the target and does not jump back to the start.
    EXPECT_NEAR(o.Position().x, 10, 1e-3);
}

TEST_F(HostServicesTest, TweensStandStillAtRateZeroUnlessRealtime) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    Tweens::Move(a, {10, 0, 0}, 0.5f);
    // This tween follows real time, so the zero rate set below does not hold it back.
    Tweens::Move(b, {10, 0, 0}, 0.5f).SetUpdateRealtime();
    Time::SetTimeScale(0);
    // Twice the length of either tween. The ordinary one must not have moved at all, while the
    // realtime one has to be exactly at its end.
    run.RunSeconds(1);
    EXPECT_EQ(a.Position().x, 0);
    EXPECT_EQ(b.Position().x, 10);
    Time::SetTimeScale(1);
}

TEST_F(HostServicesTest, TweensEndWithTheirObjectOrWhenKilled) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    Tween ta = Tweens::Move(a, {10, 0, 0}, 1);
    Tween tb = Tweens::Move(b, {10, 0, 0}, 1);
    run.RunFrames(10);
    Destroy(a);
    // Kill stops the tween where it is.
    tb.Kill();
    // Read straight after the kill, about a sixth of the way in time. The later check then shows
    // that the object neither moves on nor jumps to the target.
    float bx = b.Position().x;
    run.RunSeconds(1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_EQ(b.Position().x, bx);
}

// ---- Random ----------------------------------------------------------------------

TEST_F(HostServicesTest, RandomRangesStayInBoundsAndRepeatWithASeed) {
    std::vector<int> first;
    Random::InitState(42);
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(100, 300);
        ASSERT_GE(v, 100);
        // Whole numbers leave out the upper bound, so 299 is the largest, whereas the float range
        // below may reach its upper bound.
        ASSERT_LT(v, 300);
        // 2000 draws from 200 values make it very likely that both end values turn up, and the
        // fixed seed makes the outcome the same on each run.
        sawLo |= v == 100;
        sawTop |= v == 299;
        if (i < 20) first.push_back(v);
        // The float draws take numbers from the same generator, so the replay below has to make
        // them as well or its whole numbers would differ.
        float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawLo && sawTop);
    // An empty or reversed range is no error and gives the first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
    Random::InitState(42);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) {
        again.push_back(Random::Range(100, 300));
        // The result is dropped; the call only moves the generator on as the first pass did.
        Random::Range(-1.5f, 2.5f);
    }
    EXPECT_EQ(first, again);
}

TEST(RandomSeedTest, HostSeedSettingMakesRunsRepeat) {
    auto draw = [](std::uint32_t seed) {
        headless::HeadlessOptions o;
        // The seed comes in through the host's settings, so the runner seeds the generator itself
        // and no InitState call is needed.
        o.settings.randomSeed = seed;
        headless::HeadlessRunner run(o);
        std::vector<int> v;
        for (int i = 0; i < 10; ++i) v.push_back(Random::Range(0, 1000000));
        return v;
    };
    // Each call builds and destroys a whole runner, so equal lists show that nothing but the seed
    // decides the draws.
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

// ---- Log and store --------------------------------------------------------------------

TEST_F(HostServicesTest, LogLinesAndStoreReachTheBackend) {
    Log::Write("Game mode : Freeplay");
    EXPECT_EQ(run.log().Lines().back(), "Game mode : Freeplay");
    EXPECT_EQ(Store::GetInt("absent"), 0);
    EXPECT_EQ(Store::GetString("absent"), "");
    Store::SetInt("coins", 10000);
    Store::SetString("gamemode", "freeplay");
    // Written through the static Store and read from the runner's own store, which shows that the
    // value went all the way to the backend.
    EXPECT_EQ(run.store().GetInt("coins"), 10000);
    EXPECT_EQ(Store::GetString("gamemode"), "freeplay");
}

TEST_F(HostServicesTest, ALabelIsDrawnWithAtMostItsCapOfTextCutBetweenCharacters) {
    GameObject& ui = Make("Canvas");
    ui.Add<Canvas>();
    GameObject& label = Make("song_txt", &ui);
    label.Add<UiRect>().sizeDelta = {200, 40};
    UiText& widget = label.Add<UiText>();
    struct Case {
        std::string text;
        bool cut;
    };
    // The first text is exactly as long as the cap and must come through whole; the second is ten
    // mebibytes long; the third has characters of two bytes, so a cut at an arbitrary byte could
    // split one.
    const Case cases[] = {
        {std::string(platform::kMaxDrawnTextBytes, 'a'), false},
        {std::string(10u << 20, 'a'), true},
        {[] {  // two-byte characters across the cut
             // Whole characters are added until the text is at least 10 bytes past the cap, so it
             // has to be cut whatever the cap is.
             std::string s;
             while (s.size() < platform::kMaxDrawnTextBytes + 10) s += "\xC3\xA9";
             return s;
         }(),
         true},
    };
    for (const Case& c : cases) {
        widget.text = c.text;
        const platform::DrawList& list = run.Draw();
        // The scene has no camera and no other widget, so the label is the only thing to draw.
        ASSERT_EQ(list.items.size(), 1u);
        const std::string& drawn = std::get<platform::DrawText>(list.items[0]).text;
        // The cap covers the three dots as well, so a cut text keeps at most the cap less 3 bytes
        // of its own.
        EXPECT_LE(drawn.size(), platform::kMaxDrawnTextBytes);
        if (!c.cut) {
            EXPECT_EQ(drawn, c.text);
            continue;
        }
        ASSERT_GE(drawn.size(), 3u);
        EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
        EXPECT_EQ(c.text.compare(0, drawn.size() - 3, drawn, 0, drawn.size() - 3), 0) << "a prefix of the text";
        // The first byte left out must not continue a character. In UTF-8 such bytes have the top
        // bits 10: 0xA9 & 0xC0 is 0x80, while the leading 0xC3 gives 0xC0. The index is in range,
        // since a cut text is longer than what was kept.
        EXPECT_NE(static_cast<unsigned char>(c.text[drawn.size() - 3]) & 0xC0, 0x80) << "cut before a character";
    }
}

// ---- Resources -----------------------------------------------------------------------

class ResourcesTest : public HostServicesTest {
protected:
    ResourcesTest() {
        // The test's name is part of the folder's name, so tests of this fixture do not share
        // files.
        root = std::filesystem::temp_directory_path() /
               ("engine-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left the folder behind, and its old files would
        // change what the searches find.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "user/Charts");
        std::filesystem::create_directories(root / "shipped/Charts");
        // The order matters: the first folder is searched first, so user files win over shipped
        // ones.
        Resources::SetSearchFolders({root / "user", root / "shipped"});
    }
    ~ResourcesTest() override { std::filesystem::remove_all(root); }
    void Write(const std::filesystem::path& p, const std::string& text) {
        // Lets a test write into folders the constructor did not make, such as "Weeks" or "Songs".
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps the bytes as given, which the picture and sound headers need. The
        // stream is a temporary, so the file is closed and complete before the next statement
        // loads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path root;
};

TEST_F(ResourcesTest, UserFolderIsSearchedBeforeTheShippedOne) {
    Write(root / "shipped/Charts/song.json", "shipped");
    Write(root / "shipped/Charts/other.txt", "only shipped");
    Write(root / "user/Charts/song.json", "user");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song")->text, "user");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/other")->text, "only shipped");
    // The asset carries the path it was asked for, without folder or extension, and so does not
    // tell which of the two folders it came from.
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song")->path, "Charts/song");
}

TEST_F(ResourcesTest, LoadsAreShared) {
    Write(root / "shipped/Charts/song.json", "a");
    auto first = Resources::Load<TextAsset>("Charts/song");
    // The file changes on disk while the first asset is still held; a second read would give
    // another object with the text "b".
    Write(root / "shipped/Charts/song.json", "b");
    // Compares the pointers, not the texts: both callers get the same object.
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song"), first);
}

TEST_F(ResourcesTest, MissingPathLogsOneLineNamingItAndGivesNothing) {
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/none"), nullptr);
    EXPECT_EQ(run.log().Count("Resource not found: \"Charts/none\""), 1);
    // The line counted above is also the only one, so searching two folders does not report the
    // miss twice.
    EXPECT_EQ(run.log().Lines().size(), 1u);
}

TEST_F(ResourcesTest, FilesComeBeforeProvidersAndExactBeforePrefix) {
    struct Record {
        std::string from;
    };
    // This prefix also covers "Weeks/Special1", so that path has two providers to choose from and
    // the longer prefix must win, whichever was registered first.
    Resources::RegisterPrefixProvider<Record>("Weeks/", [](const std::string& p) {
        return std::make_shared<Record>(Record{"prefix " + p});
    });
    Resources::RegisterPrefixProvider<Record>("Weeks/Special", [](const std::string& p) {
        return std::make_shared<Record>(Record{"longer prefix " + p});
    });
    Resources::RegisterProvider<Record>("Weeks/Week1", [] { return std::make_shared<Record>(Record{"exact"}); });
    // The loader is chosen by the file's extension and is given both the file and the path asked
    // for; only the path is used here.
    Resources::RegisterFileLoader<Record>({".rec"}, [](const std::filesystem::path&, const std::string& p) {
        return std::make_shared<Record>(Record{"file " + p});
    });
    // An empty file is enough, because the loader above never opens it. Its being there must beat
    // the "Weeks/" prefix provider.
    Write(root / "user/Weeks/Week2.rec", "");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Week1")->from, "exact");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Week2")->from, "file Weeks/Week2");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Week3")->from, "prefix Weeks/Week3");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Special1")->from, "longer prefix Weeks/Special1");
    // No file, exact provider or prefix fits this path, so the load gives null.
    EXPECT_EQ(Resources::Load<Record>("Other"), nullptr);
}

TEST_F(ResourcesTest, PicturesAndSoundsGoThroughTheBackend) {
    // A PNG header of 64 x 32 pixels is enough for the headless renderer.
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // Width and height as big-endian 32-bit numbers: 0x40 is 64 and 0x20 is 32.
    png += std::string("\0\0\0\x40\0\0\0\x20", 8);
    Write(root / "shipped/Pics/box.png", png);
    auto sprite = Resources::Load<Sprite>("Pics/box");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->Width(), 64);
    // Without other settings a picture has 100 pixels to the unit, so 64 pixels are 0.64 units.
    EXPECT_NEAR(sprite->Size().x, 0.64f, 1e-6);
    EXPECT_NEAR(sprite->Size().y, 0.32f, 1e-6);

    // A WAV header: 8000 Hz mono 16-bit, 16000 data bytes = 1 second.
    std::string wav = "RIFF";
    // WAV fields are little-endian, so the low byte goes first, whatever the byte order of the
    // machine.
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The first size counts all that follows it: 36 bytes of header and the data. A sample takes 2
    // bytes, so 8000 Hz mono is 16000 bytes a second, which makes the data last one second.
    wav += le32(36 + 16000) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) +
           le16(16) + "data" + le32(16000) + std::string(16000, '\0');
    Write(root / "shipped/Songs/beat.wav", wav);
    auto clip = Resources::Load<AudioClip>("Songs/beat");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 1.0, 1e-9);
    // The file starts like an Ogg file but cannot be decoded, so the load must give null and name
    // the piece in the log.
    Write(root / "shipped/Songs/other.ogg", "OggS not really");
    EXPECT_EQ(Resources::Load<AudioClip>("Songs/other"), nullptr);
    EXPECT_TRUE(run.log().Contains("Songs/other"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheContentFoldersAreRefused) {
    Write(root / "outside.json", "not content");
    Write(root / "user/Charts/song.json", "inside");
    const std::string outside = (root / "outside").string();
    // The first three point at the file outside, by going up, by going up through a subfolder, and
    // by a full path. The last two would lead to a file that exists inside, but are refused for
    // their form.
    for (const std::string path : {std::string("../outside"), std::string("Charts/../../outside"), outside,
                                   std::string("./Charts/song"), std::string("Charts//song")}) {
        // The log keeps growing over the loop; its size beforehand lets Since pick out the lines
        // of this path alone.
        const size_t before = run.log().Lines().size();
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
        auto said = run.log().Since(before);
        ASSERT_EQ(said.size(), 1u) << path;
        EXPECT_NE(said[0].find("refused"), std::string::npos) << said[0];
    }
    // The same file loads by its plain path, so the refusals above came from how the paths were
    // written.
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song")->text, "inside");
}

TEST_F(ResourcesTest, AFileThatCannotBeUsedRefusesThePieceInsteadOfFallingBack) {
    struct Case {
        const char* path;
        const char* reason;
    };
    // Each piece is spoilt in its own way in the user folder, and the reason must tell the ways
    // apart.
    const Case cases[] = {{"Charts/huge", "more than a chart may"},
                          {"Charts/endless", "leads outside its content folder"},
                          {"Charts/pipe", "not a regular file"},
                          {"Charts/folder", "not a regular file"},
                          {"Charts/away", "leads outside its content folder"}};
    Write(root / "user/Charts/huge.json", "");
    // One byte over the limit, so the size alone is the cause.
    std::filesystem::resize_file(root / "user/Charts/huge.json", kChartFile.maxBytes + 1);  // sparse: no disk used
    // Reading this link would never reach an end, so it has to be refused before its content is
    // read.
    std::filesystem::create_symlink("/dev/zero", root / "user/Charts/endless.json");
    // Nobody writes to this pipe, and opening one for reading would normally wait for a writer; a
    // load that tried would hang the test.
    ASSERT_EQ(::mkfifo((root / "user/Charts/pipe.json").c_str(), 0600), 0);  // a pipe never blocks the load
    std::filesystem::create_directories(root / "user/Charts/folder.json");
    // A link out of the folder to a file that would read well is refused too.
    Write(root / "elsewhere.json", "{}");
    std::filesystem::create_symlink(root / "elsewhere.json", root / "user/Charts/away.json");
    for (const Case& c : cases) {
        // A good shipped copy lies behind each spoilt user file, so a search that went on to the
        // next folder would succeed and the null check would fail.
        Write(root / "shipped" / (std::string(c.path) + ".json"), "shipped");
        const size_t before = run.log().Lines().size();
        EXPECT_EQ(Resources::Load<TextAsset>(c.path), nullptr) << c.path;
        std::string said;
        // The lines are joined because the reason and the refusal may stand in different ones.
        for (auto& line : run.log().Since(before)) said += line + "\n";
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("\"") + c.path + "\" refused"), std::string::npos) << said;
    }
}

TEST_F(ResourcesTest, ATextWithAByteOrderMarkReadsAsWithout) {
    // The first three bytes are the UTF-8 byte order mark; they must be gone from the text, or a
    // JSON reader could stumble over them.
    Write(root / "user/Charts/marked.json", "\xEF\xBB\xBF{\"song\": {}}");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/marked")->text, "{\"song\": {}}");
}

TEST(ResourcesHostTest, RegistriesBelongToTheHost) {
    struct Record {
        int n;
    };
    {
        headless::HeadlessRunner run;
        Resources::RegisterProvider<Record>("R", [] { return std::make_shared<Record>(Record{1}); });
        EXPECT_TRUE(Resources::Load<Record>("R"));
    }
    // The first runner has ended by now, and its provider must have gone with it, so the same path
    // finds nothing here.
    headless::HeadlessRunner fresh;
    EXPECT_FALSE(Resources::Load<Record>("R"));
}

// ---- Animator ---------------------------------------------------------------------------

std::shared_ptr<AnimatorController> PoseController() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    AnimationFrame tick;
    tick.duration = 0.1f;
    // After the name and frames come whether the state loops, the state that follows when it has
    // played through, and the parameter that picks its frame. Idle loops over two frames of 0.1 s.
    AnimationState idle{"Idle", {tick, tick}, true, "", ""};
    AnimationFrame left;
    left.duration = 0.2f;
    left.offset = {5, 0, 0};
    // Plays its single 0.2 s frame once and then goes back to Idle, which the timing tests below
    // count on.
    AnimationState pose{"Left", {left}, false, "Idle", ""};
    AnimationState held{"Held", {tick, tick}, false, "", ""};
    // The frame is chosen by the value of "fill" and not by time, so the four frames need no
    // durations.
    AnimationState meter{"Meter", {{}, {}, {}, {}}, false, "", "fill"};
    c->states = {idle, pose, held, meter};
    // Each entry gives the state to leave, the state to enter, and the parameter with the value
    // that triggers it. The empty name in the first lets "hold" lead to Held from Idle.
    c->transitions = {{"", "Held", "hold", true}, {"Held", "Idle", "hold", false}};
    return c;
}

// Each animator gets a controller of its own, so tests cannot disturb each other through it. No
// state is played yet; the caller does that.
Animator& AddPoseAnimator(GameObject& o) {
    auto& a = o.Add<Animator>();
    a.controller = PoseController();
    return a;
}

TEST_F(HostServicesTest, AnimatorPlaysStatesInGameTimeAndReturnsToIdle) {
    GameObject& o = Make("bf");
    o.Add<SpriteRenderer>();
    auto& a = AddPoseAnimator(o);
    a.Play("Idle");
    run.RunFrame();
    EXPECT_EQ(a.CurrentState(), "Idle");
    a.Play("Left");
    // The new frame can be read straight after Play, before any frame has run.
    EXPECT_EQ(a.CurrentFrame()->offset.x, 5);
    Time::SetTimeScale(0);
    // Five times as long as Left lasts, so it would have gone back to Idle if it followed real
    // time.
    run.RunSeconds(1);
    EXPECT_EQ(a.CurrentState(), "Left") << "stands still at rate 0";
    Time::SetTimeScale(1);
    // Longer than the 0.2 s of Left, so the state plays out and its follower takes over.
    run.RunSeconds(0.25);
    EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(HostServicesTest, DisabledAnimatorHoldsItsFrame) {
    GameObject& o = Make("bf");
    auto& a = AddPoseAnimator(o);
    a.Play("Left");
    a.SetEnabled(false);
    // The second spent disabled does not count towards the state's time: it is still Left, and it
    // only ends after the animator has been enabled again.
    run.RunSeconds(1);
    EXPECT_EQ(a.CurrentState(), "Left");
    a.SetEnabled(true);
    run.RunSeconds(0.3);
    EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(HostServicesTest, AnimatorParametersAndUnknownStates) {
    GameObject& o = Make("arrow");
    auto& a = AddPoseAnimator(o);
    a.Play("Idle");
    a.SetBool("hold", true);
    // Setting the parameter takes the transition at once, with no frame in between; clearing it
    // leads back the same way.
    EXPECT_EQ(a.CurrentState(), "Held");
    EXPECT_TRUE(a.GetBool("hold"));
    a.SetBool("hold", false);
    EXPECT_EQ(a.CurrentState(), "Idle");
    a.Play("Meter");
    a.SetFloat("fill", 0.6f);
    // Must be a reference, since the check below compares addresses with the controller's own
    // frames.
    auto& frames = a.controller->FindState("Meter")->frames;
    // With four frames 0.6 falls at 0.6 * 4 = 2.4, so the third frame, index 2, is shown.
    EXPECT_EQ(a.CurrentFrame(), &frames[2]);
    a.Play("Nope");
    // Asking for a state that does not exist leaves the current one playing and writes one line
    // with the state's and the object's name.
    EXPECT_EQ(a.CurrentState(), "Meter");
    EXPECT_EQ(run.log().Count("Animator: no state \"Nope\" on arrow"), 1);
}

// ---- Interface ---------------------------------------------------------------------------

class UiTest : public HostServicesTest {
protected:
    GameObject& Canvas_() {
        GameObject& c = Make("Canvas");
        c.Add<Canvas>().referenceResolution = {540, 960};
        return c;
    }
    // Position and size are in canvas units. Anchors and pivot keep their defaults, which place
    // the widget relative to the middle of its parent.
    GameObject& Widget(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
        GameObject& o = Make(name, &parent);
        auto& r = o.Add<UiRect>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }
};

TEST_F(UiTest, RectanglesScaleWithTheScreenHeight) {
    // Twice the reference height of 960, so each canvas unit becomes two pixels.
    run.host().SetScreenSize(1080, 1920);
    GameObject& canvas = Canvas_();
    EXPECT_FLOAT_EQ(canvas.Get<Canvas>()->ScaleFactor(), 2);
    GameObject& panel = Widget(canvas, "panel", {10, -20}, {100, 50});
    // Offset and size both double: the left edge is 540 + 20 - 100 = 460 and the lower edge 960 -
    // 40 - 50 = 870, counted upwards from the bottom of the screen.
    EXPECT_EQ(panel.Get<UiRect>()->ScreenRect(), (Rect{540 + 20 - 100, 960 - 40 - 50, 200, 100}));
    // An interface object's position is its pivot in screen pixels, here the middle of the panel:
    // 540 + 20 and 960 - 40.
    EXPECT_EQ(panel.Position(), (Vec3{560, 920, 0}));
    // Anchored to the lower-left corner of its parent, pivot at its own corner.
    GameObject& corner = Widget(panel, "corner", {5, 5}, {10, 10});
    auto& cr = *corner.Get<UiRect>();
    cr.anchorMin = cr.anchorMax = {0, 0};
    cr.pivot = {0, 0};
    // The parent's lower-left corner is (460, 870); the offset of 5 units adds 10 pixels each way.
    EXPECT_EQ(cr.ScreenRect(), (Rect{460 + 10, 870 + 10, 20, 20}));
    // Stretched across its parent.
    GameObject& fill = Widget(panel, "fill", {0, 0}, {0, 0});
    auto& fr = *fill.Get<UiRect>();
    fr.anchorMin = {0, 0};
    fr.anchorMax = {1, 1};
    // With the anchors on opposite corners, sizeDelta is added to the parent's size, so zero gives
    // exactly the parent's rectangle.
    EXPECT_EQ(fr.ScreenRect(), (Rect{460, 870, 200, 100}));
    // Setting the position of an interface object moves its pivot there.
    panel.SetPosition({600, 900, 0});
    EXPECT_EQ(panel.Position(), (Vec3{600, 900, 0}));
}

TEST_F(UiTest, PressesGoToTheTopmostTargetAndEachPointerLiftsOnItsOwn) {
    GameObject& canvas = Canvas_();
    GameObject& back = Widget(canvas, "back", {0, 0}, {540, 960});
    back.Add<UiImage>().raycastTarget = true;
    back.Add<Recorder>("back");
    // Covers x from 0 to 270 and y from 380 to 580; its neighbour on the right covers the other
    // half at the same height.
    GameObject& left = Widget(canvas, "left", {-135, 0}, {270, 200});
    auto& button = left.Add<UiButton>();
    int clicks = 0;
    button.onClick.push_back([&] { ++clicks; });
    left.Add<Recorder>("left");
    GameObject& right = Widget(canvas, "right", {135, 0}, {270, 200});
    right.Add<UiButton>();
    right.Add<Recorder>("right");
    // Lies over everything else, so if text took presses none of the widgets below would get one.
    GameObject& label = Widget(canvas, "label", {0, 0}, {540, 960});
    label.Add<UiText>();  // text is no raycast target

    // The two fingers overlap in time and lift in the reverse order, so each release must be
    // matched to its press by pointer number.
    run.PointerDownAt(1, {100, 480}, 0.10);   // finger 1 on left
    run.PointerDownAt(2, {400, 480}, 0.12);   // finger 2 on right
    run.PointerUpAt(2, {400, 480}, 0.20);
    // The release goes to the widget that was pressed, although the finger is over the background
    // by now. That gives "Up1" on left but no click.
    run.PointerUpAt(1, {100, 900}, 0.30);     // lifts away from the button
    run.Tap(0, {100, 480}, 0.5);              // the mouse: a whole click
    // y = 900 is above both buttons, whose upper edge is at 580, so the press falls through to the
    // background.
    run.Tap(0, {270, 900}, 0.7);              // on the background
    run.RunSeconds(1);
    EXPECT_EQ(CallsOf("left"), (Strings{"Awake", "OnEnable", "Start", "Down1", "Up1", "Down0", "Up0"}));
    EXPECT_EQ(CallsOf("right"), (Strings{"Awake", "OnEnable", "Start", "Down2", "Up2"}));
    EXPECT_EQ(CallsOf("back"), (Strings{"Awake", "OnEnable", "Start", "Down0", "Up0"}));
    EXPECT_EQ(clicks, 1) << "only the press that lifted on the button clicks";
}

TEST_F(UiTest, HigherCanvasIsOnTopAndInactiveWidgetsAreSkipped) {
    // Both canvases hold a widget of the same place and size, so only the canvas order decides
    // which one is pressed.
    GameObject& low = Canvas_();
    GameObject& high = Make("High");
    high.Add<Canvas>().sortingOrder = 5;
    GameObject& a = Widget(high, "a", {0, 0}, {100, 100});
    a.Add<UiButton>();
    a.Add<Recorder>("a");
    GameObject& b = Widget(low, "b", {0, 0}, {100, 100});
    b.Add<UiButton>();
    b.Add<Recorder>("b");
    run.Tap(0, {270, 480}, 0.1);
    run.RunSeconds(0.2);
    EXPECT_EQ(CallsOf("a").back(), "Up0");
    a.SetActive(false);
    // Scripted times count from the runner's start and not from this call: 0.2 s have passed, so
    // 0.3 lies inside the next run.
    run.Tap(0, {270, 480}, 0.3);
    run.RunSeconds(0.2);
    EXPECT_EQ(CallsOf("b").back(), "Up0");
}

// Canvases of one sorting order are drawn in tree order, whatever the order
// they were made in; a canvas inside another is drawn with it, once.
TEST_F(UiTest, CanvasesOfOneOrderAreDrawnInTreeOrder) {
    // "top" comes first in the tree but gets its canvas after "bottom", so the two orders disagree
    // on purpose.
    GameObject& top = Make("top");
    GameObject& bottom = Make("bottom");
    auto panel = [&](GameObject& canvas, Color color) {
        GameObject& p = Widget(canvas, "panel", {0, 0}, {100, 100});
        p.Add<UiImage>().color = color;
    };
    bottom.Add<Canvas>();
    panel(bottom, Color{0, 0, 255, 255});
    top.Add<Canvas>();
    panel(top, Color{255, 0, 0, 255});
    GameObject& inner = Make("inner", &top);
    // The order of -5 would put it below everything if it counted on its own; inside another
    // canvas it is still drawn after its parent's panel.
    inner.Add<Canvas>().sortingOrder = -5;
    panel(inner, Color{0, 255, 0, 255});

    const platform::DrawList& list = run.Draw();
    std::vector<Color> colors;
    // Each panel has one colour, so its first vertex is enough to tell which panel the item is. A
    // canvas drawn twice would add a fourth colour.
    for (auto& item : list.items) colors.push_back(std::get<platform::DrawGeometry>(item).vertices.at(0).color);
    EXPECT_EQ(colors, (std::vector<Color>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}));
}

TEST_F(UiTest, SliderClampsItsValue) {
    auto& s = Make("bar").Add<UiSlider>();
    s.SetValue(1.5f);
    EXPECT_EQ(s.Value(), 1);
    s.SetValue(-2);
    EXPECT_EQ(s.Value(), 0);
}

// ---- Draw list -------------------------------------------------------------------------

const platform::DrawGeometry& Geometry(const platform::DrawList& l, std::size_t i) {
    // Throws when there is no such item or when it is text, so a wrong draw list fails the test
    // instead of being misread.
    return std::get<platform::DrawGeometry>(l.items.at(i));
}

TEST_F(HostServicesTest, DrawListPutsTheWorldThroughTheCameraWithATopLeftOrigin) {
    Camera& cam = MainCamera({0, 0, -10}, 480);
    cam.backgroundColor = Color{1, 2, 3, 255};
    auto square = std::make_shared<Sprite>();
    Shape rect;
    rect.kind = Shape::Kind::Rect;
    rect.size = {2, 2};
    rect.color = Color{200, 100, 50, 255};
    square->shapes = {rect};

    GameObject& far = Make("far");
    // The camera looks from z = -10 towards larger z, so this square is the furthest away and is
    // drawn before the one at z = 0.
    far.SetLocalPosition({0, 0, 5});
    far.Add<SpriteRenderer>().sprite = square;
    GameObject& near = Make("near");
    near.SetLocalPosition({100, 200, 0});
    near.SetLocalScale({10, 10, 1});
    auto& sr = near.Add<SpriteRenderer>();
    sr.sprite = square;
    sr.color = Color{255, 255, 255, 128};
    GameObject& front = Make("front");
    auto& fsr = front.Add<SpriteRenderer>();
    fsr.sprite = square;
    // "front" has the same z as "near"; the sorting order alone puts it later in the list.
    fsr.sortingOrder = 2;
    GameObject& ui = Make("Canvas");
    ui.Add<Canvas>();
    GameObject& text = Make("score_txt", &ui);
    text.Add<UiRect>().sizeDelta = {200, 40};
    text.Add<UiText>().text = "Score: 0";

    const platform::DrawList& list = run.Draw();
    EXPECT_EQ(list.clear, (Color{1, 2, 3, 255}));
    EXPECT_EQ(list.width, 540);
    // In order: far, near, front, and then the label, since the interface is drawn over the world.
    ASSERT_EQ(list.items.size(), 4u);
    // Sorting order first, then the larger z (further away) first.
    const auto& nearGeo = Geometry(list, 1);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    // The bounds are taken over all vertices, so the check does not depend on the corner at which
    // the outline starts.
    for (auto& v : nearGeo.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // A 20 x 20 unit square at (100, 200): one unit per pixel, y flipped.
    EXPECT_NEAR(minX, 270 + 90, 1e-3);
    EXPECT_NEAR(maxX, 270 + 110, 1e-3);
    // The draw list counts y downwards: the middle is 480 - 200 = 280, so the square reaches from
    // 270 to 290.
    EXPECT_NEAR(minY, 480 - 210, 1e-3);
    EXPECT_NEAR(maxY, 480 - 190, 1e-3);
    // The renderer's colour multiplies that of the shape: white leaves red, green and blue as they
    // are, and 255 * 128 / 255 gives an alpha of 128.
    EXPECT_EQ(nearGeo.vertices[0].color, (Color{200, 100, 50, 128}));
    EXPECT_EQ(nearGeo.indices.size(), 6u);
    EXPECT_NEAR(Geometry(list, 0).vertices[0].x, 270 - 1, 1e-3) << "the far square comes first";
    const auto& t = std::get<platform::DrawText>(list.items.at(3));
    EXPECT_EQ(t.text, "Score: 0");
    // A box of 200 x 40 around the screen's middle (270, 480), given by its upper-left corner: 270
    // - 100 and 480 - 20.
    EXPECT_EQ(t.box, (Rect{170, 460, 200, 40}));
    EXPECT_FLOAT_EQ(t.pixelSize, 28);
    EXPECT_TRUE(run.renderer().ShowsText("Score"));
}

TEST_F(HostServicesTest, TexturedSpritesAndWidgetsBecomeQuads) {
    MainCamera({0, 0, 0}, 480);
    auto texture = run.renderer().CreateTexture(200, 100, nullptr);
    // The right half of the texture, 100 pixels per unit, pivot at the centre.
    auto half = Sprite::FromTexture(texture, {100, 0, 100, 100}, {0.5f, 0.5f}, 100);
    GameObject& o = Make("pic");
    // The picture is 100 pixels at 100 per unit, so 1 unit wide; scaled by 50 and seen at one unit
    // per pixel, it covers 50 x 50 pixels.
    o.SetLocalScale({50, 50, 1});
    o.Add<SpriteRenderer>().sprite = half;

    GameObject& canvas = Make("Canvas");
    canvas.Add<Canvas>();
    GameObject& panel = Make("panel", &canvas);
    panel.Add<UiRect>().sizeDelta = {200, 100};
    panel.Add<UiImage>().color = Color{0, 0, 255, 255};  // no picture: a flat panel
    GameObject& icon = Make("icon", &canvas);
    icon.Add<UiRect>().sizeDelta = {200, 100};
    icon.Add<UiImage>().sprite = half;  // square picture, kept square in a wide box
    GameObject& bar = Make("bar", &canvas);
    bar.Add<UiRect>().sizeDelta = {100, 10};
    bar.Add<UiSlider>().SetValue(0.25f);

    const platform::DrawList& list = run.Draw();
    // The sprite, the panel, the icon, and two items for the slider, whose filled part is the
    // last.
    ASSERT_EQ(list.items.size(), 5u);
    const auto& quad = Geometry(list, 0);
    EXPECT_EQ(quad.texture, texture);
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_NEAR(quad.vertices[0].x, 270 - 25, 1e-3);  // half a unit to the left, scaled by 50
    EXPECT_NEAR(quad.vertices[0].y, 480 - 25, 1e-3);  // the top-left corner
    // The right half of the texture begins at u = 100 / 200 = 0.5 and ends at 1, while v spans the
    // full height.
    EXPECT_NEAR(quad.vertices[0].u, 0.5f, 1e-6);
    EXPECT_NEAR(quad.vertices[0].v, 0, 1e-6);
    EXPECT_NEAR(quad.vertices[2].u, 1, 1e-6);
    EXPECT_NEAR(quad.vertices[2].v, 1, 1e-6);

    const auto& flat = Geometry(list, 1);
    EXPECT_EQ(flat.texture, nullptr);
    EXPECT_EQ(flat.vertices[0].color, (Color{0, 0, 255, 255}));
    EXPECT_NEAR(flat.vertices[0].x, 170, 1e-3);
    EXPECT_NEAR(flat.vertices[0].y, 430, 1e-3);

    const auto& fitted = Geometry(list, 2);
    // The height of 100 limits the picture, so it is 100 wide and starts at 270 - 50 = 220, not at
    // the box's edge of 170.
    EXPECT_NEAR(fitted.vertices[0].x, 220, 1e-3) << "100 x 100, centred in the 200 x 100 box";
    EXPECT_NEAR(fitted.vertices[1].x, 320, 1e-3);

    const auto& fill = Geometry(list, 4);
    EXPECT_NEAR(fill.vertices[1].x - fill.vertices[0].x, 25, 1e-3) << "a quarter of the bar";
}

TEST_F(HostServicesTest, EllipsesAreTessellatedTheSameWayEveryTime) {
    MainCamera({0, 0, 0}, 480);
    auto dot = std::make_shared<Sprite>();
    Shape e;
    e.kind = Shape::Kind::Ellipse;
    e.size = {40, 20};
    Shape star;
    star.kind = Shape::Kind::Polygon;
    star.points = {{0, 10}, {2, 2}, {10, 0}, {2, -2}, {0, -10}, {-2, -2}, {-10, 0}, {-2, 2}};  // concave
    dot->shapes = {e, star};
    Make("dot").Add<SpriteRenderer>().sprite = dot;
    // Copies, not references, so the first result is kept whatever the second Draw does with its
    // list.
    auto first = Geometry(run.Draw(), 0);
    auto second = Geometry(run.Draw(), 0);
    EXPECT_EQ(first.vertices.size(), second.vertices.size());
    EXPECT_EQ(first.indices, second.indices);
    EXPECT_EQ(first.indices.size() % 3, 0u);
    // The concave star needs its 8 points in 6 triangles.
    EXPECT_EQ(first.indices.size(), (first.vertices.size() - 8 - 2) * 3 + 6 * 3);
    // The size spans all shapes together; the ellipse is 40 wide and the star only 20, so the
    // ellipse decides.
    EXPECT_NEAR(dot->Size().x, 40, 1e-3);
}

TEST_F(HostServicesTest, AnimatorPoseIsAppliedWhenDrawing) {
    MainCamera({0, 0, 0}, 480);
    auto square = std::make_shared<Sprite>();
    Shape rect;
    rect.kind = Shape::Kind::Rect;
    rect.size = {2, 2};
    square->shapes = {rect};
    GameObject& o = Make("bf");
    o.Add<SpriteRenderer>().sprite = square;
    auto& a = AddPoseAnimator(o);
    a.Play("Left");  // offset 5 units to the right
    const auto& g = Geometry(run.Draw(), 0);
    // Half the square's width left of the middle, moved by the pose: 270 + 5 - 1 = 274. The offset
    // is added only while drawing.
    EXPECT_NEAR(g.vertices[0].x, 270 + 5 - 1, 1e-3);
    EXPECT_EQ(o.Position().x, 0) << "the transform is not touched";
}

TEST_F(HostServicesTest, TrailKeepsTheLastPositionsOfItsTime) {
    GameObject& o = Make("note");
    auto& trail = o.Add<TrailRenderer>();
    // 0.1 s are 6 frames, so of the 30 positions below only the last few may remain.
    trail.time = 0.1f;
    for (int i = 0; i < 30; ++i) {
        o.SetLocalPosition({static_cast<float>(i), 0, 0});
        run.RunFrame();
    }
    ASSERT_FALSE(trail.Points().empty());
    // The newest point comes first; the last position set was 29.
    EXPECT_EQ(trail.Points().front().x, 29);
    // A little more than 6, which leaves room for the points at both ends of the time span.
    EXPECT_LE(trail.Points().size(), 8u);
    trail.time = 0;
    run.RunFrame();
    // With no time to look back on, the older points are dropped at the next frame and the current
    // position alone remains.
    EXPECT_EQ(trail.Points().size(), 1u);
}

}  // namespace
