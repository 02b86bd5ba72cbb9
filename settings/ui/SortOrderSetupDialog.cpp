/*
 * Offers the sort keys as three columns of radio buttons, one column for each sort level. The form
 * read from the settings sets the buttons, and Accept reads all of them into a new form of the
 * same shape for SortOrderSetupAccept. Nothing here compares the columns, so the same key may be
 * passed on for two levels.
 */
#include "settings/ui/SortOrderSetupDialog.h"

#include "commands/SetupCommands.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialogId = 1400;
constexpr int kHelpPanel = 2840;

// The id of each SortKey button, 1 to 12 top to bottom, in the three columns.
constexpr int kIds[kSortKeyCount][kSortLevelCount] = {
    {1401, 1412, 1423}, {1402, 1413, 1424}, {1403, 1414, 1425}, {1404, 1415, 1426},
    {1405, 1416, 1427}, {1406, 1417, 1428}, {1437, 1438, 1439}, {1407, 1418, 1429},
    {1408, 1419, 1430}, {1409, 1420, 1431}, {1410, 1421, 1432}, {1411, 1422, 1433},
};
constexpr const char* kColumnTitles[kSortLevelCount] = {"Primary Key", "Secondary Key",
                                                        "Tertiary Key"};

} // namespace

QDialog* SortOrderSetupDialogCreate(CommandContext& ctx, QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Sort Order Setup"));

    const SortOrderForm form = SortOrderSetupOpen(ctx);
    QRadioButton* buttons[kSortLevelCount][kSortKeyCount];
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    for (int column = 0; column < kSortLevelCount; ++column) {
        // Each box is its own group: choosing a button clears the others of its column.
        auto* box = new QGroupBox(QString::fromLatin1(kColumnTitles[column]), dialog);
        auto* list = new QVBoxLayout(box);
        list->setSpacing(4);
        for (int key = 0; key < kSortKeyCount; ++key) {
            auto* b = new GroupRadio(QString::fromLatin1(kSortKeys[key].label), box);
            // The id table is indexed by key first, the form and the button array by column first.
            // The ids are not one unbroken run: the seventh key has 1437 to 1439, as 1434 to 1436
            // belong to the dialog's buttons.
            ControlIdSet(b, kIds[key][column]);
            // The three columns offer the same keys: the description says which column.
            b->setAccessibleDescription(QString::fromLatin1(kColumnTitles[column]));
            b->setChecked(form.checked[column][key]);
            list->addWidget(b);
            buttons[column][key] = b;
        }
        columns->addWidget(box);
    }

    // Captures the array by value, which copies the pointers; a reference would point at a local
    // that is gone when Accept is pressed. The buttons themselves live as long as the dialog.
    auto accept = [&ctx, buttons] {
        SortOrderForm chosen{};
        for (int column = 0; column < kSortLevelCount; ++column)
            for (int key = 0; key < kSortKeyCount; ++key)
                chosen.checked[column][key] = buttons[column][key]->isChecked();
        SortOrderSetupAccept(ctx, chosen);
        // Radio buttons leave no text to refuse, so Accept always reports success.
        return true;
    };
    SetupDialogFinish(dialog, columns, 1434, 1435, 1436, kHelpPanel, accept);
    return dialog;
}

void SortOrderSetupCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(SortOrderSetupDialogCreate(ctx, owner));
}
