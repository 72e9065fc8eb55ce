#include "backends/sdl/SdlAudio.h"

#include "backends/media/MediaProbe.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace sdl {
namespace {

// Sound libraries print their own complaints while SDL probes for a device
// (ALSA on a machine without a sound card); the reason SDL gives is kept and
// reported in one line instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlClip::~SdlClip() {
    if (worker_.joinable()) worker_.join();
    if (chunk_) Mix_FreeChunk(chunk_);
}

void SdlClip::MakeChunk() {
    if (inPlaceBytes_ > 0)
        chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(madeInPlace_.data()), static_cast<Uint32>(inPlaceBytes_));
    else if (!samples_.empty())
        chunk_ = Mix_QuickLoad_RAW(samples_.data(), static_cast<Uint32>(samples_.size()));
}

// Turns float samples into the mixer's format, a slice at a time. Where a
// frame in the mixer's format is no bigger than a float frame and the rates
// are the same (a track made at the mixer's rate), the result is written over
// the float samples already taken, so a track never needs room for both
// (`inPlace`: the clip then keeps the float buffer as its bytes). Otherwise
// it goes to `out`, and no buffer beyond the result and one slice is held.
// Either way the bytes are SDL's own conversion of the same samples. Safe on
// any thread.
class SdlAudio::Conversion {
public:
    Conversion(platform::PcmData pcm, std::uint16_t format, int channels, int frequency, std::vector<std::uint8_t>& out,
               std::vector<float>* inPlace = nullptr)
        : pcm_(std::move(pcm)), out_(out) {
        frames_ = pcm_.channels > 0 ? pcm_.samples.size() / static_cast<size_t>(pcm_.channels) : 0;
        if (pcm_.channels <= 0 || pcm_.sampleRate <= 0 || frames_ == 0) {
            done_ = true;
            return;
        }
        stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(pcm_.channels), pcm_.sampleRate, format,
                                     static_cast<Uint8>(channels), frequency);
        if (!stream_) {
            error_ = SDL_GetError();
            done_ = true;
            return;
        }
        const size_t outFrameBytes = static_cast<size_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
        if (inPlace && pcm_.sampleRate == frequency && outFrameBytes <= pcm_.channels * sizeof(float)) {
            inPlace_ = inPlace;
            *inPlace_ = std::move(pcm_.samples);
            return;
        }
        const double outFrames = static_cast<double>(frames_) * frequency / pcm_.sampleRate;
        out_.reserve(static_cast<size_t>(outFrames * channels * (SDL_AUDIO_BITSIZE(format) / 8)) + 4096);
    }
    ~Conversion() {
        if (stream_) SDL_FreeAudioStream(stream_);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // Converts about `frames` more frames (at least one slice); true once all are.
    bool Step(size_t frames) {
        constexpr size_t kSliceFrames = 16384;
        size_t done = 0;
        while (!done_ && (done == 0 || done < frames)) {
            if (at_ >= frames_) {
                SDL_AudioStreamFlush(stream_);
                Drain();
                SDL_FreeAudioStream(stream_);
                stream_ = nullptr;
                done_ = true;
                break;
            }
            const size_t n = std::min(kSliceFrames, frames_ - at_);
            SDL_AudioStreamPut(stream_, Samples() + at_ * pcm_.channels,
                               static_cast<int>(n * pcm_.channels * sizeof(float)));
            at_ += n;
            done += n;
            Drain();
        }
        if (done_) {
            pcm_.samples = {};
            if (inPlace_) inPlace_->resize((written_ + sizeof(float) - 1) / sizeof(float));
        }
        return done_;
    }
    // Why SDL could not convert ("" when it could).
    const std::string& Error() const { return error_; }
    // The converted bytes, in the float buffer's place or in `out`.
    std::uint8_t* Bytes() const { return inPlace_ ? reinterpret_cast<std::uint8_t*>(inPlace_->data()) : out_.data(); }
    size_t ByteCount() const { return inPlace_ ? written_ : out_.size(); }
    bool InPlace() const { return inPlace_ != nullptr; }

private:
    const float* Samples() const { return inPlace_ ? inPlace_->data() : pcm_.samples.data(); }

    void Drain() {
        int available = SDL_AudioStreamAvailable(stream_);
        if (available <= 0) return;
        if (inPlace_) {
            // Only over samples the stream has already taken.
            const size_t taken = at_ * static_cast<size_t>(pcm_.channels) * sizeof(float);
            const size_t room = taken > written_ ? taken - written_ : 0;
            const int want = static_cast<int>(std::min(room, static_cast<size_t>(available)));
            if (want <= 0) return;
            int got = SDL_AudioStreamGet(stream_, Bytes() + written_, want);
            written_ += static_cast<size_t>(std::max(got, 0));
            return;
        }
        size_t at = out_.size();
        out_.resize(at + static_cast<size_t>(available));
        int got = SDL_AudioStreamGet(stream_, out_.data() + at, available);
        out_.resize(at + static_cast<size_t>(std::max(got, 0)));
    }

    platform::PcmData pcm_;
    std::vector<std::uint8_t>& out_;
    std::vector<float>* inPlace_ = nullptr;
    size_t frames_ = 0, at_ = 0, written_ = 0;
    SDL_AudioStream* stream_ = nullptr;
    bool done_ = false;
    std::string error_;
};

