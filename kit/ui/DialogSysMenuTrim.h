// Dialogs offer only Move and Close on their window menu: no minimise, maximise or
// context-help buttons, and no resizing where the layout has a natural size.
#pragma once

class QWidget;

// Trims the window decorations of `dialog`; call once its layout is set up, best before it
// is shown.
void DialogSysMenuTrim(QWidget* dialog);
