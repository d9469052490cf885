#include "skin/DUIButton.h"

#include "platform/Wnd.h"

using namespace Drawing;

UINT CDUIButton::FrameIndex(BOOL bDisabled, BOOL bPressed, BOOL bHover, UINT nImageCount) {
    if (bDisabled && nImageCount >= 4)
        return 3;
    if (bPressed && nImageCount >= 3)
        return 2;
    if (bHover && nImageCount >= 2)
        return 1;
    return 0;
}

void CDUIButton::Paint(Graphics& graphics) {
    const RectF dest{static_cast<REAL>(m_rcButton.left), static_cast<REAL>(m_rcButton.top),
                     static_cast<REAL>(m_rcButton.right - m_rcButton.left),
                     static_cast<REAL>(m_rcButton.bottom - m_rcButton.top)};

    if (m_pImage && m_nImageCount > 0) {
        const UINT index = FrameIndex(m_bDisabled, m_bPressed, m_bHover, m_nImageCount);
        const UINT w = m_pImage->GetWidth() / m_nImageCount;
        const UINT h = m_pImage->GetHeight();
        graphics.DrawImage(m_pImage, dest, static_cast<REAL>(w * index), 0.0f, static_cast<REAL>(w),
                           static_cast<REAL>(h), UnitPixel);
    }

    StringFormat format(0, 0);
    RectF layout = dest;
    if (m_pIcon) {
        graphics.DrawImage(m_pIcon, static_cast<REAL>(m_ptIcon.x), static_cast<REAL>(m_ptIcon.y));
        const UINT iw = m_pIcon->GetWidth();
        layout.X = static_cast<REAL>(m_ptIcon.x) + static_cast<REAL>(iw) + 2.0f;
        layout.Width =
            static_cast<REAL>(m_rcButton.right - m_rcButton.left) - static_cast<REAL>(iw) - 2.0f;
        format.SetFormatFlags(StringFormatFlagsDirectionVertical);
        format.SetAlignment(StringAlignmentCenter);
        format.SetLineAlignment(StringAlignmentNear);
    } else {
        format.SetAlignment(StringAlignmentCenter);
        format.SetLineAlignment(StringAlignmentCenter);
    }

    if (!m_strText.empty()) {
        const FontFamily family(u"宋体");
        const Font font(family, 10.0f, FontStyleRegular, UnitPoint);
        SolidBrush brush(kButtonTextColor);
        if (m_bDisabled)
            brush.SetColor(kButtonDisabledTextColor);
        graphics.DrawString(m_strText, font, layout, format, brush);
    }
}

void CDUIButton::Click() {
    if (m_bDisabled || m_bPressed != 1)
        return;
    m_bPressed = 0;
    if (!m_pOwner)
        return;
    m_pOwner->InvalidateRect(&m_rcButton, TRUE);
    m_pOwner->PostMessage(WM_COMMAND, static_cast<WPARAM>(m_nID), 0);
}
