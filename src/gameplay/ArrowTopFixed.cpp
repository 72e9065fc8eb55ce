#include "gameplay/ArrowTopFixed.h"

#include <algorithm>
#include <cctype>

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Time.h"
#include "gameplay/Arrow.h"
#include "gameplay/Compliment.h"
#include "gameplay/SongSummary.h"
#include "gameplay/TimingVolumes.h"

namespace game {

void ArrowTopFixed::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& note = other.gameObject();
    obj = note;
    collided = true;
    openedBefore_ = openedAt_;
    openedAt_ = engine::Time::FixedTime();  // the contact's physics step
    other.SetEnabled(false);  // the note triggers nothing more

    Arrow* arrow = note.Get<Arrow>();
    if (arrow && arrow->holdDuration > 0) {
        needToHold = true;
        holdDur = arrow->holdDuration;
        // The probe keeps the note's timeline: it stays where it is while
        // its note snaps onto the receptor, and falls on by itself.
        engine::GameObject* probe = nullptr;
        engine::Vec3 probeAt;
        for (auto& child : note.Children())
            if (child->Get<TimingProbe>()) {
                probe = child.get();
                probeAt = probe->Position();
                break;
            }
        note.SetPosition(gameObject().Position());
        if (probe) probe->SetPosition(probeAt);
        if (auto* sprite = note.Get<engine::SpriteRenderer>()) sprite->SetEnabled(false);
        arrow->Freeze();
    }
    StartRoutine(waitThenResetCollided());
}

engine::Routine ArrowTopFixed::waitThenResetCollided() {
    // The contact happened at the physics step, which stands a little
    // behind this frame's clock: the 0.4 s count from the contact itself.
    const double sinceContact = std::clamp(engine::Time::GameTime() - engine::Time::FixedTime(), 0.0, 0.25);
    const int hitsBefore = hits_;
    co_await engine::wait_seconds(kWindowSeconds - sinceContact);
    // No hit since this note touched: it passed unplayed.
    closedUnplayed_ = hits_ == hitsBefore;
    if (closedUnplayed_)
        if (SongSummary* summary = SongSummary::Current()) summary->stats.NotePassed();
    closedAt_ = engine::Time::GameTime();
    collided = false;
    holdDur = 0;
    // The window is over: tap notes of this lane are hidden again on a hit.
    needToHold = false;
}

void ArrowTopFixed::ZoneEntered(const std::string& upperValue, engine::GameObject& probe) {
    cmp = upperValue;
    lastProbe = probe;
}

std::string ArrowTopFixed::JudgementAt(double ahead) const {
    const engine::GameObject* probe = lastProbe.get();
    if (!probe || !probe->ActiveInHierarchy() || ahead == 0) return cmp;
    const auto* box = probe->Get<engine::Collider>();
    if (!box || !box->IsActiveAndEnabled()) return cmp;
    // Where the probe's lower edge stands at the press.
    const float bottom = box->WorldBounds().y - static_cast<float>(noteSpeed * ahead);
    // Zones are stacked from early (top) to late (bottom): the lowest one
    // whose top the probe has passed is the last it has entered.
    const Compliment* reached = nullptr;
    const Compliment* earliest = nullptr;
    float reachedTop = 0, earliestTop = 0;
    for (const auto& child : gameObject().Children()) {
        const auto* zone = child->Get<Compliment>();
        const auto* zoneBox = child->Get<engine::Collider>();
        if (!zone || !zoneBox || !zoneBox->IsActiveAndEnabled()) continue;
        const engine::Rect r = zoneBox->WorldBounds();
        const float top = r.y + r.h;
        if (bottom < top && (!reached || top < reachedTop)) {
            reached = zone;
            reachedTop = top;
        }
        if (!earliest || top > earliestTop) {
            earliest = zone;
            earliestTop = top;
        }
    }
    if (!reached && ahead < 0) reached = earliest;
    if (!reached) return cmp;
    std::string upper = reached->value;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::optional<double> ArrowTopFixed::PressErrorAt(double ahead) const {
    const engine::GameObject* probe = lastProbe.get();
    if (!probe || !probe->ActiveInHierarchy()) return std::nullopt;
    const double above = probe->Position().y - gameObject().Position().y - noteSpeed * ahead;
    return -above / noteSpeed;
}

bool ArrowTopFixed::WindowOpenAt(double gameTime) const {
    if (!collided) return closedUnplayed_ && gameTime < closedAt_ && gameTime >= openedAt_;
    if (gameTime >= openedAt_) return true;
    return gameTime >= openedBefore_ && gameTime < openedBefore_ + kWindowSeconds;
}

void ArrowTopFixed::HitAfterClose() {
    if (collided || !closedUnplayed_) return;
    closedUnplayed_ = false;
    if (SongSummary* summary = SongSummary::Current()) summary->stats.PassedNoteHit();
}

void ArrowTopFixed::HideObject() {
    if (needToHold || !IsObjActive()) return;
    // A hit tap note is done: hidden at once (the rest of this frame sees
    // it gone), then released at the end of the frame, so hit notes cost
    // nothing however long the song.
    obj->SetActive(false);
    engine::Destroy(*obj);
}

bool ArrowTopFixed::IsObjActive() const { return obj.get() != nullptr; }

void ArrowTopFixed::CheckIfNeedToHold() {
    if (needToHold && collided && isUserHolding) {
        if (animC) animC->SetFloat("motionT", 0);
        StartRoutine(waitthenKill());
        StartRoutine(keepConfirmWhileHeld());
    }
}

engine::Routine ArrowTopFixed::waitthenKill() {
    co_await engine::wait_until([this] { return !isUserHolding; });
    if (animC) animC->SetFloat("motionT", 1);
}

}  // namespace game

namespace game {

engine::Routine ArrowTopFixed::keepConfirmWhileHeld() {
    engine::Ref<engine::GameObject> held = obj;
    while (isUserHolding && held) {
        if (animC && !confirmState.empty() && animC->CurrentState() != confirmState) animC->Play(confirmState);
        co_await engine::next_frame();
    }
}

}  // namespace game
