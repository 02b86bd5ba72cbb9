/*
 * Builds and runs the four dialogs in which the user enters a column position, and for columnar
 * data a width, for each field before an import or export. One class serves all four: the kind
 * picks a row of kForms, which supplies texts, control ids, sizes and limits. The constructor
 * creates the controls, then arranges and connects them. On the action button, Act collects the
 * numbers, has LayoutEnter accept them and only then starts the import or export.
 */
#include "exchange/ui/LayoutDialog.h"

#include "commands/ExchangeCommands.h"
#include "exchange/FieldLayout.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"
#include "kit/ui/DialogTitleFit.h"
#include "kit/ui/Help.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What sets one dialog apart from the others. `columns` decides whether width controls exist at
// all, and `import` which command Act starts.
struct DialogForm {
    int id;
    const char* title;
    int widthUnits, heightUnits; // dialog units
    bool columns;                // width fields, width limits, columnar layout
    bool import;
    int actionId;
    const char* actionText;
    int helpId, helpPanel, cancelId;
    // The highest position the arrows reach; a typed number may be larger.
    int positionOffered;
    int positionIds[kFieldIdCount];
    // Left as zeros in the comma forms, where they are not read because `columns` is false.
    int widthIds[kFieldIdCount];
};

// Indexed by the numeric value of LayoutDialogKind, so the rows must stay in the order of its
// enumerators. A swapped row would pair one dialog's title and ids with the labels of another.
constexpr DialogForm kForms[4] = {
    {800,
     "TAV/2 - Import Data in Columnar Format",
     249,
     232,
     true,
     true,
     814,
     "Import",
     842,
     2280,
     843,
     255,
     {801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811, 812, 840, 841, 813, 852},
     {825, 826, 827, 828, 829, 830, 831, 832, 833, 834, 835, 836, 844, 845, 848, 853}},
    {1300,
     "TAV/2 - Import Data Comma Delimited",
     200,
     234,
     false,
     true,
     1313,
     "Import",
     1314,
     2270,
     1315,
     255,
     {1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310, 1311, 1312, 1316, 1317, 1320,
      1322},
     {}},
    {1600,
     "TAV/2 - Export Data in Columnar Format",
     245,
     235,
     true,
     false,
     1625,
     "Export",
     1626,
     2294,
     1627,
     255,
     {1601, 1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609, 1610, 1611, 1612, 1628, 1629, 1633,
      1635},
     {1613, 1614, 1615, 1616, 1617, 1618, 1619, 1620, 1621, 1622, 1623, 1624, 1630, 1631, 1634,
      1636}},
    {1500,
     "TAV/2 - Export Data Comma Delimited",
     200,
     236,
     false,
     false,
     1513,
     "Export",
     1514,
     2292,
     1515,
     16,
     {1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512, 1516, 1517, 1518,
      1520},
     {}},
};

// The two import dialogs have their own wording; both export dialogs share the default case.
const char* Label(LayoutDialogKind kind, int field) {
    switch (kind) {
    case LayoutDialogKind::ImportColumns:
        return kFields[field].importLabel;
    case LayoutDialogKind::ImportComma:
        return kFields[field].commaImportLabel;
    default:
        return kFields[field].exportLabel;
    }
}

QPushButton* Button(QDialog* dialog, int id, const char* text) {
    return DialogButton(dialog, QString::fromLatin1(text), id);
}

} // namespace

LayoutSpin::LayoutSpin(int offered, QWidget* parent) : QSpinBox(parent), offered_(offered) {
    // The range is wider than what is offered, so that a larger number can be typed. The offered
    // limit is applied in stepBy and stepEnabled only.
    setRange(0, 32767);
    setValue(0);
    setAlignment(Qt::AlignRight);
    setAccelerated(true);
    // Wide enough for three digits, not for the 32767 that a typed number may reach.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 28);
    setMaximumWidth(minimumWidth());
}

// Reads the text in the box rather than value(), so that the steps and Act work from exactly what
// the user sees. SpinValueParse decides what an unusual entry counts as.
int LayoutSpin::Shown() const {
    return SpinValueParse(cleanText().toLatin1().constData());
}