namespace {

// The whole of `pcm` in the mixer's format (in `inPlace` where it fits, see
// Conversion); false (with the reason) when SDL cannot convert.
bool Convert(platform::PcmData pcm, std::uint16_t format, int channels, int frequency, std::vector<std::uint8_t>& out,
             std::vector<float>* inPlace, std::size_t& inPlaceBytes, std::string& error) {
    SdlAudio::Conversion conversion(std::move(pcm), format, channels, frequency, out, inPlace);
    conversion.Step(static_cast<size_t>(-1));
    error = conversion.Error();
    if (conversion.InPlace() && conversion.ByteCount() > 0)
        inPlaceBytes = conversion.ByteCount();
    else if (inPlace)
        *inPlace = {};
    return error.empty();
}

}  // namespace

// A clip whose samples are converted a slice per Step().
class SdlAudio::ConversionInSteps : public SteppedClip {
public:
    ConversionInSteps(std::shared_ptr<SdlClip> clip, platform::PcmData pcm, std::uint16_t format, int channels,
                      int frequency, SdlAudio& audio)
        : clip_(std::move(clip)),
          conversion_(std::move(pcm), format, channels, frequency, clip_->samples_, &clip_->madeInPlace_),
          audio_(audio) {}
    bool Step(size_t samples) override {
        if (finished_) return true;
        if (!conversion_.Step(samples)) return false;
        finished_ = true;
        if (!conversion_.Error().empty()) audio_.Report("Audio: cannot convert generated sound (" + conversion_.Error() + ")");
        if (conversion_.InPlace() && conversion_.ByteCount() > 0)
            clip_->inPlaceBytes_ = conversion_.ByteCount();
        else
            clip_->madeInPlace_ = {};
        clip_->MakeChunk();
        return true;
    }
    std::shared_ptr<platform::SoundClip> Clip() override { return finished_ ? clip_ : nullptr; }

private:
    std::shared_ptr<SdlClip> clip_;
    Conversion conversion_;
    SdlAudio& audio_;
    bool finished_ = false;
};

std::unique_ptr<SdlAudio::SteppedClip> SdlAudio::CreateClipInSteps(platform::PcmData pcm) {
    auto clip = std::make_shared<SdlClip>();
    const int channels = pcm.channels > 0 ? pcm.channels : 1;
    if (pcm.sampleRate > 0)
        clip->length_ = static_cast<double>(pcm.samples.size() / static_cast<size_t>(channels)) / pcm.sampleRate;
    // Without a mixer nothing is converted: the clip only keeps time.
    if (output_ == Output::ClockOnly) pcm.samples.clear();
    return std::make_unique<ConversionInSteps>(std::move(clip), std::move(pcm), format_, channelsOut_, frequency_,
                                               *this);
}

SdlAudio::SdlAudio(platform::LogSink* log, int channels) : log_(log) {
    clockOrigin_ = SDL_GetPerformanceCounter();
    std::string error;
    bool opened = false;
    {
        QuietStderr quiet;
        opened = OpenMixer(nullptr, error);
    }
    if (opened) {
        const char* name = SDL_GetCurrentAudioDriver();
        driver_ = name ? name : "";
        output_ = driver_ == "dummy" ? Output::Dummy : Output::Device;
    } else {
        std::string dummyError;
        if (OpenMixer("dummy", dummyError)) {
            driver_ = "dummy";
            output_ = Output::Dummy;
            Report("Audio: no sound device (" + error + "); playing silently on SDL's dummy driver");
        } else {
            output_ = Output::ClockOnly;
            Report("Audio: no sound output at all (" + error + "; dummy driver: " + dummyError +
                   "); sounds only keep time");
        }
    }
    if (output_ != Output::ClockOnly) {
        channelCount_ = Mix_AllocateChannels(channels);
        // The formats a player may drop songs in (WAV needs no decoder).
        Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_MP3);
        Mix_SetPostMix(&SdlAudio::CountMixed, this);
    } else {
        channelCount_ = channels;
    }
    channelOwner_.assign(static_cast<size_t>(std::max(channelCount_, 0)), 0);
}

