// Registers everything the game ships with the resource store: the song audio
// (made from the song descriptions on first load), the stage pieces, the lane
// pieces and the pictures. Files (charts, records) come from the content
// folder; a file of the same path in the player's folder wins over all of it.
#include "content/ShippedContent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "content/Art.h"
#include "content/Characters.h"
#include "content/Stage.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "gameplay/SpriteScaler.h"
#include "songgen/Song.h"
#include "songgen/SongFiles.h"

#ifndef ARROWDUEL_CONTENT_DIR
// Used when the build names no folder. Being relative, it is looked up from the directory the game
// is started in.
#define ARROWDUEL_CONTENT_DIR "content"
#endif

namespace content {
namespace {

using engine::Resources;

// The sprite is made at registration and held by the provider, so every load of this path hands
// out the same one.
void SpritePiece(const std::string& path, art::Shapes shapes) {
    auto sprite = art::MakeSprite(path, std::move(shapes));
    Resources::RegisterProvider<engine::Sprite>(path, [sprite] { return sprite; });
}

// A character: a picture on a SpriteRenderer, played by an Animator.
void CharacterPiece(const std::string& path, std::shared_ptr<engine::AnimatorController> controller, int sortingOrder) {
    // The function given here runs for each object built from the prefab, long after this call has
    // returned, so it captures by value. The controller is shared by all those objects.
    Resources::RegisterPrefab(path, [controller, sortingOrder, path](engine::GameObject& root) {
        // The object is named after the last part of the path: "Players/3" gives "3". A path
        // without a slash is used whole, because npos + 1 wraps to 0.
        root.SetName(path.substr(path.rfind('/') + 1));
        auto& renderer = root.Add<engine::SpriteRenderer>();
        renderer.sortingOrder = sortingOrder;
        // Gives the renderer a picture from the start, before the animator has played anything. A
        // controller without its default state, or with no frames in it, leaves the sprite unset.
        if (const auto* state = controller->FindState(controller->defaultState); state && !state->frames.empty())
            renderer.sprite = state->frames.front().sprite;
        root.Add<engine::Animator>().controller = controller;
    });
}

// "Songs/<id>/Inst" or "Songs/<id>/Voices": made from songs/<id>.json, looked
// for in each content folder in turn (so a player may add descriptions too).
std::optional<platform::GeneratedSound> SongSound(const std::string& path) {
    const std::string prefix = "Songs/";
    // For "Songs/abc/Inst" the search starts after the 6 characters of the prefix and finds the
    // slash at 9, giving the id "abc" and the track "Inst". The prefix itself is not checked, so
    // callers must pass only paths that begin with it.
    auto slash = path.find('/', prefix.size());
    if (slash == std::string::npos) return std::nullopt;
    std::string id = path.substr(prefix.size(), slash - prefix.size());
    std::string track = path.substr(slash + 1);
    // The id becomes part of a file name, so dots and slashes are refused: an id of ".." cannot
    // lead out of the songs folder. This also means that a song id may not contain a dot. Anything
    // after the track name, as in "Inst/x", fails the comparison too.
    if ((track != "Inst" && track != "Voices") || id.empty() || id.find_first_of("./\\") != std::string::npos)
        return std::nullopt;
    // The shipped folder is added at the end even if the list already has it. A repeat does no
    // harm, as the first folder holding the file ends the search, and songs can be found before
    // the search folders are set up.
    std::vector<std::filesystem::path> folders = Resources::SearchFolders();
    folders.push_back(ShippedContentFolder());
    for (const auto& folder : folders) {
        auto file = folder / "songs" / (id + ".json");
        std::error_code ec;
        // Tests the entry itself without following a link, so a link with a missing target still
        // counts as found and is left to LoadDescription. The first folder with an entry decides:
        // if its description cannot be used, the result is empty and later folders are not tried.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
        std::string error;
        auto desc = songgen::LoadDescription(file, &error, folder);
        if (!desc) {
            engine::Log::Write("song description not usable: " + error);
            return std::nullopt;
        }
        // The notes are composed here; the samples are synthesised by the
        // sound device (on a worker thread, or a piece per frame in the
        // browser page, at its own rate) or not at all.
        auto song = std::make_shared<const songgen::Composition>(songgen::Compose(*desc));
        const bool inst = track == "Inst";
        platform::GeneratedSound sound;
        // Rounds the length down to whole samples at kSampleRate. At a rate of 1000, for example,
        // 2.3456 seconds would become 2.345.
        sound.seconds = std::floor(song->LengthSeconds() * songgen::kSampleRate) / songgen::kSampleRate;
        // The function shares ownership of the composition, which therefore outlives this call. It
        // is const, so both ways of making the sound can read the same one. A rate of 0 or less
        // means kSampleRate.
        sound.make = [song, inst](int sampleRate) {
            const int rate = sampleRate > 0 ? sampleRate : songgen::kSampleRate;
            songgen::Pcm pcm = inst ? songgen::SynthesizeInstrumental(*song, rate) : songgen::SynthesizeVoice(*song, rate);
            platform::PcmData data;
            data.sampleRate = pcm.sampleRate;
            data.channels = 1;
            data.samples = std::move(pcm.samples);
            return data;
        };
        // Each call begins a separate synthesis with its own progress, kept alive by the step it
        // returns.
        sound.makeInSteps = [song, inst](int sampleRate) -> platform::GeneratedSound::Step {
            using Part = songgen::TrackSynthesis::Part;
            auto synthesis = std::make_shared<songgen::TrackSynthesis>(
                *song, inst ? Part::Instrumental : Part::Voice, sampleRate > 0 ? sampleRate : songgen::kSampleRate);
            // Holds song as well, so the composition lasts as long as the synthesis built on it.
            // Until the track is finished the step returns false and leaves out untouched; then it
            // moves the samples out and returns true.
            return [song, synthesis](std::size_t samples, platform::PcmData& out) {
                if (!synthesis->Step(samples)) return false;
                songgen::Pcm pcm = synthesis->Take();
                out.sampleRate = pcm.sampleRate;
                out.channels = 1;
                out.samples = std::move(pcm.samples);
                return true;
            };
        };
        return sound;
    }
    return std::nullopt;
}

// An empty result from SongSound, for a malformed path or an absent or unusable description,
// becomes a null clip.
std::shared_ptr<engine::AudioClip> SongAudio(const std::string& path) {
    std::optional<platform::GeneratedSound> sound = SongSound(path);
    return sound ? engine::AudioClip::Generated(path, std::move(*sound)) : nullptr;
}

// The same track described, not made (the free-play preview makes a stretch of it).
std::shared_ptr<engine::SoundSource> SongSource(const std::string& path) {
    // This composes the song anew and shares nothing with a clip that SongAudio made from the same
    // path.
    std::optional<platform::GeneratedSound> sound = SongSound(path);
    return sound ? std::make_shared<engine::SoundSource>(engine::SoundSource{path, std::move(*sound)}) : nullptr;
}

// "Music/Menu": the menus' loop, the instrumental of music/menu.json.
std::shared_ptr<engine::AudioClip> MenuMusic() {
    // Read from the shipped folder alone, without the walk through the search folders that
    // SongSound makes.
    auto file = ShippedContentFolder() / "music" / "menu.json";
    std::string error;
    auto desc = songgen::LoadDescription(file, &error, ShippedContentFolder());
    if (!desc) {
        engine::Log::Write("menu music not usable: " + error);
        return nullptr;
    }
    // Unlike a song's track, the whole loop is synthesised here before the function returns, so
    // the caller waits for it. No rate is passed, and SoundLengths reports the rate used, so a
    // change here has to be made there too.
    songgen::Pcm pcm = songgen::SynthesizeInstrumental(songgen::Compose(*desc));
    platform::PcmData data;
    data.sampleRate = pcm.sampleRate;
    data.channels = 1;
    data.samples = std::move(pcm.samples);
    return engine::AudioClip::FromSamples("Music/Menu", std::move(data));
}

// "Sounds/Click": a short bright tick for the menu buttons.
std::shared_ptr<engine::AudioClip> ClickSound() {
    platform::PcmData data;
    data.sampleRate = 22050;
    data.channels = 1;
    // 22050 * 6 / 100 = 1323 samples, or 0.06 seconds. Multiplying first keeps the integer
    // division from cutting 6 / 100 down to 0.
    const int n = data.sampleRate * 6 / 100;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(data.sampleRate);
        // Falls to about 0.015 by the last sample (exp(-4.2)), so the tick ends without an audible
        // step.
        float envelope = std::exp(-t * 70.0f);
        // The pitch glides down: the phase 1400 t - 6000 t * t has the slope 1400 - 12000 t, which
        // runs from 1400 Hz to 680 Hz at 0.06 seconds.
        data.samples.push_back(0.45f * envelope * std::sin(2 * 3.14159265f * (1400.0f - 6000.0f * t) * t));
    }
    return engine::AudioClip::FromSamples("Sounds/Click", std::move(data));
}

// Backgrounds and controllers are drawn once here and shared by the prefabs. The sorting orders
// form one scale with those in RegisterLanes: background -100, walker 9, players 10, receptors 18,
// hold tails 19, arrows 20 and Juicy 25.
void RegisterStage() {
    for (int week = 0; week < kWeeks; ++week) {
        auto background = art::MakeSprite("Background " + std::to_string(week), Background(week));
        Resources::RegisterPrefab("Backgrounds/Background _ Week" + std::to_string(week), [background, week](engine::GameObject& root) {
            root.SetName("Background _ Week" + std::to_string(week));
            auto& renderer = root.Add<engine::SpriteRenderer>();
            renderer.sprite = background;
            renderer.sortingOrder = -100;
            root.Add<game::SpriteScaler>().offset = 1;
        });
        CharacterPiece("Players/" + std::to_string(week), OpponentController(OpponentLook(week)), 10);
    }
    CharacterPiece("Bf/PlayerBf", PlayerController(PlayerLook()), 10);
    CharacterPiece("Bf/PlayerBox", PlayerController(BoxLook()), 10);
    CharacterPiece("Stage/Walker", WalkerController(WalkerLook()), 9);
}

void RegisterLanes() {
    // The index is the lane number, which is also passed to LaneArrow, LaneColor and
    // ReceptorController. The array must stay static: the prefab functions below use it without
    // capturing it and run after this function has ended.
    static const char* names[4] = {"Left", "Down", "Up", "Right"};
    for (int lane = 0; lane < 4; ++lane) {
        auto arrow = art::MakeSprite(std::string("arrow ") + names[lane], LaneArrow(lane));
        engine::Color color = LaneColor(lane);
        Resources::RegisterPrefab(std::string("Lanes/Arrow") + names[lane], [arrow, color, lane](engine::GameObject& root) {
            root.SetName(std::string("Arrow") + names[lane]);
            auto& renderer = root.Add<engine::SpriteRenderer>();
            renderer.sprite = arrow;
            renderer.sortingOrder = 20;
            // The hold tail: shown by the game for hold notes only.
            auto& tail = root.GetScene().Create("Trail", &root);
            // The tail is a child object, so it moves with the arrow yet can be switched on by
            // itself. It fades from alpha 220 to 60 and narrows from 46 to 34 along its length.
            auto& trail = tail.Add<engine::TrailRenderer>();
            trail.startColor = color.WithAlpha(220);
            trail.endColor = color.WithAlpha(60);
            trail.startWidth = 46;
            trail.endWidth = 34;
            trail.sortingOrder = 19;
            tail.SetActive(false);
        });
        auto controller = ReceptorController(lane);
        Resources::RegisterPrefab(std::string("Lanes/Receptor") + names[lane], [controller, lane](engine::GameObject& root) {
            root.SetName(std::string("Receptor") + names[lane]);
            auto& renderer = root.Add<engine::SpriteRenderer>();
            renderer.sortingOrder = 18;
            // Needs a default state with at least one frame from ReceptorController, as neither is
            // tested here, unlike in CharacterPiece.
            renderer.sprite = controller->FindState(controller->defaultState)->frames.front().sprite;
            root.Add<engine::Animator>().controller = controller;
        });
    }
    auto juicy = JuicyController();
    Resources::RegisterPrefab("Lanes/Juicy", [juicy](engine::GameObject& root) {
        root.SetName("Juicy");
        auto& renderer = root.Add<engine::SpriteRenderer>();
        renderer.sortingOrder = 25;
        // Relies on JuicyController having a state spelled "idle" in small letters, with at least
        // one frame.
        renderer.sprite = juicy->FindState("idle")->frames.front().sprite;
        root.Add<engine::Animator>().controller = juicy;
    });
}

// Draws all the pictures during registration, so loading one later costs no drawing.
void RegisterPictures() {
    SpritePiece("Pictures/Judgement/Perfect", JudgementPicture("PERFECT!", engine::Color::Hex(0xFFD23F), engine::Color::Hex(0xFF5C8A)));
    SpritePiece("Pictures/Judgement/Good", JudgementPicture("GOOD", engine::Color::Hex(0x9BE564), engine::Color::Hex(0x2E8B57)));
    SpritePiece("Pictures/Judgement/Bad", JudgementPicture("BAD", engine::Color::Hex(0xB8BECC), engine::Color::Hex(0x8A3B52)));
    for (int week = 0; week < kWeeks; ++week) {
        SpritePiece("Pictures/Weeks/Week" + std::to_string(week), WeekPicture(week));
        SpritePiece("Pictures/Weeks/Emblem" + std::to_string(week), WeekEmblem(week));
    }
    // The free-play songs' weeks, by index (the catalogue's Freeplay/<n> records agree).
    static const int songWeeks[18] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1, 5};
    // Indexes run from 0 but picture names from 1: song 4, "Odd Friend", belongs to week 2 and
    // becomes "Pictures/Freeplay/5". The last two songs are in no week's list and borrow the look
    // of weeks 1 and 5.
    for (int i = 0; i < 18; ++i) SpritePiece("Pictures/Freeplay/" + std::to_string(i + 1), SongPicture(i, songWeeks[i]));
}

}  // namespace

