/*
 * Turns queued window messages into pointer, wheel and key calls on the gadget tree.
 * ProcessInputQueue takes records off inputQueue one at a time, may refresh the pointer target,
 * and DispatchInput routes each one by message kind. Pointer handlers convert window pixels to
 * game units through the graphics scale and hit-test the root gadgets. Each gadget then gets
 * coordinates relative to its rectangle or absolute position. Shared state (buttonsDown,
 * captureGadget, forcedDrag, hover and focus gadgets) decides whether a move drags, who gets a
 * release and when window capture ends.
 */
#include "app/App.h"

#include "app/AppLock.h"
#include "app/Gadget.h"
#include "app/Graphics.h"
#include "platform/Window.h"

namespace {
namespace Msg = Platform::Message;

// Button codes handed to gadgets; PostMouseUp maps the same codes back to messages.
constexpr int kLeft = -1;
constexpr int kRight = 1;
constexpr int kMiddle = 0;

// A scale of zero or below counts as 1, so conversion never divides by zero or flips sign.
float Scale(float scale)
{
    return scale > 0.0f ? scale : 1.0f;
}

// Truncates toward zero: 2.7 units right of the origin gives 2, and 0.5 units left gives 0.
int Relative(float position, float origin)
{
    return static_cast<int>(position - origin);
}
} // namespace

// Divides by the graphics scale: with mScaleX at 2.0, window x 300 becomes game x 150.
Point App::WindowToGame(int x, int y) const
{
    return Point(static_cast<float>(x) / Scale(theGraphics.mScaleX),
                 static_cast<float>(y) / Scale(theGraphics.mScaleY));
}

// Records queued while a handler runs (a modal dialog pumps messages) are
// replayed in the same walk.
void App::ProcessInputQueue()
{
    // Once quitting, records are left in the queue and nothing is dispatched.
    if (quit)
        return;
    for (;;) {
        InputRecord record;
        {
            // The lock covers only taking the record; handlers run after it is released.
            AppLock lock(*this);
            if (inputQueue.empty())
                return;
            record = inputQueue.front();
            inputQueue.pop_front();
        }
        RefreshStalePointer(record);
        DispatchInput(record);
    }
}

// A press or release is preceded by a fresh look at what lies under it when
// gadgets came or went since: a button opened under a still pointer is
// entered before its click. A move finds that itself, a held press keeps
// its gadget until the release, and a pointer never seen lies over nothing.
void App::RefreshStalePointer(const InputRecord& record)
{
    // The button messages lie between the move and the wheel.
    bool button = record.message > Msg::MouseMove && record.message < Msg::MouseWheel;
    if (!pointerTargetsStale || !pointerSeen || !button || PointerHeld())
        return;
    MouseMove(Platform::PointX(record.lParam), Platform::PointY(record.lParam));
}

void App::DispatchInput(const InputRecord& record)
{
    if (quit)
        return;
    // Unpacked for every message, though only pointer messages use it.
    int x = Platform::PointX(record.lParam);
    int y = Platform::PointY(record.lParam);
    switch (record.message) {
    case Msg::KeyDown:
        KeyDown(record.wParam);
        break;
    case Msg::KeyUp:
        KeyUp(record.wParam);
        break;
    case Msg::Char:
        Char(record.wParam);
        break;
    case Msg::Activate:
        HandleActivate(record.wParam);
        break;
    case Msg::SysKeyDown:
        HandleSysKeyDown(record.wParam);
        break;
    case Msg::MouseMove:
        if (PointerHeld())
            MouseDrag(x, y);
        else
            MouseMove(x, y);
        break;
    case Msg::LeftButtonDown:
        MouseDown(x, y, kLeft);
        break;
    case Msg::RightButtonDown:
        MouseDown(x, y, kRight);
        break;
    case Msg::MiddleButtonDown:
        MouseDown(x, y, kMiddle);
        break;
    case Msg::LeftButtonUp:
        MouseUp(x, y, kLeft);
        break;
    case Msg::RightButtonUp:
        MouseUp(x, y, kRight);
        break;
    case Msg::MiddleButtonUp:
        MouseUp(x, y, kMiddle);
        break;
    case Msg::LeftButtonDoubleClick:
        DoubleClick(x, y, kLeft);
        break;
    case Msg::RightButtonDoubleClick:
        DoubleClick(x, y, kRight);
        break;
    case Msg::MiddleButtonDoubleClick:
        DoubleClick(x, y, kMiddle);
        break;
    case Msg::MouseWheel:
        // The delta is the high 16 bits of wParam read as signed: 0xFF880000 gives -120.
        MouseWheel(static_cast<int16_t>(record.wParam >> 16));
        break;
    default:
        break;
    }
}