SdlAudio::~SdlAudio() {
    if (output_ != Output::ClockOnly) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenMixer(const char* driver, std::string& error) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, bufferFrames_) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audioStarted_ = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    format_ = format;
    channelsOut_ = channels;
    // The mixer does not tell which device it opened: it is the one running.
    for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
            deviceId_ = id;
            break;
        }
    }
    return true;
}

void SdlAudio::LockDevice() const {
    if (deviceId_) SDL_LockAudioDevice(deviceId_);
}

void SdlAudio::UnlockDevice() const {
    if (deviceId_) SDL_UnlockAudioDevice(deviceId_);
}

void SdlAudio::Report(const std::string& line) {
    if (log_)
        log_->Write(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::shared_ptr<platform::SoundClip> SdlAudio::CreateClip(platform::PcmData pcm) {
    auto clip = std::make_shared<SdlClip>();
    if (pcm.channels <= 0 || pcm.sampleRate <= 0) return clip;
    size_t frames = pcm.samples.size() / static_cast<size_t>(pcm.channels);
    clip->length_ = static_cast<double>(frames) / pcm.sampleRate;
    if (output_ == Output::ClockOnly || frames == 0) return clip;

    std::string error;
    if (!Convert(std::move(pcm), format_, channelsOut_, frequency_, clip->samples_, &clip->madeInPlace_,
                 clip->inPlaceBytes_, error)) {
        Report("Audio: cannot convert generated sound (" + error + ")");
        return clip;
    }
    clip->MakeChunk();
    return clip;
}

std::shared_ptr<platform::SoundClip> SdlAudio::CreateGeneratedClip(platform::GeneratedSound sound) {
    auto clip = std::make_shared<SdlClip>();
    clip->length_ = std::max(0.0, sound.seconds);
    if (output_ == Output::ClockOnly || !sound.make) return clip;
    clip->ready_ = false;
    clip->finished_ = false;
    // Made at the mixer's own rate, so the conversion only changes the format.
    clip->worker_ = std::thread([c = clip.get(), make = std::move(sound.make), format = format_,
                                 channels = channelsOut_, frequency = frequency_] {
        platform::PcmData pcm = make(frequency);
        if (pcm.channels > 0 && pcm.sampleRate > 0 && !pcm.samples.empty())
            Convert(std::move(pcm), format, channels, frequency, c->samples_, &c->madeInPlace_, c->inPlaceBytes_,
                    c->error_);
        c->ready_.store(true, std::memory_order_release);
    });
    return clip;
}

void SdlAudio::Finish(SdlClip& clip) {
    if (clip.finished_) return;
    if (!clip.Ready()) {
        const Uint64 from = SDL_GetPerformanceCounter();
        clip.worker_.join();
        const double waited = static_cast<double>(SDL_GetPerformanceCounter() - from) /
                              static_cast<double>(SDL_GetPerformanceFrequency());
        Report("Audio: a sound started before it was made; waited " + std::to_string(std::lround(waited * 1000)) +
               " ms for it");
    } else if (clip.worker_.joinable()) {
        clip.worker_.join();
    }
    clip.finished_ = true;
    if (!clip.error_.empty()) Report("Audio: cannot convert generated sound (" + clip.error_ + ")");
    clip.MakeChunk();
}

std::shared_ptr<platform::SoundClip> SdlAudio::LoadClip(const std::string& filePath) {
    // The file is read by the bounded reader and decoded here, a slice at a
    // time with a running cap, by the same decoder the headless game uses:
    // a window and a headless run accept and refuse the same tracks.
    std::string bytes, error;
    if (!media::ReadTrackFile(filePath, bytes, error)) {
        Report("Audio: cannot read " + filePath + " (" + error + ")");
        return nullptr;
    }
    if (output_ == Output::ClockOnly) {
        // Without a mixer nothing is kept: the clip only keeps time.
        auto track = media::ProbeTrackBytes(bytes.data(), bytes.size(), error);
        if (!track) {
            Report("Audio: cannot read " + filePath + " (" + error + ")");
            return nullptr;
        }
        auto clip = std::make_shared<SdlClip>();
        clip->length_ = track->seconds;
        return clip;
    }
    auto clip = std::make_shared<SdlClip>();
    SDL_AudioStream* stream = nullptr;
    auto drain = [&] {
        const int available = SDL_AudioStreamAvailable(stream);
        if (available <= 0) return;
        const size_t at = clip->samples_.size();
        clip->samples_.resize(at + static_cast<size_t>(available));
        const int got = SDL_AudioStreamGet(stream, clip->samples_.data() + at, available);
        clip->samples_.resize(at + static_cast<size_t>(std::max(got, 0)));
    };
    auto track = media::DecodeTrackBytes(
        bytes.data(), bytes.size(), error,
        [&](const float* samples, size_t frames, int channels, int rate, std::string& why) {
            if (!stream) {
                stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), rate, format_,
                                            static_cast<Uint8>(channelsOut_), frequency_);
                if (!stream) {
                    why = std::string("cannot convert its sound: ") + SDL_GetError();
                    return false;
                }
            }
            if (SDL_AudioStreamPut(stream, samples, static_cast<int>(frames * channels * sizeof(float))) != 0) {
                why = std::string("cannot convert its sound: ") + SDL_GetError();
                return false;
            }
            drain();
            return true;
        });
    if (stream && track) {
        SDL_AudioStreamFlush(stream);
        drain();
    }
    if (stream) SDL_FreeAudioStream(stream);
    bytes = std::string();
    if (!track) {
        Report("Audio: cannot read " + filePath + " (" + error + ")");
        return nullptr;
    }
    clip->length_ = track->seconds;
    clip->MakeChunk();
    return clip;
}

