// The about box, laid out from dialog resource 100.
#pragma once

#include "platform/Dialog.h"
#include "res/Resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};