void App::MouseMove(int x, int y)
{
    // A move settles the pointer target, so a later press needs no refresh.
    pointerTargetsStale = false;
    pointerSeen = true;
    previousMousePosition = mousePosition;
    mousePosition = WindowToGame(x, y);
    Gadget* gadget = rootGadgets.HitTestAndRemember(mousePosition.x, mousePosition.y);
    // Over nothing, the arrow returns and hover is cleared. Over a disabled gadget, the arrow is
    // forced after the gadget has had its move.
    if (gadget == nullptr) {
        SetCursor(arrowCursor);
        GadgetManager::ClearHover();
    } else if (!gadget->killed) {
        // Moves use the gadget's rect, whereas drags and releases use its absolute position.
        gadget->CoreMouseMove(Relative(mousePosition.x, gadget->rect.x),
                              Relative(mousePosition.y, gadget->rect.y));
        if (gadget->disabled)
            SetCursor(arrowCursor);
    }
    GadgetManager::UpdateHover();
}

// The capture gadget follows the pointer; hover effects follow it too unless
// the drag is exclusive.
void App::MouseDrag(int x, int y)
{
    Gadget* capture = captureGadget;
    // A killed capture gadget gets nothing, and the stored position stays unchanged.
    if (capture != nullptr && !capture->killed) {
        previousMousePosition = mousePosition;
        mousePosition = WindowToGame(x, y);
        Point origin = capture->GetAbsolutePosition();
        capture->CoreMouseDrag(Relative(mousePosition.x, origin.x), Relative(mousePosition.y, origin.y));
        // Unless the drag is exclusive, the gadget under the pointer also gets a move and can show
        // hover during another's drag.
        if (!capture->exclusiveDrag) {
            Gadget* under = rootGadgets.HitTestAndRemember(mousePosition.x, mousePosition.y);
            if (under != nullptr && !under->killed)
                under->CoreMouseMove(Relative(mousePosition.x, under->rect.x),
                                     Relative(mousePosition.y, under->rect.y));
        }
    }
    GadgetManager::UpdateHover();
}

void App::MouseDown(int x, int y, int button)
{
    PressAt(x, y, button, &Gadget::CoreMouseDown);
}

void App::DoubleClick(int x, int y, int button)
{
    PressAt(x, y, button, &Gadget::CoreDoubleClick);
}

void App::PressAt(int x, int y, int button, void (Gadget::*handler)(int, int, int))
{
    pointerTargetsStale = false;
    pointerSeen = true;
    ++buttonsDown;
    // Window capture is taken on every press, so the matching release comes back even when the
    // pointer leaves the window.
    if (window)
        window->SetCapture();
    previousMousePosition = mousePosition;
    mousePosition = WindowToGame(x, y);
    // Each press is hit-tested afresh on integer game coordinates.
    Gadget* gadget =
        rootGadgets.HitTest(static_cast<int>(mousePosition.x), static_cast<int>(mousePosition.y));
    if (gadget != nullptr && !gadget->killed)
        (gadget->*handler)(Relative(mousePosition.x, gadget->rect.x),
                           Relative(mousePosition.y, gadget->rect.y), button);
}

