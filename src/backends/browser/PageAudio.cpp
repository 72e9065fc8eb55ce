/*
 * Stands between the game and the real audio device, passing plain clips on and making generated
 * ones in steps. CreateGeneratedClip queues a Making and returns its clip at once; Tick then
 * advances the queue within a time budget, first the synthesis, then the hand-over to the device.
 * Play finishes an unready clip on the spot. The game's pause and the page's visibility are kept
 * apart and joined in Apply.
 */
#include "backends/browser/PageAudio.h"

#include <algorithm>
#include <chrono>

namespace browser {

// A generated clip the page makes itself: its length is known at once, its
// device clip once the samples are made.
class PageAudio::MadeClip : public platform::SoundClip {
public:
    explicit MadeClip(double seconds) : seconds_(seconds) {}
    // Until the device has the clip, the length is the one announced with the sound; afterwards
    // the device's own figure counts.
    double Length() const override { return device_ ? device_->Length() : seconds_; }
    bool Ready() const override { return ready_; }
    const std::shared_ptr<platform::SoundClip>& DeviceClip() const { return device_; }

private:
    friend class PageAudio;
    double seconds_;
    bool ready_ = false;
    std::shared_ptr<platform::SoundClip> device_;
};

struct PageAudio::Making {
    // Weak, so that the queue does not keep a clip alive: when the last holder drops it, the work
    // on it is abandoned.
    std::weak_ptr<MadeClip> clip;
    platform::GeneratedSound::Step step;  // the synthesis, then
    std::unique_ptr<HandOver> handOver;   // the samples going over to the device
};

PageAudio::PageAudio(platform::AudioDevice& device, int makingRate, GenerationPace pace, std::function<double()> clock,
                     HandOverMaker handOver)
    : device_(device), makingRate_(makingRate), pace_(pace), clock_(std::move(clock)), handOver_(std::move(handOver)) {
    if (!clock_)
        clock_ = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
}

PageAudio::~PageAudio() = default;

void PageAudio::SetPageHidden(bool hidden) {
    pageHidden_ = hidden;
    Apply();
}

void PageAudio::SetPaused(bool paused) {
    gamePaused_ = paused;
    Apply();
}

void PageAudio::Apply() {
    const bool hold = gamePaused_ || pageHidden_;
    // The device hears of changes only. If the game pauses and the page is then hidden, it gets
    // one call, and showing the page again does not resume it while the game is still paused.
    if (hold != holding_) device_.SetPaused(hold);
    holding_ = hold;
}

std::shared_ptr<platform::SoundClip> PageAudio::CreateGeneratedClip(platform::GeneratedSound sound) {
    if (!sound.makeInSteps) return device_.CreateClip(sound.make ? sound.make(makingRate_) : platform::PcmData{});
    auto clip = std::make_shared<MadeClip>(std::max(0.0, sound.seconds));
    auto making = std::make_unique<Making>();
    making->clip = clip;
    making->step = sound.makeInSteps(makingRate_);
    making_.push_back(std::move(making));
    return clip;
}

bool PageAudio::Advance(Making& making, std::size_t samples) {
    auto clip = making.clip.lock();
    // True here means "take it off the queue", not that a clip was made.
    if (!clip) return true;
    const double from = clock_();
    bool whole = false;
    if (!making.handOver) {
        platform::PcmData pcm;
        if (making.step(samples, pcm)) {
            // Lets go of the synthesis and whatever it holds before the samples go over.
            making.step = nullptr;
            if (handOver_) {
                making.handOver = handOver_(std::move(pcm));  // goes over from the next step on
            } else {
                clip->device_ = device_.CreateClip(std::move(pcm));
                whole = true;
            }
        }
    } else if (making.handOver->Step(samples)) {
        clip->device_ = making.handOver->Clip();
        whole = true;
    }
    longestStep_ = std::max(longestStep_, clock_() - from);
    // Set after device_, so a clip that is Ready() already has its device clip.
    clip->ready_ = whole;
    return whole;
}

platform::VoiceId PageAudio::Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) {
    auto made = std::dynamic_pointer_cast<MadeClip>(clip);
    if (!made) return device_.Play(clip, loop, volume);
    if (!made->ready_) {
        auto it = std::find_if(making_.begin(), making_.end(),
                               [&](const auto& m) { return m->clip.lock() == made; });
        if (it != making_.end()) {
            // The largest size_t asks for everything in one step. The loop is still needed, since
            // synthesis and hand-over are separate calls to Advance.
            while (!Advance(**it, static_cast<std::size_t>(-1))) {
            }
            making_.erase(it);
        }
    }
    return made->device_ ? device_.Play(made->device_, loop, volume) : -1;
}

void PageAudio::Tick(double realTime) {
    device_.Tick(realTime);
    MakeForAFrame();
}

void PageAudio::MakeForAFrame() {
    // Clips nobody holds any more are not made.
    std::erase_if(making_, [](const auto& m) { return m->clip.expired(); });
    if (making_.empty()) return;
    const double until = clock_() + pace_.budgetSeconds;
    // In the order asked for: the first track is ready first.
    while (!making_.empty()) {
        // The clock is read after the step, so at least one step runs per frame and the last may
        // overrun. With a 6 ms budget and 4 ms steps, two steps run and end at 8 ms.
        if (Advance(*making_.front(), pace_.samplesPerStep)) making_.erase(making_.begin());
        if (clock_() >= until) return;
    }
}

std::size_t PageAudio::ClipsBeingMade() const {
    return static_cast<std::size_t>(
        std::count_if(making_.begin(), making_.end(), [](const auto& m) { return !m->clip.expired(); }));
}

}  // namespace browser
