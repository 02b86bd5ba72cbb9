#include "kit/ui/DialogSysMenuTrim.h"

#include <QLayout>
#include <QWidget>

void DialogSysMenuTrim(QWidget* dialog) {
    if (!dialog) return;
    Qt::WindowFlags flags = dialog->windowFlags();
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
               Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    // Changing the flags hides a window that is already up; bring it back.
    const bool shown = dialog->isVisible();
    dialog->setWindowFlags(flags);
    if (shown) dialog->show();
    // A dialog with a layout keeps the size the layout asks for: no resize handles.
    if (QLayout* layout = dialog->layout()) layout->setSizeConstraint(QLayout::SetFixedSize);
}
