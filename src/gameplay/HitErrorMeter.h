#pragma once
// The hit-error meter: a thin bar under the receptors on which every recent
// hit leaves a tick, left of the centre for early, right for late, in the
// colour of its rating, fading out over a few seconds. Shown only when the
// player turned it on in the settings.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class HitErrorMeter : public engine::Component {
public:
    static constexpr double kRangeSeconds = 0.2;  // the bar's half width stands for this much
    static constexpr float kFadeSeconds = 3.0f;   // real time a tick stays

    std::vector<engine::Ref<engine::UiImage>> ticks;  // reused oldest first
    float halfWidth = 170;                            // reference pixels

    // Shown or hidden by the player's setting, as the song's scene starts.
    void Start() override;
    void Update() override;

    // A hit `errorSeconds` from its beat (negative: early), rated `judgement`.
    void Record(double errorSeconds, const std::string& judgement);

    // For tests: where the newest tick stands (reference pixels from the
    // centre) and how many ticks show.
    float NewestTickX() const;
    int TicksShown() const;

private:
    struct Tick {
        float age = 1e9f;
    };
    std::vector<Tick> state_;
    bool shown_ = false;
    int next_ = 0;
    int newest_ = -1;
};

}  // namespace game