double SdlAudio::OutputClock() const {
    std::uint64_t now = paused_ ? pauseStartedAt_ : SDL_GetPerformanceCounter();
    double seconds = static_cast<double>(now - clockOrigin_) / static_cast<double>(SDL_GetPerformanceFrequency());
    return seconds - pausedTotal_;
}

platform::VoiceId SdlAudio::Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) {
    auto own = std::dynamic_pointer_cast<SdlClip>(clip);
    if (!own) return -1;
    platform::VoiceId id = nextVoice_++;
    Voice voice;
    voice.clip = std::move(own);
    voice.loop = loop;
    voice.volume = volume;
    voices_.emplace(id, std::move(voice));
    queue_.push_back(id);
    return id;
}

void SdlAudio::Commit() {
    if (queue_.empty()) return;
    DropFinishedVoices();
    // Generated sound still being made is waited for here, outside the
    // device's lock, so that all of this frame's starts still begin together.
    for (platform::VoiceId id : queue_)
        if (auto it = voices_.find(id); it != voices_.end()) Finish(*it->second.clip);
    double clockNow = OutputClock();
    LockDevice();  // every start of this frame lands in the same mix
    for (platform::VoiceId id : queue_) {
        auto it = voices_.find(id);
        if (it == voices_.end()) continue;  // stopped before it started
        Voice& voice = it->second;
        voice.queued = false;
        voice.clockStart = clockNow;
        voice.hostStart = hostNow_;
        voice.startFrame = mixedFrames_.load();  // it sounds from the next mix on
        if (output_ == Output::ClockOnly || !voice.clip->Chunk()) continue;
        int channel = Mix_PlayChannel(-1, voice.clip->Chunk(), voice.loop ? -1 : 0);
        if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) {
            if (!channelsFullReported_)
                Report("Audio: all " + std::to_string(channelCount_) + " channels are busy; a sound was dropped");
            channelsFullReported_ = true;
            continue;
        }
        Mix_Volume(channel, MixVolume(voice.volume));
        if (paused_ && !deviceId_) Mix_Pause(channel);
        voice.channel = channel;
        channelOwner_[static_cast<size_t>(channel)] = id;
    }
    UnlockDevice();
    queue_.clear();
}

void SdlAudio::CountMixed(void* self, std::uint8_t*, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(audio->format_) / 8 * audio->channelsOut_;
    if (bytesPerFrame <= 0) return;
    audio->mixedFrames_ += static_cast<std::uint64_t>(bytes / bytesPerFrame);
    audio->mixedAt_ = SDL_GetPerformanceCounter();
}

