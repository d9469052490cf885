// Accessibility (AT-SPI through Qt's bridge): the application lists its shown windows, and
// a frame window is a frame whose first children are the parts it draws itself (CWnd's
// get_acc* operations), followed by its child windows. Internal to platform/.
#pragma once

class QWidget;

// Installs the interfaces with Qt's accessibility, once; frames call it when they are made.
void AfxInstallAccessibility();
// The interface of part nChild of a frame's window, if assistive technologies asked for it.
class QAccessibleInterface;
QAccessibleInterface* AfxAccessiblePart(QWidget* frame, long nChild);
