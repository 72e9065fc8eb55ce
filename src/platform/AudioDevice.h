#pragma once
// Sound output. Clips are decoded or generated sample data; voices are clips
// playing. Starts asked for within one frame are held until Commit(), which
// the host calls once at the end of the frame, so that they begin on the same
// sample.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What a track file may be: a sound file of at most this many bytes that
// lasts at most this long. A file beyond either is refused before it is
// decoded, as is a header that claims more than its file holds. The length
// is what the window can hold: it keeps both tracks of a song decoded at
// its output's rate (48 kHz, 16-bit stereo: some 230 MB a track at 20
// minutes), and the headless game refuses what the window would.
inline constexpr double kMaxTrackSeconds = 20 * 60;
inline constexpr unsigned long long kMaxTrackBytes = 256ull << 20;

struct PcmData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
};

class SoundClip {
public:
    virtual ~SoundClip() = default;
    virtual double Length() const = 0;  // seconds
    // False while a generated clip's samples are still being made (see
    // CreateGeneratedClip); a voice of it started before then waits.
    virtual bool Ready() const { return true; }
};

// Sound the game makes itself (a synthesised track), described before it is
// made: its length, and a function that makes the samples.
struct GeneratedSound {
    double seconds = 0;
    // Makes the samples at `sampleRate` (0: the sound's own rate). It may run
    // on a worker thread, so it must use nothing but what it holds.
    std::function<PcmData(int sampleRate)> make;
    // The same samples made a piece at a time, for a device without worker
    // threads that makes them between frames (the browser page): given the
    // rate (0: the sound's own), it returns a step; each call of the step does
    // about `samples` samples' worth of work and returns true once `out` holds
    // the whole sound. May be empty: such a device then calls `make`.
    using Step = std::function<bool(std::size_t samples, PcmData& out)>;
    std::function<Step(int sampleRate)> makeInSteps;
};

using VoiceId = int;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::shared_ptr<SoundClip> CreateClip(PcmData pcm) = 0;
    // A clip of generated sound. A device with sound output makes the
    // samples on a worker thread at its own rate and format, and the clip is
    // Ready() when they are done; this one makes them at once.
    virtual std::shared_ptr<SoundClip> CreateGeneratedClip(GeneratedSound sound) {
        return CreateClip(sound.make ? sound.make(0) : PcmData{});
    }
    // A sound file (WAV, OGG Vorbis, FLAC, MP3) within the caps above. Null,
    // with one log line saying why, when it cannot be read or is refused.
    virtual std::shared_ptr<SoundClip> LoadClip(const std::string& filePath) = 0;

    virtual VoiceId Play(const std::shared_ptr<SoundClip>& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // True from Play until the clip's end (or Stop). A silent voice keeps
    // time; a paused one stands still where it is and still counts as
    // playing, and goes on from there when the output resumes.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // How far into its clip the voice has played, in seconds (paused time
    // not counted); 0 for a voice that is not known. Taken from what the
    // device has actually played, as of the moment of the last Tick, so the
    // game can keep its notes on it.
    virtual double PlayedSeconds(VoiceId voice) const = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;

    virtual void SetMasterVolume(float volume) = 0;  // 0..1
    virtual void SetPaused(bool paused) = 0;         // pause or resume all voices together

    virtual void Commit() {}
    // Called by the host at the start of each frame with the real time since
    // the host started (the headless device keeps its clock with it).
    virtual void Tick(double realTime) { (void)realTime; }
};

}  // namespace platform
