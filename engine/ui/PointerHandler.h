#pragma once
#include <cstdint>

namespace engine {

struct PointerEventData;

/// Implemented by UI components that react to the pointer. The event system sends each event
/// to the nearest handler of it on the hit object or its ancestors; `pointerEvents` says which
/// events this handler takes.
class PointerHandler {
public:
    enum Events : uint32_t {
        kDown = 1u << 0,
        kUp = 1u << 1,
        kClick = 1u << 2,
        kDrag = 1u << 3,   ///< begin drag, drag and end drag
        kHover = 1u << 4,  ///< enter and exit
    };

    virtual ~PointerHandler() = default;
    virtual uint32_t pointerEvents() const = 0;

    virtual void OnPointerDown(PointerEventData& data) { (void)data; }
    virtual void OnPointerUp(PointerEventData& data) { (void)data; }
    virtual void OnPointerClick(PointerEventData& data) { (void)data; }
    virtual void OnBeginDrag(PointerEventData& data) { (void)data; }
    virtual void OnDrag(PointerEventData& data) { (void)data; }
    virtual void OnEndDrag(PointerEventData& data) { (void)data; }
    virtual void OnPointerEnter(PointerEventData& data) { (void)data; }
    virtual void OnPointerExit(PointerEventData& data) { (void)data; }
};

}  // namespace engine
