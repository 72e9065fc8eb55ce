/*
 * Measures how far the player's taps fall from a steady click and offers the median as the timing
 * offset. StartCalibration starts the click track and the clock together; Update passes each tap
 * to TakeTap, which keeps at most one deviation per beat in deltas_. Once the last beat's window
 * has passed, Finish works out the median and spread, and only Accept writes the offset to the
 * settings. The texts are drawn from running_, done_ and deltas_.
 */
#include "settings/Calibration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/PlayerSettings.h"
#include "data/SceneNames.h"
#include "engine/Input.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "gameplay/SongClock.h"
#include "settings/SettingsMenu.h"

namespace game {

namespace {

// Takes its own copy because it sorts. {3, 1, 2} gives 2, {4, 1, 2, 3} gives 2.5, and an empty
// list 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Only a positive number needs its sign added: 12 gives "+12 ms", -5 gives "-5 ms" and 0 gives "0
// ms".
std::string Signed(int ms) { return (ms > 0 ? "+" : "") + std::to_string(ms) + " ms"; }

}  // namespace

std::shared_ptr<engine::AudioClip> Calibration::ClickTrack() {
    platform::PcmData pcm;
    pcm.sampleRate = 44100;
    pcm.channels = 1;
    // The track runs one beat and half a second past the start of the last click, so that click
    // isn't cut off.
    const double length = kLead + (kCountIn + kBeats) * kBeat + 0.5;
    pcm.samples.assign(static_cast<size_t>(length * pcm.sampleRate), 0.0f);
    for (int k = 0; k < kCountIn + kBeats; ++k) {
        // A short woodblock-like click, higher on the count-in.
        const double hz = k < kCountIn ? 1760 : 1320;
        const size_t at = static_cast<size_t>((kLead + k * kBeat) * pcm.sampleRate);
        for (size_t i = 0; i < 1800 && at + i < pcm.samples.size(); ++i) {
            const double t = double(i) / pcm.sampleRate;
            // The click lasts 1800 samples, about 41 ms; by then the decay has brought it to
            // roughly 2.5 % of its starting level, so it can stop there without a hard edge.
            pcm.samples[at + i] += static_cast<float>(0.8 * std::exp(-t * 90) * std::sin(6.2831853 * hz * t));
        }
    }
    return engine::AudioClip::FromSamples("Metronome", std::move(pcm));
}

void Calibration::Start() {
    if (metronome && !metronome->clip) metronome->clip = ClickTrack();
    if (acceptBtn) engine::SetActive(*acceptBtn, false);
    Show();
}

void Calibration::StartCalibration() {
    if (!metronome || !clock) return;
    metronome->volume = settings::ReadVolume(settings::Volume::Effects);
    metronome->Play();
    clock->Begin(0);  // taps are timed as the player hears the clicks
    running_ = true;
    done_ = false;
    padTapped_ = false;
    // One empty slot per beat. A list that is no longer empty also tells Show that a run has been
    // started.
    deltas_.assign(kBeats, std::nullopt);
    if (acceptBtn) engine::SetActive(*acceptBtn, false);
    Show();
}

// Only remembered here and timed at the next Update, so several pad taps within one frame count as
// one.
void Calibration::Tap() { padTapped_ = true; }

int Calibration::Taps() const {
    return static_cast<int>(std::count_if(deltas_.begin(), deltas_.end(), [](auto& d) { return d.has_value(); }));
}

void Calibration::TakeTap(double t) {
    // Picks the nearest beat: a tap 2.3 beats after the first one belongs to beat 2 and is 0.3
    // beats late, one at 2.6 belongs to beat 3 and is 0.4 early. Taps outside the counted beats
    // are dropped, and the first tap on a beat stands.
    const int k = static_cast<int>(std::lround((t - BeatTime(0)) / kBeat));
    if (k < 0 || k >= kBeats || deltas_[static_cast<size_t>(k)]) return;
    const double delta = t - BeatTime(k);
    if (std::fabs(delta) >= kBeat / 2) return;
    deltas_[static_cast<size_t>(k)] = delta;
}

void Calibration::Update() {
    if (!running_ || !clock) return;
    const double now = clock->Now();
    bool tapped = padTapped_;
    padTapped_ = false;
    double tapAt = now;
    if (auto key = engine::Input::AnyKeyDown()) {
        if (*key == engine::Key::Escape) {
            Back();
            return;
        }
        tapped = true;
        // A tap read after frames ran past it counts at its own moment, as a press in a song.
        if (const double before = engine::Input::KeyDownSecondsBefore(*key); before > 0)
            tapAt = clock->AtGameTime(engine::Time::GameTime() - before * engine::Time::TimeScale());
    }
    if (tapped) TakeTap(tapAt);
    // Half a beat is as late as a tap can still belong to the last beat. The tap is taken before
    // this check, so one read in the closing frame still counts.
    if (now > BeatTime(kBeats - 1) + kBeat / 2) Finish();
    Show();
}

void Calibration::Finish() {
    running_ = false;
    if (metronome) metronome->Stop();
    std::vector<double> taps;
    for (auto& d : deltas_)
        if (d) taps.push_back(*d);
    // With too few taps done_ stays false and the accept button stays hidden; deltas_ is kept so
    // that Show can say how many there were.
    done_ = static_cast<int>(taps.size()) >= kFewestTaps;
    if (!done_) return;
    const double median = Median(taps);
    // The spread is the median distance from the median, so one stray tap hardly moves it: 10, 20
    // and 60 ms give median 20, distances 10, 0 and 40, and spread 10.
    std::vector<double> apart;
    for (double d : taps) apart.push_back(std::fabs(d - median));
    medianMs_ = static_cast<int>(std::lround(median * 1000));
    spreadMs_ = static_cast<int>(std::lround(Median(apart) * 1000));
    if (acceptBtn) engine::SetActive(*acceptBtn, true);
}

void Calibration::Show() {
    if (statusTxt) {
        if (running_) {
            const double now = clock ? clock->Now() : 0;
            // Adding a half before rounding down moves the text on half a beat ahead of each
            // click: 0.4 beats after the lead still gives 0, 0.6 already gives 1.
            const int beat = static_cast<int>(std::floor((now - kLead) / kBeat + 0.5));
            statusTxt->text = beat < kCountIn ? "GET READY... " + std::to_string(std::max(0, kCountIn - beat))
                                              : "TAP! " + std::to_string(std::min(kBeats, beat - kCountIn + 1)) +
                                                    " / " + std::to_string(kBeats);
        } else if (done_) {
            statusTxt->text = "DONE: " + std::to_string(Taps()) + " TAPS";
        } else if (!deltas_.empty()) {
            statusTxt->text = "ONLY " + std::to_string(Taps()) + " TAPS: TRY AGAIN";
        } else {
            statusTxt->text = "PRESS START AND LISTEN";
        }
    }
    if (resultTxt) {
        resultTxt->text = done_ ? "OFFSET " + Signed(medianMs_) + "   SPREAD +-" + std::to_string(spreadMs_) + " ms"
                                : "YOUR OFFSET NOW: " + Signed(settings::ReadOffsetMs());
    }
}

void Calibration::Accept() {
    if (!done_) return;
    settings::WriteOffsetMs(medianMs_);
    Back();
}

void Calibration::Back() {
    if (metronome) metronome->Stop();
    // Leaving in the middle of a run drops it without storing anything.
    running_ = false;
    if (engine::SceneManager::IsRegistered(kSettingsSceneName)) engine::SceneManager::LoadScene(kSettingsSceneName);
}

}  // namespace game
