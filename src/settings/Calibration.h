#pragma once
// The calibration screen: a metronome clicks four beats to count in and then
// sixteen more, and the player taps along (any key, or the pad). Each tap is
// timed on the same clock as the notes, against the click as the sound
// device played it; the median of the taps' distances from their beats is
// the offset, their spread (the median distance from that median) tells how
// steady the taps were, and accepting keeps the offset.
#include <memory>
#include <optional>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class SongClock;

class Calibration : public engine::Component {
public:
    static constexpr double kBeat = 0.6;  // 100 beats a minute
    static constexpr int kCountIn = 4;
    static constexpr int kBeats = 16;
    static constexpr double kLead = 0.5;  // silence before the first click
    static constexpr int kFewestTaps = 8;

    engine::Ref<engine::AudioSource> metronome;
    engine::Ref<SongClock> clock;
    engine::Ref<engine::UiText> statusTxt, resultTxt;
    engine::Ref<engine::GameObject> acceptBtn;

    void Start() override;
    void Update() override;

    // Bound to the controls.
    void StartCalibration();
    void Tap();  // the pad
    void Accept();
    void Back();  // to the settings

    bool Running() const { return running_; }
    bool Done() const { return done_; }
    int Taps() const;
    int MedianMs() const { return medianMs_; }
    int SpreadMs() const { return spreadMs_; }
    // Clip time (s) of counted beat i, 0 to kBeats - 1.
    static double BeatTime(int i) { return kLead + (kCountIn + i) * kBeat; }

    // The click track: the count-in and the counted beats, a little longer.
    static std::shared_ptr<engine::AudioClip> ClickTrack();

private:
    bool running_ = false, done_ = false;
    bool padTapped_ = false;
    std::vector<std::optional<double>> deltas_;  // per counted beat, seconds
    int medianMs_ = 0, spreadMs_ = 0;
    void TakeTap(double clipTime);
    void Finish();
    void Show();
};

}  // namespace game