// A release without a matching press (after a cancel, or a press that went
// to another window) only settles the count, unless a drag was forced.
void App::MouseUp(int x, int y, int button)
{
    // One button held takes the count from 1 to 0: capture is released and the release is
    // delivered. An unmatched release takes it from 0 to -1: nothing is delivered unless
    // forcedDrag is set, and the count returns to 0.
    --buttonsDown;
    if (buttonsDown >= 0 || forcedDrag) {
        if (button == kLeft)
            forcedDrag = false;
        if (buttonsDown == 0)
            ReleaseCapture();
        if (captureGadget != nullptr) {
            Gadget* capture = captureGadget;
            // Only a left release ends the capture; right and middle releases go to the capture
            // gadget, which keeps it.
            if (button == kLeft)
                captureGadget = nullptr;
            mousePosition = WindowToGame(x, y);
            Point origin = capture->GetAbsolutePosition();
            // After a left release, a killed capture gadget is skipped; other buttons still reach
            // it.
            if (button != kLeft || !capture->killed)
                capture->CoreMouseUp(Relative(mousePosition.x, origin.x), Relative(mousePosition.y, origin.y),
                                     button);
        } else {
            // Without a capture, the target is found at the stored position before it is updated,
            // but the coordinates passed come from this release's point.
            Gadget* gadget =
                rootGadgets.HitTest(static_cast<int>(mousePosition.x), static_cast<int>(mousePosition.y));
            mousePosition = WindowToGame(x, y);
            if (gadget != nullptr) {
                Point origin = gadget->GetAbsolutePosition();
                gadget->CoreMouseUp(Relative(mousePosition.x, origin.x), Relative(mousePosition.y, origin.y),
                                    button);
            }
        }
    }
    if (buttonsDown < 0) {
        buttonsDown = 0;
        ReleaseCapture();
    }
}

void App::MouseWheel(int delta)
{
    if (wheelFocusGadget != nullptr && !wheelFocusGadget->killed)
        wheelFocusGadget->CoreMouseWheel(delta);
}

void App::KeyDown(uint32_t key)
{
    if (keyFocusGadget != nullptr && !keyFocusGadget->killed)
        keyFocusGadget->CoreKeyDown(static_cast<int>(key));
}

void App::KeyUp(uint32_t key)
{
    if (keyFocusGadget != nullptr && !keyFocusGadget->killed)
        keyFocusGadget->CoreKeyUp(static_cast<int>(key));
}

void App::Char(uint32_t character)
{
    if (keyFocusGadget != nullptr && !keyFocusGadget->killed)
        keyFocusGadget->CoreChar(static_cast<int>(character));
}

// The pressed gadget gets a release far outside, with listener events
// suppressed, so nothing counts as a click.
void App::CancelMouse()
{
    // cancelRunning marks this release as a cancel while MouseUp runs. Afterwards, all pointer
    // state is cleared whatever MouseUp left.
    cancelRunning = true;
    MouseUp(kNowhere, kNowhere, kLeft);
    cancelRunning = false;
    captureGadget = nullptr;
    forcedDrag = false;
    buttonsDown = 0;
    ReleaseCapture();
}

void App::ReleaseCapture()
{
    if (window)
        window->ReleaseCapture();
}

void App::SetHoverGadget(Gadget* gadget)
{
    hoverGadget = gadget;
}

void App::ClearHoverGadget(Gadget* gadget)
{
    if (hoverGadget == gadget)
        hoverGadget = nullptr;
}

void App::ForgetGadget(Gadget* gadget)
{
    if (captureGadget == gadget)
        captureGadget = nullptr;
    if (wheelFocusGadget == gadget)
        wheelFocusGadget = nullptr;
    if (keyFocusGadget == gadget)
        keyFocusGadget = nullptr;
    ClearHoverGadget(gadget);
}

// The pointer's edges count as inside the client area.
void App::CheckMouseOutside()
{
    // Called every tenth update; with nothing hovered there is nothing to clear.
    if (!window || hoverGadget == nullptr)
        return;
    int x = 0;
    int y = 0;
    window->GetCursorPosition(x, y);
    // Compared in window pixels with the graphics size: with mWidth at 800, x 800 is inside and
    // 801 is outside.
    bool outside = x < 0 || y < 0 || x > theGraphics.mWidth || y > theGraphics.mHeight;
    // A move to kNowhere hits no gadget, which clears the hover.
    if (outside && hoverGadget != nullptr)
        MouseMove(kNowhere, kNowhere);
}

void App::RefreshMouse()
{
    // Scales the stored game position back to window pixels (150.6 at scale 2 gives 301) and
    // replays it as a move. Hover and cursor then match gadgets that changed under a still
    // pointer.
    MouseMove(static_cast<int>(mousePosition.x * Scale(theGraphics.mScaleX)),
              static_cast<int>(mousePosition.y * Scale(theGraphics.mScaleY)));
    UpdateCursor();
}
