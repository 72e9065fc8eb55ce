#pragma once
// A lane receptor: a note's contact opens the 0.4 s hit window that the
// lane's presses are judged against.
#include <optional>
#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Physics.h"

namespace game {

class ArrowTopFixed : public engine::Component {
public:
    static constexpr float kWindowSeconds = 0.4f;  // game time

    bool collided = false;
    engine::Ref<engine::Animator> animC;
    // The hold length (s) of the hold note in the open window, 0 otherwise.
    float holdDur = 0;
    bool isUserHolding = false;
    engine::Ref<engine::Animator> animC_juicy;
    // The lane's confirm state ("left confirm" ...), kept showing while a
    // hold note is being held.
    std::string confirmState;

    // The lane's own judgement text: the value, in capitals, of the last of
    // this lane's judgement zones that one of this lane's notes entered.
    // Notes of other lanes never change it.
    std::string cmp;
    // How fast this lane's notes fall (world units per second of real time).
    float noteSpeed = 700;

    void OnTriggerEnter(engine::Collider& other) override;
    // One of this lane's zones saw a note's timing probe enter it.
    void ZoneEntered(const std::string& upperValue, engine::GameObject& probe);
    // The lane's judgement text for a press made `ahead` seconds of note
    // travel after the last physics step: the zones are crossed on physics
    // steps, so the probe is carried on to where it stands at the press and
    // a zone it has reached by then names the press. A negative `ahead` is a
    // press made before the last step (read late): the probe is carried back
    // up to where it stood then, and a press before it reached any zone is
    // named by the earliest.
    std::string JudgementAt(double ahead) const;
    // How far from the beat (s, negative early) a press made `ahead` seconds
    // after the last physics step is, by the probe of the lane's last note
    // in its zones; nothing when that note is gone or hidden.
    std::optional<double> PressErrorAt(double ahead) const;
    // Whether the window was open at a game time up to a few frames back
    // (for a press read after the moment it was made): it opens at a note's
    // contact, so a press made before the contact found it closed, unless
    // the window of the note before was still open then; a window that has
    // closed since, unplayed, was open until it closed.
    bool WindowOpenAt(double gameTime) const;
    // A press made before the window closed, read after: the note counted
    // as passed unplayed is hit after all.
    void HitAfterClose();
    // After a hit: the tap note in the window is hidden and released (a
    // hold note is left to its hold).
    void HideObject();
    bool IsObjActive() const;
    // A press hit the note in the window (for the song's summary).
    void NoteHit() { ++hits_; }
    // Bound right after the lane's press: while a hold note is being held,
    // the receptor's pose stays on its first frame ("motionT" 0) and goes
    // on ("motionT" 1) when the lane is released.
    void CheckIfNeedToHold();

    // For tests and tools: the last note that touched, and whether the open
    // window belongs to a hold note.
    engine::GameObject* LastNote() const { return obj.get(); }
    bool NeedToHold() const { return needToHold; }

private:
    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::GameObject> lastProbe;  // the probe that entered a zone of this lane last
    int hits_ = 0;
    bool needToHold = false;
    // Game times of the last two contacts (the windows they opened).
    double openedAt_ = -1e9, openedBefore_ = -1e9;
    double closedAt_ = -1e9;       // game time the last window closed
    bool closedUnplayed_ = false;  // and no press hit its note
    engine::Routine waitThenResetCollided();
    engine::Routine waitthenKill();
    engine::Routine keepConfirmWhileHeld();
};

}  // namespace game