std::filesystem::path ShippedContentFolder() { return std::filesystem::path(ARROWDUEL_CONTENT_DIR); }

void RegisterShippedContent() {
    // The shipped folder goes after whatever folders are set (the player's first).
    auto folders = Resources::SearchFolders();
    // A second call adds no second entry. Paths are compared as written, so another spelling of
    // the same folder would count as a different one.
    if (std::find(folders.begin(), folders.end(), ShippedContentFolder()) == folders.end()) {
        folders.push_back(ShippedContentFolder());
        Resources::SetSearchFolders(folders);
    }
    // Both kinds share one prefix, and the type asked for selects between a playable clip and a
    // mere description. Only the functions are stored here; a song is read and composed when its
    // path is requested.
    Resources::RegisterPrefixProvider<engine::AudioClip>("Songs/", SongAudio);
    Resources::RegisterPrefixProvider<engine::SoundSource>("Songs/", SongSource);
    Resources::RegisterProvider<engine::AudioClip>("Music/Menu", MenuMusic);
    Resources::RegisterProvider<engine::AudioClip>("Sounds/Click", ClickSound);
    // The menus' loop takes long to make (a piece per frame in the page) and
    // every menu plays it: it stays once made. A song's tracks go with its scene.
    Resources::KeepLoaded<engine::AudioClip>("Music/Menu");
    Resources::KeepLoaded<engine::AudioClip>("Sounds/Click");
    RegisterStage();
    RegisterLanes();
    RegisterPictures();
}

// Works out lengths from the descriptions alone, with no synthesis, and covers only the shipped
// folder, not songs a player has added.
ShippedSoundLengths SoundLengths() {
    ShippedSoundLengths lengths;
    const std::filesystem::path folder = ShippedContentFolder();
    std::error_code ec;
    // With the error code given, a songs folder that cannot be opened yields no entries, and
    // longestSongSeconds keeps its initial value.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "songs", ec)) {
        if (entry.path().extension() != ".json") continue;
        // A description that fails to load is passed over without a log entry, as no error string
        // is handed in.
        if (auto desc = songgen::LoadDescription(entry.path(), nullptr, folder))
            lengths.longestSongSeconds = std::max(lengths.longestSongSeconds, songgen::TrackSeconds(*desc));
    }
    if (auto desc = songgen::LoadDescription(folder / "music" / "menu.json", nullptr, folder)) {
        lengths.menuSeconds = songgen::TrackSeconds(*desc);
        lengths.menuRate = songgen::kSampleRate;  // MenuMusic's
    }
    return lengths;
}

}  // namespace content
