/*
 * Joins several break animations into one compound. Start first checks that no piece is listed
 * twice, then hooks a completion callback, the outline and the lock predicate into the parts. From
 * then on the parts drive it: a part asks TryLock before it breaks, and its first completion
 * raises the counter that leads to the compound's own full-destruction callbacks.
 */
#include "game/destruction/MultiplyBreakable.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/core/BindToOwner.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "game/destruction/MyBreakablePart.h"
#include "game/destruction/MyOutline.h"

HS_DEFINE(MultiplyBreakable, "MultiplyBreakable") {
    c.Field("_breakables", &MultiplyBreakable::_breakables)
        .Field("breakWaitTime", &MultiplyBreakable::breakWaitTime);
}

void MultiplyBreakable::Start() {
    MyOutline* outline = GetComponent<MyOutline>();

    // No piece may belong to two parts: both would launch it.
    _transforms.clear();
    // The check runs to its end before any part is wired. On a duplicate the exception skips both
    // loops below, so no part receives a lock predicate here.
    for (const engine::Ref<MyBreakablePart>& part : _breakables) {
        if (!part) {
            continue;
        }
        for (const auto* list : {&part->GetFailParts(), &part->GetDestroyParts()}) {
            for (const engine::Ref<engine::Transform>& piece : *list) {
                // Entries that name nothing are the part's own check to report.
                if (!piece) {
                    continue;
                }
                if (std::find(_transforms.begin(), _transforms.end(), piece) != _transforms.end()) {
                    _duplicate = piece;
                    engine::Time::SetTimeScale(0.0f);
                    throw std::runtime_error(kDuplicate);
                }
                _transforms.push_back(piece);
            }
        }
    }

    // Each pass makes a fresh flag, so one part's repeated reports cannot stand in for another
    // part.
    for (const engine::Ref<MyBreakablePart>& part : _breakables) {
        if (part) {
            // A completed part that is hit again reports its completion again; it counts once.
            // Shared, since the callback list invokes copies of its callbacks.
            part->SetFullDestroyAction(
                engine::BindToOwner(this, [this, counted = std::make_shared<bool>(false)] {
                    if (!*counted) {
                        *counted = true;
                        CountDestroyedPart();
                    }
                }));
        }
    }
    for (const engine::Ref<MyBreakablePart>& part : _breakables) {
        if (part) {
            part->SetOutline(outline);
            part->SetCanBreak(engine::BindToOwner(this, &MultiplyBreakable::TryLock));
        }
    }
}

void MultiplyBreakable::Break(engine::Vector3 directionBreak) {
    (void)directionBreak;
}

void MultiplyBreakable::SetFullDestroyAction(std::function<void()> action) {
    fullDestroyAction.Add(std::move(action));
}

// A refused call changes nothing and does not lengthen the wait. With 0.2 s, a part hit 0.1 s
// after another one broke is turned down, and the lock still opens at 0.2 s.
bool MultiplyBreakable::TryLock() {
    if (!canBreak) {
        return false;
    }
    canBreak = false;
    StartRoutine(Unlock());
    return true;
}

void MultiplyBreakable::CountDestroyedPart() {
    ++_countBreakables;
    // Tested for equality on a counter that only rises, so the callbacks run at most once. With
    // three parts they run on the third part's first completion.
    if (_countBreakables == static_cast<int32_t>(_breakables.size())) {
        fullDestroyAction.Invoke();
    }
}

engine::Routine MultiplyBreakable::Unlock() {
    co_await engine::WaitForSeconds(breakWaitTime);
    canBreak = true;
}
