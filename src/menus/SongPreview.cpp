#include "menus/SongPreview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "backends/media/MediaProbe.h"
#include "data/Catalogue.h"
#include "data/PlayerSettings.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "gameplay/AudioCntrl.h"
#include "gameplay/Interruptions.h"
#include "library/SongLibrary.h"

namespace game {

namespace {

SongPreview::Report& Reporter() {
    static SongPreview::Report report;
    return report;
}

void Fade(platform::PcmData& pcm, double fadeSeconds) {
    const int channels = std::max(1, pcm.channels);
    const size_t frames = pcm.samples.size() / static_cast<size_t>(channels);
    const size_t fade = std::min(frames / 2, static_cast<size_t>(fadeSeconds * std::max(1, pcm.sampleRate)));
    for (size_t f = 0; f < fade; ++f) {
        const float gain = static_cast<float>(f) / static_cast<float>(fade);
        for (int c = 0; c < channels; ++c) {
            pcm.samples[f * channels + c] *= gain;
            pcm.samples[(frames - 1 - f) * channels + c] *= gain;
        }
    }
}

// The tracks' lengths in seconds as far as they have been read (0: it
// cannot be read); only the main thread uses it.
std::map<std::string, double>& KnownLengths() {
    static std::map<std::string, double> known;
    return known;
}

double MeasureTrack(const std::string& path) {
    std::string error;
    auto info = media::ProbeTrackFile(path, error);
    return info ? info->seconds : 0;
}

// A track's length, read once per file (a coded track is decoded to its end
// to know it: some 100 ms for three minutes of OGG).
double TrackSeconds(const std::string& path) {
    auto& known = KnownLengths();
    if (auto it = known.find(path); it != known.end()) return it->second;
    return known[path] = MeasureTrack(path);
}

// The track whose length a song's stretch needs and is not known yet, or "".
std::string TrackToMeasure(const data::FreePlaySong& song) {
    if (!song.PlayersOwn()) return "";
    const library::SongRecord* record = library::SongCatalogue::Get().Find(song.songKey);
    if (!record || record->music.empty() || record->sampleStart >= 0) return "";
    const std::string path = record->music.string();
    return KnownLengths().count(path) ? "" : path;
}

// 12 s (or the sample length given, within the cap) from `from`, no further than the track's end.
double StretchLength(double given, double from, double total) {
    double seconds = given > 0 ? std::min(given, SongPreview::kLongestSeconds) : SongPreview::kDefaultSeconds;
    if (total > 0) seconds = std::min(seconds, total - from);
    return seconds;
}

}  // namespace

platform::PcmData Excerpt(const platform::PcmData& whole, double fromSeconds, double seconds, double fadeSeconds) {
    platform::PcmData out;
    out.sampleRate = whole.sampleRate;
    out.channels = std::max(1, whole.channels);
    const size_t frames = whole.samples.size() / static_cast<size_t>(out.channels);
    const size_t from = std::min(frames, static_cast<size_t>(std::max(0.0, fromSeconds) * whole.sampleRate));
    const size_t to = std::min(frames, from + static_cast<size_t>(std::max(0.0, seconds) * whole.sampleRate));
    out.samples.assign(whole.samples.begin() + static_cast<std::ptrdiff_t>(from * out.channels),
                       whole.samples.begin() + static_cast<std::ptrdiff_t>(to * out.channels));
    Fade(out, fadeSeconds);
    return out;
}

std::optional<PreviewStretch> PreviewOf(const data::FreePlaySong& song) {
    PreviewStretch stretch;
    if (song.PlayersOwn()) {
        const library::SongRecord* record = library::SongCatalogue::Get().Find(song.songKey);
        if (!record || record->music.empty()) return std::nullopt;
        const std::string path = record->music.string();
        stretch.song = song.songKey;
        const double total = record->sampleStart >= 0 ? 0 : TrackSeconds(path);
        if (record->sampleStart < 0 && total <= 0) return std::nullopt;
        stretch.fromSeconds = record->sampleStart >= 0 ? record->sampleStart : total / 3;
        stretch.seconds = StretchLength(record->sampleLength, stretch.fromSeconds, total);
        if (stretch.seconds <= 0) return std::nullopt;
        const double from = stretch.fromSeconds, seconds = stretch.seconds;
        stretch.sound.seconds = seconds;
        // Only the stretch is kept of the decoded track.
        stretch.sound.make = [path, from, seconds](int) {
            platform::PcmData pcm;
            std::string bytes, error;
            if (!media::ReadTrackFile(path, bytes, error)) return pcm;
            std::int64_t at = 0, begin = -1, end = -1;
            media::DecodeTrackBytes(bytes.data(), bytes.size(), error,
                                    [&](const float* samples, size_t frames, int channels, int rate, std::string& why) {
                                        if (begin < 0) {
                                            pcm.sampleRate = rate;
                                            pcm.channels = channels;
                                            begin = static_cast<std::int64_t>(from * rate);
                                            end = begin + static_cast<std::int64_t>(seconds * rate);
                                        }
                                        const std::int64_t lo = std::max(at, begin);
                                        const std::int64_t hi = std::min(at + static_cast<std::int64_t>(frames), end);
                                        if (hi > lo)
                                            pcm.samples.insert(pcm.samples.end(), samples + (lo - at) * channels,
                                                               samples + (hi - at) * channels);
                                        at += static_cast<std::int64_t>(frames);
                                        if (at < end) return true;
                                        why = "enough";  // the rest of the track is not needed
                                        return false;
                                    });
            Fade(pcm, SongPreview::kFadeSeconds);
            return pcm;
        };
        return stretch;
    }
    // A shipped row: its instrumental, made for the stretch alone.
    auto all = engine::Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    if (!all || song.index < 0 || static_cast<size_t>(song.index) >= all->listInst.size()) return std::nullopt;
    // Its description only: the whole track is not made for the stretch's sake.
    auto whole = engine::Resources::Preload<engine::SoundSource>(all->listInst[static_cast<size_t>(song.index)].Path());
    if (!whole || !whole->sound.make || whole->sound.seconds <= 0) return std::nullopt;
    stretch.song = song.songNames;
    stretch.fromSeconds = whole->sound.seconds / 3;
    stretch.seconds = StretchLength(0, stretch.fromSeconds, whole->sound.seconds);
    const double from = stretch.fromSeconds, seconds = stretch.seconds;
    auto make = whole->sound.make;
    stretch.sound.seconds = seconds;
    stretch.sound.make = [make, from, seconds](int sampleRate) {
        return Excerpt(make(sampleRate), from, seconds, SongPreview::kFadeSeconds);
    };
    // The browser page makes sound a piece a frame: the whole track so, then the stretch of it.
    if (auto inSteps = whole->sound.makeInSteps)
        stretch.sound.makeInSteps = [inSteps, from, seconds](int sampleRate) -> platform::GeneratedSound::Step {
            auto step = std::make_shared<platform::GeneratedSound::Step>(inSteps(sampleRate));
            return [step, from, seconds](std::size_t samples, platform::PcmData& out) {
                platform::PcmData all;
                if (!*step || !(*step)(samples, all)) return false;
                out = Excerpt(all, from, seconds, SongPreview::kFadeSeconds);
                return true;
            };
        };
    return stretch;
}

void SongPreview::SetReport(Report report) { Reporter() = std::move(report); }

void SongPreview::Want(const data::FreePlaySong* song) {
    const std::string key = !song ? "" : song->PlayersOwn() ? song->songKey : "=" + song->songNames;
    if (key == wanted_) return;
    wanted_ = key;
    wantedSong_ = song ? std::make_shared<const data::FreePlaySong>(*song) : nullptr;
    rested_ = 0;
}

void SongPreview::Update() {
    if (measuring_ && measuring_->done) {
        KnownLengths()[measuring_->path] = measuring_->seconds;
        measuring_.reset();
        if (wanted_ == playing_) Begin();  // else another song waits for its rest
    }
    // An advert over the list has the screen (and its own sound): a song
    // wanted then starts once the advert has gone and the focus rested.
    if (interruptions::AdvertOnScreen()) {
        rested_ = 0;
    } else if (!wanted_.empty() && wanted_ != playing_) {
        rested_ += engine::Time::DeltaTime();
        if (rested_ >= restSeconds) Start();
    }
    // The clip's samples are made before it plays, so no frame waits for them.
    if (clip_ && !started_ && clip_->IsReady()) {
        started_ = true;
        if (!player_) {
            auto& source = gameObject().Add<engine::AudioSource>();
            source.loop = true;
            player_ = source;
        }
        player_->clip = clip_;
        player_->volume = settings::ReadVolume(settings::Volume::Music);
        player_->Play();
    }
}

void SongPreview::Start() {
    if (!playing_.empty()) Stop();
    playing_ = wanted_;
    // Where songs are read on a worker (a window), so is a track's length:
    // the song starts when it is known, and no frame waits for it.
    if (!wantedSong_) return;
    const std::string path = TrackToMeasure(*wantedSong_);
    if (!path.empty() && library::SongCatalogue::Get().Settings().mode == library::SongCatalogue::Mode::Worker) {
        auto measuring = std::make_shared<Measuring>();
        measuring->path = path;
        measuring_ = measuring;
        std::thread([measuring] {
            measuring->seconds = MeasureTrack(measuring->path);
            measuring->done = true;
        }).detach();
        return;
    }
    Begin();
}

void SongPreview::Begin() {
    // A song previewed a moment ago plays its kept clip again.
    auto kept = std::find_if(recent_.begin(), recent_.end(), [&](const Kept& k) { return k.id == playing_; });
    if (kept == recent_.end()) {
        std::optional<PreviewStretch> stretch = wantedSong_ ? PreviewOf(*wantedSong_) : std::nullopt;
        if (!stretch) return;  // nothing to play: the menu music goes on
        Kept made{playing_, stretch->song, std::lround(stretch->fromSeconds * 1000),
                  engine::AudioClip::Generated("Preview/" + stretch->song, std::move(stretch->sound))};
        if (recent_.size() >= kKeptClips) recent_.erase(recent_.begin());
        recent_.push_back(std::move(made));
        kept = recent_.end() - 1;
    }
    if (Reporter()) Reporter()("preview", kept->song, kept->fromMs);
    SilenceMusic(true);
    clip_ = kept->clip;
    started_ = false;
}

bool SongPreview::Sounding() const { return started_ && player_ && player_->IsPlaying(); }

void SongPreview::Stop(bool keepMusicSilent) {
    const bool was = static_cast<bool>(clip_);
    measuring_.reset();  // its thread finishes on its own
    if (player_) player_->Stop();
    clip_.reset();
    started_ = false;
    playing_.clear();
    if (was && Reporter()) Reporter()("previewStop", "", 0);
    if (!keepMusicSilent) SilenceMusic(false);
    if (keepMusicSilent) {
        wanted_.clear();
        wantedSong_.reset();
    }
}

void SongPreview::SilenceMusic(bool silent) {
    if (silent == musicSilenced_) return;
    musicSilenced_ = silent;
    if (!silent) {
        AudioCntrl::ApplyVolume();
        return;
    }
    if (AudioCntrl* music = AudioCntrl::instance.get())
        if (auto* player = music->gameObject().Get<engine::AudioSource>()) player->SetVolume(0);
}

void SongPreview::OnDisable() { Stop(); }
void SongPreview::OnDestroy() { Stop(); }

}  // namespace game
