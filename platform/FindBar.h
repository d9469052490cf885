// A find bar: a slim band hanging from the top right of a window's client area, drawn
// like the caption (its band behind, light glyphs): a text field, the match count
// ("3/17"), previous, next and close. Its owner does the finding: the bar asks as the
// text changes, on Enter (Shift+Enter: backwards) and from its arrows, and says when the
// user closed it (Esc, the close button).
#pragma once

#include <memory>

#include "platform/BarBand.h"
#include "platform/Types.h"

class CFindBar {
public:
    class Owner {
    public:
        // Find text (empty: nothing to find). bFindNext steps from the active match;
        // otherwise the search starts again.
        virtual void OnFindText(const CString& text, bool bForward, bool bFindNext) = 0;
        virtual void OnFindBarClosed() = 0;

    protected:
        ~Owner() = default;
    };

    // A bar over the area hWnd shows in: the client area of its parent window when it is
    // a child window, the window itself when it is a top-level window. Hidden until
    // Show; it goes with that area. Its band is drawn from band (none: a plain dark band).
    CFindBar(HWND hWnd, Owner* pOwner, BarBand band = {});
    ~CFindBar();
    CFindBar(const CFindBar&) = delete;
    CFindBar& operator=(const CFindBar&) = delete;

    // Shows the bar above everything else in the area, with its field focused and its
    // text selected.
    void Show();
    // Hides it without telling the owner.
    void Hide();
    BOOL IsVisible() const;
    CString GetText() const;
    // The count beside the field, "3/17"; none while the field is empty.
    void SetMatches(int nActive, int nCount);

    // Object names of the bar and its parts, for tests and accessibility tools.
    static constexpr char kBarName[] = "findBar";
    static constexpr char kFieldName[] = "findText";
    static constexpr char kCountName[] = "findCount";
    static constexpr char kPreviousName[] = "findPrevious";
    static constexpr char kNextName[] = "findNext";
    static constexpr char kCloseName[] = "findClose";

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
