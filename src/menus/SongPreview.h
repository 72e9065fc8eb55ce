#pragma once
// The free-play list's preview: the song of the focused row plays a stretch
// of its track, looped, in place of the menu music (which is silenced while
// it plays and comes back when it stops).
//
// The stretch is a simfile's #SAMPLESTART for #SAMPLELENGTH; without them,
// and for our own songs and the shipped ones, 12 s from a third of the way
// in. It is made as a clip of its own (on the sound device's worker where it
// has one, and kept for the last few songs) with a short fade at either end,
// so that each loop fades out and in again. A song is only started once the
// focus has rested on its row for `restSeconds`: a scroll past many rows
// decodes none of them.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/AudioDevice.h"

namespace data {
struct FreePlaySong;
}

namespace engine {
class AudioSource;
}

namespace game {

// What a preview plays: the song's name for the reports ("@song/<folder>",
// or a shipped row's song name) and where in its track it starts.
struct PreviewStretch {
    std::string song;
    double fromSeconds = 0;
    double seconds = 0;
    platform::GeneratedSound sound;  // the stretch alone, faded
};

// The stretch of a song of the list; nothing when it has no track to take
// it from.
std::optional<PreviewStretch> PreviewOf(const data::FreePlaySong& song);

// The samples of `whole` from `fromSeconds` for `seconds` (less where it
// ends), faded in and out over `fadeSeconds` at either end.
platform::PcmData Excerpt(const platform::PcmData& whole, double fromSeconds, double seconds, double fadeSeconds);

class SongPreview : public engine::Component {
public:
    float restSeconds = 0.3f;  // how long the focus rests on a row before its song plays
    static constexpr double kDefaultSeconds = 12;
    static constexpr double kLongestSeconds = 30;  // a longer #SAMPLELENGTH is cut to this
    static constexpr double kFadeSeconds = 0.5;

    // Told of every start ("preview", with the song and its start in ms)
    // and stop ("previewStop"); the scripted runs print them.
    using Report = std::function<void(std::string_view call, const std::string& song, long fromMs)>;
    static void SetReport(Report report);

    // The song of the row wanted now (null: none); called every frame.
    void Want(const data::FreePlaySong* song);
    // Stops the preview; the menu music comes back unless `keepMusicSilent`
    // (a song is starting).
    void Stop(bool keepMusicSilent = false);
    const std::string& Playing() const { return playing_; }
    bool Sounding() const;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string wanted_, playing_;
    std::shared_ptr<const data::FreePlaySong> wantedSong_;
    double rested_ = 0;
    bool musicSilenced_ = false;
    std::shared_ptr<engine::AudioClip> clip_;  // waits to be Ready before it plays
    bool started_ = false;
    engine::Ref<engine::AudioSource> player_;
    void Start();
    void Begin();  // the stretch made and reported, the menu music silenced
    // A track's length being read on a thread of its own.
    struct Measuring {
        std::string path;
        double seconds = 0;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<Measuring> measuring_;
    // The clips of the songs previewed last, oldest first: going back to a
    // row does not make its stretch again.
    static constexpr size_t kKeptClips = 4;
    struct Kept {
        std::string id, song;
        long fromMs = 0;
        std::shared_ptr<engine::AudioClip> clip;
    };
    std::vector<Kept> recent_;
    void SilenceMusic(bool silent);
};

}  // namespace game