void LayoutSpin::stepBy(int steps) {
    // The sum is clamped, not the starting number. With 255 offered, a typed 300 goes to 255 on
    // one step down, since 299 is still above the limit, and 250 plus a step of 10 stops at 255.
    const int v = std::clamp(Shown() + steps, 0, offered_);
    setValue(v);
    selectAll();
}

// Follows the same text and limit as stepBy: at a typed 300 with 255 offered only the down arrow
// works, and at 0 only the up arrow.
QAbstractSpinBox::StepEnabled LayoutSpin::stepEnabled() const {
    const int v = Shown();
    StepEnabled e = StepNone;
    if (v < offered_) e |= StepUpEnabled;
    if (v > 0) e |= StepDownEnabled;
    return e;
}

LayoutDialog::LayoutDialog(CommandContext& ctx, LayoutDialogKind kind, QWidget* owner)
    : QDialog(owner), ctx_(ctx), kind_(kind) {
    const DialogForm& form = kForms[static_cast<int>(kind)];
    ControlIdSet(this, form.id);
    setWindowTitle(QString::fromLatin1(form.title));
    setWindowModality(Qt::ApplicationModal);

    // The order of these calls matters. The first two fill the control members that TabOrderSet
    // and Connect use, and the window title is already set when LayoutSet measures it.
    QGridLayout* grid = FieldsBuild();
    QVBoxLayout* buttons = ButtonsBuild();
    LayoutSet(grid, buttons);
    TabOrderSet();
    Connect();

    positions_[0]->setFocus();
    // The initial 0 is selected, so the first digit typed replaces it.
    positions_[0]->selectAll();
    DialogSysMenuTrim(this);
}

// A row per field: its label, its position and, in a columnar dialog, its width.
QGridLayout* LayoutDialog::FieldsBuild() {
    const DialogForm& form = kForms[static_cast<int>(kind_)];
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    auto heading = [&](const char* text, int column, Qt::Alignment align) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        grid->addWidget(label, 0, column, align);
    };
    heading("Field", 0, Qt::AlignLeft);
    heading("Column", 1, Qt::AlignHCenter);
    if (form.columns) heading("Width", 2, Qt::AlignHCenter);
    // Each spin is named by its row's label and its column's heading: "Item, column".
    for (int f = 0; f < kFieldIdCount; ++f) {
        const QString text = QString::fromLatin1(Label(kind_, f));
        auto* label = new QLabel(text, this);
        // Row 0 holds the headings, so field f sits in row f + 1.
        grid->addWidget(label, f + 1, 0);
        positions_[f] = new LayoutSpin(form.positionOffered, this);
        ControlIdSet(positions_[f], form.positionIds[f]);
        ControlLabelTie(label, positions_[f]);
        ControlNameSet(positions_[f], text + QStringLiteral(", column"));
        grid->addWidget(positions_[f], f + 1, 1);
        // widths_ is filled only in a columnar dialog, so other code must test form.columns before
        // using it, as Act and TabOrderSet do. The limit for widths comes from each field, while
        // that for positions is one number for the whole dialog.
        if (form.columns) {
            widths_[f] = new LayoutSpin(kFields[f].widthOffered, this);
            ControlIdSet(widths_[f], form.widthIds[f]);
            ControlNameSet(widths_[f], text + QStringLiteral(", width"));
            grid->addWidget(widths_[f], f + 1, 2);
        }
    }
    return grid;
}

// The action (the default), Help and Cancel, one above the other.
QVBoxLayout* LayoutDialog::ButtonsBuild() {
    const DialogForm& form = kForms[static_cast<int>(kind_)];
    action_ = Button(this, form.actionId, form.actionText);
    help_ = Button(this, form.helpId, "Help");
    cancel_ = Button(this, form.cancelId, "Cancel");
    return DialogButtonColumn({action_, help_, cancel_});
}

