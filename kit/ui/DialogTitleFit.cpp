#include "kit/ui/DialogTitleFit.h"

#include <QFontMetrics>
#include <QWidget>

int DialogTitleWidth(const QWidget* dialog) {
    QFont bold = dialog->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon on the left, three buttons on the right and the gaps between them scale with
    // the title's height.
    return metrics.horizontalAdvance(dialog->windowTitle()) + 8 * metrics.height();
}
