// Application looks: the toolkit's styles and palettes standing in for the platform's
// visual managers, and the command-state object that marks the current one.
#pragma once

#include "platform/Types.h"

enum class VisualManager {
    Windows2000,  // the classic look
    OfficeXP,
    WindowsXP,
    Office2003,
    VS2005,
    Office2007,
};

// Office 2007 colour schemes, in the platform's numbering.
constexpr int kOffice2007Blue = 0;
constexpr int kOffice2007Black = 1;
constexpr int kOffice2007Aqua = 2;
constexpr int kOffice2007Silver = 3;

// Makes the look the application's default and applies it to every window.
void SetDefaultVisualManager(VisualManager manager, int office2007Style = kOffice2007Blue);
// The look set last, for tests and for the windows that draw themselves.
VisualManager CurrentVisualManager();
int CurrentOffice2007Style();

// The state of one command as a menu or toolbar would show it.
class CCmdUI {
public:
    explicit CCmdUI(UINT nID) : m_nID(nID) {}
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE) { m_bEnabled = bOn; }
    virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
    virtual void SetRadio(BOOL bOn = TRUE) { m_bRadio = bOn; }

    UINT m_nID;
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bRadio = FALSE;
};

void BeginWaitCursor();
void EndWaitCursor();