void SdlAudio::Tick(double realTime) {
    // The host's clock less the time spent paused.
    if (paused_) hostPaused_ += realTime - lastTickReal_;
    lastTickReal_ = realTime;
    hostNow_ = realTime - hostPaused_;
    const std::uint64_t moment = frameMoment_ ? frameMoment_ : SDL_GetPerformanceCounter();
    frameMoment_ = 0;
    tickClock_ = OutputClock();
    if (output_ == Output::ClockOnly) return;
    LockDevice();
    const double mixed = static_cast<double>(mixedFrames_.load());
    const std::uint64_t at = mixedAt_.load();
    UnlockDevice();
    // The buffer mixed last starts to sound about when it was mixed, one
    // buffer after the one before it: heard = mixed - one buffer, moving on
    // in real time until the next mix, never past what was mixed.
    double since = 0;
    if (at != 0 && moment > at)
        since = static_cast<double>(moment - at) / static_cast<double>(SDL_GetPerformanceFrequency());
    const double buffer = bufferFrames_;
    heardFrames_ = std::max(0.0, mixed - buffer + std::min(since * frequency_, buffer));
}

bool SdlAudio::VoicePlaying(platform::VoiceId id, const Voice& voice) const {
    if (voice.queued) return true;
    if (output_ == Output::ClockOnly || !voice.clip->Chunk()) {
        // Kept time only: a clip that could not be turned into sound still
        // lasts its length.
        return voice.loop || OutputClock() - voice.clockStart < voice.clip->Length();
    }
    if (voice.channel < 0) return false;
    if (channelOwner_[static_cast<size_t>(voice.channel)] != id) return false;
    return Mix_Playing(voice.channel) != 0;
}

bool SdlAudio::IsPlaying(platform::VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && VoicePlaying(voice, it->second);
}

std::vector<bool> SdlAudio::ArePlaying(const std::vector<platform::VoiceId>& voices) const {
    std::vector<bool> out;
    out.reserve(voices.size());
    LockDevice();
    for (auto id : voices) out.push_back(IsPlaying(id));
    UnlockDevice();
    return out;
}

double SdlAudio::PlayedSeconds(platform::VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.queued) return 0;
    const Voice& voice = it->second;
    double played = 0;
    if (followHost_) {
        played = std::max(0.0, hostNow_ - voice.hostStart);
    } else if (output_ == Output::ClockOnly || !voice.clip->Chunk()) {
        // Kept time only. The output clock stands still while paused, as
        // the mixer's channels do.
        played = std::max(0.0, tickClock_ - voice.clockStart);
    } else {
        // The frames the device has taken since the voice's first one (they
        // stop while the device is paused).
        played = std::max(0.0, (heardFrames_ - static_cast<double>(voice.startFrame)) / frequency_);
    }
    const double length = voice.clip->Length();
    if (voice.loop) return length > 0 ? std::fmod(played, length) : 0;
    return std::min(played, length);
}

void SdlAudio::Stop(platform::VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    int channel = it->second.channel;
    if (channel >= 0 && channelOwner_[static_cast<size_t>(channel)] == id) {
        Mix_HaltChannel(channel);
        channelOwner_[static_cast<size_t>(channel)] = 0;
    }
    voices_.erase(it);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), id), queue_.end());
}

void SdlAudio::SetVoiceVolume(platform::VoiceId id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    int channel = it->second.channel;
    if (channel >= 0 && channelOwner_[static_cast<size_t>(channel)] == id) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudio::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (output_ != Output::ClockOnly) Mix_MasterVolume(MixVolume(masterVolume_ * duck_));
}

void SdlAudio::SetDuck(float factor) {
    duck_ = std::clamp(factor, 0.0f, 1.0f);
    if (output_ != Output::ClockOnly) Mix_MasterVolume(MixVolume(masterVolume_ * duck_));
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    if (paused) {
        pauseStartedAt_ = SDL_GetPerformanceCounter();
    } else {
        pausedTotal_ += static_cast<double>(SDL_GetPerformanceCounter() - pauseStartedAt_) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
    }
    paused_ = paused;
    if (output_ == Output::ClockOnly) return;
    // Pausing the device itself freezes every channel at once, voices started
    // during the pause included; each keeps its place and its playing state.
    if (deviceId_)
        SDL_PauseAudioDevice(deviceId_, paused ? 1 : 0);
    else if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlAudio::DropFinishedVoices() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!it->second.queued && !VoicePlaying(it->first, it->second))
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace sdl
