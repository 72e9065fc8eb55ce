#pragma once
// Sound through SDL2_mixer. Each voice plays on a mixer channel; voices asked
// for during a frame are started together in Commit(), inside one lock of the
// audio device, so they begin on the same sample.
//
// Output, in order of preference: the machine's sound device; SDL's dummy
// driver (no sound, but real time passes and clips end when they should);
// and, if even that cannot start, a plain clock that only keeps time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/LogSink.h"

struct Mix_Chunk;

namespace sdl {

class SdlClip : public platform::SoundClip {
public:
    ~SdlClip() override;
    double Length() const override { return length_; }
    bool Ready() const override { return ready_.load(std::memory_order_acquire); }
    Mix_Chunk* Chunk() const { return chunk_; }

private:
    friend class SdlAudio;
    // Hands the clip's bytes (in `samples_`, or in `madeInPlace_`'s place)
    // to the mixer.
    void MakeChunk();
    Mix_Chunk* chunk_ = nullptr;
    std::vector<std::uint8_t> samples_;  // owned here for generated clips
    // A track made at the mixer's rate: its float samples' own buffer, the
    // first `inPlaceBytes_` of it turned into the mixer's format.
    std::vector<float> madeInPlace_;
    std::size_t inPlaceBytes_ = 0;
    double length_ = 0;
    // A generated clip: its samples are made by `worker_`, which sets
    // `ready_` when done; the chunk is made on the main thread after that.
    std::thread worker_;
    std::atomic<bool> ready_{true};
    bool finished_ = true;
    std::string error_;  // a fault of the worker, reported on the main thread
};

class SdlAudio : public platform::AudioDevice {
public:
    enum class Output { Device, Dummy, ClockOnly };

    // `log` may be null (stderr). `channels`: voices that can sound at once.
    explicit SdlAudio(platform::LogSink* log = nullptr, int channels = 64);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::shared_ptr<platform::SoundClip> CreateClip(platform::PcmData pcm) override;
    // Made on a worker thread at the mixer's rate; a voice started before it
    // is done waits for it at the frame's Commit.
    std::shared_ptr<platform::SoundClip> CreateGeneratedClip(platform::GeneratedSound sound) override;
    std::shared_ptr<platform::SoundClip> LoadClip(const std::string& filePath) override;

    // A clip of `pcm` whose conversion to the mixer's format is done a piece
    // per Step() (about `samples` frames each), for a caller without worker
    // threads (the browser page); Clip() is null until Step() returned true.
    class SteppedClip {
    public:
        virtual ~SteppedClip() = default;
        virtual bool Step(std::size_t samples) = 0;
        virtual std::shared_ptr<platform::SoundClip> Clip() = 0;
    };
    std::unique_ptr<SteppedClip> CreateClipInSteps(platform::PcmData pcm);
    class Conversion;  // inside SdlAudio.cpp

    platform::VoiceId Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) override;
    void Stop(platform::VoiceId voice) override;
    bool IsPlaying(platform::VoiceId voice) const override;
    // From the frames the device has mixed (counted as they are handed to
    // it), less the buffer still on its way to the speaker, as of the last
    // Tick.
    double PlayedSeconds(platform::VoiceId voice) const override;
    void SetVoiceVolume(platform::VoiceId voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;
    void Commit() override;
    // Takes the device's position for the frame about to run.
    void Tick(double realTime) override;
    // The moment (SDL performance counter) that the next frame stands for,
    // when it is not "now": a frame cut at a press's time stands for the
    // press. Taken by the next Tick only.
    void SetFrameMoment(std::uint64_t performanceCounter) { frameMoment_ = performanceCounter; }
    // Played positions follow the host's clock (the real time given to
    // Tick) rather than the device's: for runs that step a fixed time per
    // frame whatever the wall clock does (screenshots).
    void FollowHostClock(bool on) { followHost_ = on; }

    // The playing state of several voices read at one instant (between two
    // mixes of the device).
    std::vector<bool> ArePlaying(const std::vector<platform::VoiceId>& voices) const;

    Output OutputKind() const { return output_; }
    float MasterVolume() const { return masterVolume_; }
    // Ducks all sound under an advert (a factor on the master volume, 1: none).
    void SetDuck(float factor);
    bool Paused() const { return paused_; }

private:
    class ConversionInSteps;
    struct Voice {
        std::shared_ptr<SdlClip> clip;
        bool loop = false;
        float volume = 1;
        bool queued = true;
        int channel = -1;       // mixer channel once started
        double clockStart = 0;  // ClockOnly: output time at the start
        double hostStart = 0;   // the host's real time at the start
        std::uint64_t startFrame = 0;  // frames mixed before its first one
    };
    // Waits for a generated clip's samples if need be, then hands them to
    // the mixer (main thread only).
    void Finish(SdlClip& clip);
    bool OpenMixer(const char* driver, std::string& error);
    void LockDevice() const;
    void UnlockDevice() const;
    bool VoicePlaying(platform::VoiceId id, const Voice& voice) const;
    double OutputClock() const;  // seconds of output time (stands still while paused)
    void DropFinishedVoices();
    void Report(const std::string& line);
    static void CountMixed(void* self, std::uint8_t* stream, int bytes);

    platform::LogSink* log_;
    Output output_ = Output::ClockOnly;
    std::string driver_;
    std::uint32_t deviceId_ = 0;
    int frequency_ = 48000, channelsOut_ = 2;
    std::uint16_t format_ = 0;
    int channelCount_ = 0;
    bool audioStarted_ = false;
    bool channelsFullReported_ = false;

    std::unordered_map<platform::VoiceId, Voice> voices_;
    std::vector<platform::VoiceId> queue_;
    std::vector<platform::VoiceId> channelOwner_;
    platform::VoiceId nextVoice_ = 1;
    float masterVolume_ = 1;
    float duck_ = 1;
    bool paused_ = false;

    // Frames mixed so far and when the last buffer was mixed (written on
    // the device's thread), and their reading for the current frame.
    std::atomic<std::uint64_t> mixedFrames_{0};
    std::atomic<std::uint64_t> mixedAt_{0};
    int bufferFrames_ = 1024;
    double heardFrames_ = 0;   // at the current frame's moment
    double tickClock_ = 0;     // ClockOnly: output time at the current frame
    std::uint64_t frameMoment_ = 0;
    bool followHost_ = false;
    double hostNow_ = 0;  // the real time of the last Tick, less paused time
    double hostPaused_ = 0, lastTickReal_ = 0;

    // ClockOnly output time.
    std::uint64_t clockOrigin_ = 0;
    double pausedTotal_ = 0;
    std::uint64_t pauseStartedAt_ = 0;
};

}  // namespace sdl
