// The autoplay bot through pauses with notes on screen: the real game scene,
// played headless by the runner's bot, paused from the pause panel at
// moments when notes are falling. Every note in flight stands still through
// the pause and reaches its receptor on its beat against the music; the bot
// presses only while the song's clock runs, and every note is perfect.
#include <gtest/gtest.h>

#if defined(ARROWDUEL_HAVE_SIMULATE) && defined(ARROWDUEL_HAVE_CONTENT)

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "../support/Wav.h"
#include "SceneLookup.h"
#include "app/GameSetup.h"
#include "app/PlayRunner.h"
#include "data/ChartCheck.h"
#include "content/ShippedContent.h"
#include "data/Chart.h"
#include "data/SceneNames.h"
#include "data/StoreKeys.h"
#include "engine/Audio.h"
#include "engine/ObjectFwd.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/GameManager.h"
#include "gameplay/Interruptions.h"
#include "gameplay/SongClock.h"
#include "gameplay/TimingVolumes.h"
#include "gameplay/UiManager.h"

namespace {

namespace fs = std::filesystem;

struct ChartNote {
    double at;  // s
    int lane;
    double hold;  // s
};

// How a pause is made.
enum class Kind {
    Once,        // pause, wait, resume
    Twice,       // the pause control pressed a second time a frame later
    InTheWait,   // paused again 0.3 s into the resume's 0.7 s wait
};

struct PauseAt {
    double songTime;  // s on the song's clock
    Kind kind;
};

std::string ChartJson(const std::vector<ChartNote>& notes) {
    std::string entries;
    for (const ChartNote& n : notes)
        entries += (entries.empty() ? "" : ",") + ("[" + std::to_string(std::lround(n.at * 1000)) + "," +
                                                   std::to_string(n.lane) + "," +
                                                   std::to_string(std::lround(n.hold * 1000)) + "]");
    return R"({"song": {"song": "first-steps", "notes": [{"mustHitSection": true, "sectionNotes": [)" + entries +
           "]}]}}";
}

// Week 0's normal chart as shipped: its player's notes.
std::vector<ChartNote> ShippedWeek0() {
    std::ifstream in(content::ShippedContentFolder() / "Songs/first-steps/normal.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ChartNote> notes;
    auto root = data::ReadChart(text);
    if (!root || !root->song) return notes;
    for (const data::Note& section : root->song->notes)
        if (section.mustHitSection)
            for (const auto& e : section.sectionNotes) notes.push_back({e[0] * 0.001, int(e[1]), e[2] * 0.001});
    std::sort(notes.begin(), notes.end(), [](const ChartNote& a, const ChartNote& b) { return a.at < b.at; });
    return notes;
}

// A note every 120 ms for a minute, the lanes strictly in turn.
std::vector<ChartNote> EveryHundredTwentyMs() {
    std::vector<ChartNote> notes;
    for (int i = 0; 2.0 + 0.12 * i <= 60.0 + 1e-9; ++i) notes.push_back({2.0 + 0.12 * i, i % 4, 0});
    return notes;
}

class BotRun {
public:
    // `own`: a chart (and silent tracks) in place of week 0's song; empty
    // plays the shipped song.
    BotRun(double fps, const std::vector<ChartNote>& own, double trackSeconds, double advertSeconds) {
        savedFolders_ = engine::Resources::SearchFolders();
        game::GameManager::actualSong = 0;
        app::PlayOptions options;
        options.fps = fps;
        play_ = std::make_unique<app::PlayRunner>(options);
        app::Options game;
        if (!own.empty()) {
            static int n = 0;
            folder_ = fs::temp_directory_path() /
                      ("arrowduel-autoplay-pause-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
            fs::create_directories(folder_ / "Songs/first-steps");
            std::ofstream(folder_ / "Songs/first-steps/normal.json") << ChartJson(own);
            testwav::WriteSilence(folder_ / "Songs/first-steps/Inst.wav", trackSeconds);
            testwav::WriteSilence(folder_ / "Songs/first-steps/Voices.wav", trackSeconds);
            game.content = folder_.string();
        }
        app::SetUpGame(game);
        auto& store = play_->headless().store();
        store.SetString(data::keys::gamemode.name, std::string(data::gamemodes::storyMode));
        store.SetInt(data::keys::week.name, 0);
        store.SetInt(data::keys::diff.name, 0);
        play_->OnJudged([this](int, bool hit, const std::string& judgement, double) {
            judged.push_back(hit ? judgement : "miss");
            if (engine::Time::TimeScale() == 0 || !game::lanes::SongClockRanThisFrame()) ++judgedWhileStopped;
        });
        play_->SetAutoplay(true);
        // An interstitial shown at a resume holds the song this long.
        play_->headless().ads().SetInterstitialSeconds(advertSeconds);
        app::StartIn(game::kGameSceneName, data::Settings{});
    }
    ~BotRun() {
        play_.reset();
        engine::Resources::SetSearchFolders(savedFolders_);
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }

    game::GameManager* gm() const { return game::GameManager::instance.get(); }
    bool Started() const {
        auto* g = gm();
        return g && g->gameStarted && g->arrowSpawner && g->arrowSpawner->songStartRealTime >= 0;
    }
    bool Ended() const { return gm() && gm()->Ended(); }

    // One step of the runner (to the next frame or the bot's next press),
    // then every note in flight is measured.
    // The song's clock is read after every frame, paused or not (as a
    // display of the song's position would).
    void Step() {
        play_->Step();
        songTime = game::lanes::SongTimeNow();
        Measure();
    }
    void RunReal(double seconds) {
        const double end = play_->Now() + seconds;
        while (play_->Now() < end - 1e-9 && !Ended()) Step();
    }
    void RunToSong(double songTime) {
        const double limit = play_->Now() + 200;
        while (game::lanes::SongTimeNow() < songTime - 1e-9 && !Ended() && play_->Now() < limit) Step();
    }

    void Autoplay(bool on) { play_->SetAutoplay(on); }
    void Start() {
        while (!Started() && play_->Now() < 30) Step();
    }
    void ToTheEnd() {
        const double limit = play_->Now() + 200;
        while (!Ended() && play_->Now() < limit) Step();
    }

    // Real seconds with the song paused: nothing is judged meanwhile.
    void StayPaused(double seconds, const PauseAt& p) {
        const auto before = judged.size();
        const double pausedAt = game::lanes::SongTimeNow();
        bool moved = false;
        const double end = play_->Now() + seconds;
        while (play_->Now() < end - 1e-9) {
            Step();
            moved = moved || songTime != pausedAt;
        }
        EXPECT_FALSE(moved) << "the song's clock stands still in the pause at " << p.songTime;
        EXPECT_EQ(judged.size(), before) << "nothing is judged while the song stands, paused at " << p.songTime;
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    }

    void Pause(const PauseAt& p) {
        RunToSong(p.songTime);
        game::UiManager& ui = *gm()->uiManager;
        ui.PauseGame();
        if (p.kind == Kind::Twice) {
            Step();
            ui.PauseGame();
        }
        StayPaused(3, p);
        if (p.kind == Kind::InTheWait) {
            ui.ResumeGame(nullptr);
            RunReal(0.3);
            ui.PauseGame();
            StayPaused(2, p);
        }
        ui.ResumeGame(nullptr);
        if (game::interruptions::AdvertOnScreen()) {
            ++advertHolds;
            const auto before = judged.size();
            while (game::interruptions::AdvertOnScreen()) Step();
            EXPECT_EQ(judged.size(), before) << "nothing is judged while an advert holds the resume at " << p.songTime;
        }
        ++pauses;
    }

    // The song from its start to its end, with the pauses.
    void Play(const std::vector<PauseAt>& at) {
        Start();
        ASSERT_TRUE(Started());
        for (const PauseAt& p : at) Pause(p);
        ToTheEnd();
        ASSERT_TRUE(Ended());
    }

    // Where each note in flight stands against the music: the music's
    // position at the last physics step, plus the probe's height above its
    // receptor's centre in seconds of fall, is when it reaches the receptor.
    // Each is held against the nearest note of its lane in the chart.
    void Measure() {
        auto* g = gm();
        if (!g || !g->instMusic || !g->arrowSpawner || !g->arrowSpawner->arrowsParent) return;
        const double music = g->instMusic->Time() - (engine::Time::GameTime() - engine::Time::FixedTime());
        game::ArrowTopFixed* receptors[4] = {g->left.get(), g->down.get(), g->up.get(), g->right.get()};
        for (engine::GameObject* child : testing_scenes::ChildrenOf(*g->arrowSpawner->arrowsParent)) {
            if (!engine::ActiveInHierarchy(*child) || !engine::Get<game::Arrow>(*child)) continue;
            engine::GameObject* probe = nullptr;
            for (engine::GameObject* c : testing_scenes::ChildrenOf(*child))
                if (engine::Get<game::TimingProbe>(*c)) probe = c;
            if (!probe) continue;
            int lane = 0;
            for (int l = 1; l < 4; ++l)
                if (std::fabs(engine::Position(receptors[l]->gameObject()).x - engine::Position(*child).x) <
                    std::fabs(engine::Position(receptors[lane]->gameObject()).x - engine::Position(*child).x))
                    lane = l;
            const double above = engine::Position(*probe).y - engine::Position(receptors[lane]->gameObject()).y;
            if (above < -0.05 * game::Arrow::kSpeed) continue;  // a hold's probe long past its receptor
            const double arrival = music + above / game::Arrow::kSpeed;
            const ChartNote* nearest = nullptr;
            for (const ChartNote& n : *chart)
                if (n.lane == lane && (!nearest || std::fabs(n.at - arrival) < std::fabs(nearest->at - arrival)))
                    nearest = &n;
            if (!nearest) continue;
            const double error = std::fabs(arrival - nearest->at);
            seen[nearest->at] = true;
            if (error > worstError) {
                worstError = error;
                worstAt = nearest->at;
            }
        }
    }

    const std::vector<ChartNote>* chart = nullptr;
    std::vector<std::string> judged;
    int judgedWhileStopped = 0;
    int pauses = 0;
    int advertHolds = 0;  // resumes held by an advert
    double songTime = 0;  // the song's clock after the last step
    double worstError = 0, worstAt = 0;
    std::map<double, bool> seen;

private:
    std::vector<fs::path> savedFolders_;
    fs::path folder_;
    std::unique_ptr<app::PlayRunner> play_;
};

struct Case {
    const char* name;
    std::vector<ChartNote> (*chart)();
    double trackSeconds;  // of the silent tracks of a chart of its own (0: the shipped song)
    double advertSeconds;  // an interstitial at a resume stays this long (0: closes at once)
    std::vector<PauseAt> pauses;
};

// Two notes 450 ms apart in one lane (the closest the lanes take), a hold,
// and a pause between the two.
std::vector<ChartNote> CloseInOneLane() {
    return {{3.0, 2, 0}, {3.45, 2, 0}, {3.6, 0, 0}, {4.2, 1, 0.8}, {5.5, 3, 0}};
}

const Case kCases[] = {
    {"Week0",
     ShippedWeek0,
     0,
     0,
     {
         {14.0, Kind::Once},       // 0.4 s before the player's first note, three falling
         {21.3, Kind::InTheWait},  // notes at 21.6, 22.2, 22.8
         {36.3, Kind::Twice},      // notes at 36.6 and 38.4
         {53.7, Kind::Once},       // between two notes of the left lane (53.4, 54.0)
         {58.5, Kind::Once},       // at a note's own time
         {76.8, Kind::Once},       // in the middle of the hold from 76.2 to 77.4
     }},
    {"EveryHundredTwentyMs",
     EveryHundredTwentyMs,
     61,
     2,
     {
         {5.0, Kind::Once},
         {12.06, Kind::Once},  // between two notes of one lane, 480 ms apart
         {20.0, Kind::Twice},
         {30.02, Kind::InTheWait},
         {41.48, Kind::Once},  // at a note's own time
     }},
    {"CloseInOneLane",
     CloseInOneLane,
     7,
     0,
     {
         {3.225, Kind::Once},  // between the two notes of the up lane
         {4.6, Kind::Once},    // mid-hold
     }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AutoplayPause : public ::testing::TestWithParam<std::tuple<Case, double>> {};

TEST_P(AutoplayPause, EveryNoteInFlightWaitsAndComesOnItsBeatEveryPressPerfect) {
    const auto& [c, fps] = GetParam();
    const std::vector<ChartNote> chart = c.chart();
    ASSERT_FALSE(chart.empty());
    if (c.trackSeconds > 0) {
        auto root = data::ReadChart(ChartJson(chart));
        ASSERT_TRUE(root && root->song);
        const data::PlayWarnings warnings = data::CheckPlay(*root->song, c.trackSeconds * 1000);
        EXPECT_TRUE(warnings.clamped.empty() && warnings.badly.empty()) << "the chart plays as written";
    }
    BotRun run(fps, c.trackSeconds > 0 ? chart : std::vector<ChartNote>{}, c.trackSeconds, c.advertSeconds);
    run.chart = &chart;
    run.Play(c.pauses);
    ASSERT_EQ(run.pauses, int(c.pauses.size()));
    if (c.advertSeconds > 0) {
        EXPECT_GT(run.advertHolds, 0) << "an advert held a resume";
    }

    EXPECT_EQ(run.judgedWhileStopped, 0) << "the bot presses only while the song's clock runs";
    EXPECT_EQ(run.judged, std::vector<std::string>(chart.size(), "perfect")) << "every note once, perfect";
    EXPECT_EQ(run.gm()->totalMissed, 0);
    EXPECT_EQ(run.seen.size(), chart.size()) << "every note was seen falling";
    EXPECT_LT(run.worstError, 0.001) << "seconds between a note's arrival and its chart time (the note at "
                                     << run.worstAt << " s)";
    EXPECT_TRUE(engine::ActiveSelf(*run.gm()->uiManager->winPanel)) << "the song is won";
}

INSTANTIATE_TEST_SUITE_P(Charts, AutoplayPause,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(60.0, 43.0)),
                         [](const ::testing::TestParamInfo<std::tuple<Case, double>>& i) {
                             return std::string(std::get<0>(i.param).name) + "At" +
                                    std::to_string(int(std::get<1>(i.param))) + "fps";
                         });

// Off, the bot presses nothing more, and lets go of a hold at once; on
// again, it plays the notes already falling, on their beat.
TEST(AutoplayOnAndOff, OffPressesNothingAndOnAgainPlaysTheNotesStillFalling) {
    const std::vector<ChartNote> chart = ShippedWeek0();
    BotRun run(60, {}, 0, 0);
    run.chart = &chart;
    run.Start();
    ASSERT_TRUE(run.Started());
    run.RunToSong(14.0);  // the notes of 14.4, 15.0 and 15.6 are falling
    run.Autoplay(false);
    run.RunToSong(17.0);  // the note of 18.0 started falling meanwhile
    EXPECT_TRUE(run.judged.empty()) << "turned off, it presses nothing it had coming";
    run.Autoplay(true);
    run.RunToSong(76.5);  // holding the note of 76.2 (1.2 s)
    game::ArrowTopFixed& down = *run.gm()->down;
    EXPECT_TRUE(down.isUserHolding);
    run.Autoplay(false);
    run.Step();
    EXPECT_FALSE(down.isUserHolding) << "turned off, it lets go at once";
    run.Autoplay(true);
    run.ToTheEnd();
    // The four notes of 14.4 to 16.2 and the hold went unplayed; every
    // other note perfect.
    EXPECT_EQ(run.judged, std::vector<std::string>(chart.size() - 4, "perfect"));
    EXPECT_EQ(run.gm()->totalMissed, 0);
}

}  // namespace

#endif