// The fields at the left, the buttons at the right. The dialog has the size it has in
// dialog units (a quarter of the average character width across, an eighth of the
// character height down), or what its contents need if more; at least as wide as its whole
// title needs.
void LayoutDialog::LayoutSet(QGridLayout* grid, QVBoxLayout* buttons) {
    const DialogForm& form = kForms[static_cast<int>(kind_)];
    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(24);
    bodyLayout->addLayout(grid);
    // The stretch takes up spare width, which keeps the buttons at the right edge when the title
    // makes the dialog wider than its contents.
    bodyLayout->addStretch();
    bodyLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    layout->addWidget(body);
    const QFontMetrics fm = fontMetrics();
    const int margins = 2 * kDialogMargin;
    // The margins are subtracted because the outer layout adds them around the body again. With
    // characters 8 wide and 16 high, a form of 249 by 232 units comes to 498 by 464 pixels
    // including margins. Multiplying before dividing matters in whole numbers: 249 * 7 / 4 is 435,
    // but 7 / 4 alone would be 1.
    body->setMinimumSize(
        std::max(form.widthUnits * fm.averageCharWidth() / 4, DialogTitleWidth(this)) - margins,
        form.heightUnits * fm.height() / 8 - margins);
}

// The position column from the top, the width column, then the buttons.
void LayoutDialog::TabOrderSet() {
    QWidget* previous = positions_[0];
    // Each call links a control to the one before it, so the order of the calls below is the tab
    // order.
    auto chain = [&](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (int f = 1; f < kFieldIdCount; ++f) chain(positions_[f]);
    if (kForms[static_cast<int>(kind_)].columns)
        for (int f = 0; f < kFieldIdCount; ++f) chain(widths_[f]);
    chain(action_);
    chain(help_);
    chain(cancel_);
}

void LayoutDialog::Connect() {
    connect(action_, &QPushButton::clicked, this, [this] { Act(); });
    // Copied into the lambdas by value, because they run long after this method has returned. F1
    // and the Help button open the same panel.
    const int panel = kForms[static_cast<int>(kind_)].helpPanel;
    connect(help_, &QPushButton::clicked, this, [panel] { HelpPanelShowNow(panel); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [panel] { HelpPanelShowNow(panel); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void LayoutDialog::closeEvent(QCloseEvent* e) {
    // Closing the window is Cancel.
    e->accept();
    done(QDialog::Rejected);
}

void LayoutDialog::Act() {
    const DialogForm& form = kForms[static_cast<int>(kind_)];
    int positions[kFieldIdCount], widths[kFieldIdCount];
    for (int f = 0; f < kFieldIdCount; ++f) {
        positions[f] = positions_[f]->Shown();
        // A comma layout has no widths, yet LayoutEnter takes both arrays, so zeros stand in for
        // them.
        widths[f] = form.columns ? widths_[f]->Shown() : 0;
    }
    const LayoutKind layout = form.columns ? LayoutKind::Columns : LayoutKind::Comma;
    // A refused layout keeps the dialog open with the entries, to be corrected.
    if (!LayoutEnter(ctx_, layout, positions, widths)) return;
    // The command runs while the dialog is still open, and done follows when it returns. The
    // dialog then closes as accepted, as no outcome of the command is looked at here.
    if (form.import)
        ImportCommand(ctx_, layout);
    else
        ExportCommand(ctx_, layout);
    done(QDialog::Accepted);
}

// Only creates the dialog, without showing it. The owner becomes its Qt parent and deletes it
// along with itself if it still exists by then.
LayoutDialog* LayoutDialogCreate(CommandContext& ctx, LayoutDialogKind kind, QWidget* owner) {
    return new LayoutDialog(ctx, kind, owner);
}

void LayoutDialogRun(CommandContext& ctx, LayoutDialogKind kind, QWidget* owner) {
    DialogRun(LayoutDialogCreate(ctx, kind, owner));
}

// This and the three commands below are what the menu table runs. They differ only in the kind
// they pass, which selects the form and, through it, what Act does.
void ImportColumnsCommand(CommandContext& ctx, QWidget* owner) {
    LayoutDialogRun(ctx, LayoutDialogKind::ImportColumns, owner);
}
void ImportCommaCommand(CommandContext& ctx, QWidget* owner) {
    LayoutDialogRun(ctx, LayoutDialogKind::ImportComma, owner);
}
void ExportColumnsCommand(CommandContext& ctx, QWidget* owner) {
    LayoutDialogRun(ctx, LayoutDialogKind::ExportColumns, owner);
}
void ExportCommaCommand(CommandContext& ctx, QWidget* owner) {
    LayoutDialogRun(ctx, LayoutDialogKind::ExportComma, owner);
}
