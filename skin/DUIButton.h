// A caption button: not a window but a value kept by the skinned frame, drawn from one
// image strip of equal frames side by side (0 normal, 1 hover, 2 pressed, 3 disabled),
// with an optional icon and text. A completed click posts WM_COMMAND with its id.
#pragma once

#include "platform/Drawing.h"
#include "platform/Types.h"

class CWnd;

class CDUIButton {
public:
    CDUIButton() = default;
    virtual ~CDUIButton() = default;
    CDUIButton(const CDUIButton&) = default;
    CDUIButton& operator=(const CDUIButton&) = default;

    virtual void Paint(Drawing::Graphics& graphics);
    // Completes a click: only when enabled and pressed (exactly 1), clears the press,
    // invalidates the button on its owner and posts WM_COMMAND (id, 0) to it.
    void Click();

    // The strip frame the flags select (first match: disabled with 4 frames, pressed
    // with 3, hover with 2, else normal).
    static UINT FrameIndex(BOOL bDisabled, BOOL bPressed, BOOL bHover, UINT nImageCount);

    CRect m_rcButton;  // window coordinates of the owner
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bDisabled = FALSE;
    Drawing::Image* m_pImage = nullptr;  // the strip; the store's
    UINT m_nImageCount = 0;
    Drawing::Image* m_pIcon = nullptr;  // optional; the store's
    CPoint m_ptIcon;                    // window coordinates
    int m_nID = 0;
    CWnd* m_pOwner = nullptr;
    CString m_strText;
};

// Colours of the button text.
constexpr Drawing::ARGB kButtonTextColor = 0xFFFFFFFF;
constexpr Drawing::ARGB kButtonDisabledTextColor = 0xFF808080;
