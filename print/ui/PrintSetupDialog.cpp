#include "print/ui/PrintSetupDialog.h"

#include "app/ui/DialogKit.h"
#include "app/ui/DialogRunner.h"
#include "db/InventoryRecord.h"
#include "print/PrintSetup.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kDialogId = 1800;
constexpr int kHelpPanel = 2830;

constexpr int kLineIdFirst = 2101;
constexpr int kColumnIdFirst = 2116;
constexpr const char* kPorts[7] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
constexpr int kPortIdFirst = 1819;

QLabel* Label(const QString& text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(text, parent);
    if (id) ControlIdSet(label, id);
    return label;
}

ListSpin* Spin(int first, int last, bool typed, int id, QWidget* parent) {
    auto* spin = new ListSpin(first, last, typed, parent);
    ControlIdSet(spin, id);
    return spin;
}

// A label of two lines, each its own control: "Lines Between" over "Records".
QVBoxLayout* TwoLines(QLabel* upper, QLabel* lower) {
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    box->addWidget(upper);
    box->addWidget(lower);
    return box;
}

} // namespace

QDialog* PrintSetupDialogCreate(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Print Record Setup"));
    const PrintSetupForm form = PrintSetupOpen();

    // Left: one row per column, its line and its character column. Created row by row, so
    // the tab order runs down the rows.
    auto* fields = new QGroupBox(dialog);
    auto* grid = new QGridLayout(fields);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    QLabel* lineHeading = Label(QStringLiteral("Line #"), fields);
    QLabel* columnHeading = Label(QStringLiteral("Column"), fields);
    for (QLabel* heading : {lineHeading, columnHeading}) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
    }
    grid->addWidget(lineHeading, 0, 1, Qt::AlignHCenter);
    grid->addWidget(columnHeading, 0, 2, Qt::AlignHCenter);
    ListSpin* lines[kColumnIdCount];
    ListSpin* columns[kColumnIdCount];
    for (int c = 0; c < kColumnIdCount; ++c) {
        QLabel* label = Label(QString::fromLatin1(kColumns[c].label), fields);
        lines[c] = Spin(0, 20, false, kLineIdFirst + c, fields);
        columns[c] = Spin(1, 132, false, kColumnIdFirst + c, fields);
        lines[c]->Show(form.line[c]);
        columns[c]->Show(form.column[c]);
        label->setBuddy(lines[c]);
        grid->addWidget(label, c + 1, 0);
        grid->addWidget(lines[c], c + 1, 1);
        grid->addWidget(columns[c], c + 1, 2);
    }

    // Right, top to bottom: the page, the headings, the wrap of the Description, the port.
    auto* page = new QGroupBox(dialog);
    auto* pageGrid = new QGridLayout(page);
    pageGrid->setHorizontalSpacing(10);
    pageGrid->setVerticalSpacing(8);
    ListSpin* perPage = Spin(1, 132, true, 1816, page);
    ListSpin* between = Spin(0, 5, true, 1804, page);
    perPage->Show(PrintSetupNumber(form.linesPerPage));
    between->Show(PrintSetupNumber(form.linesBetween));
    pageGrid->addWidget(Label(QStringLiteral("Lines Per Page"), page), 0, 0);
    pageGrid->addWidget(perPage, 0, 1);
    pageGrid->addLayout(TwoLines(Label(QStringLiteral("Lines Between"), page),
                                 Label(QStringLiteral("Records"), page)),
                        1, 0);
    pageGrid->addWidget(between, 1, 1);
    auto* labels = new QCheckBox(QStringLiteral("Print Labels At Top"), page);
    labels->setObjectName(QStringLiteral("1802"));
    labels->setChecked(form.labelsAtTop);
    pageGrid->addWidget(labels, 2, 0, 1, 2);
    pageGrid->setColumnStretch(0, 1);

    auto* wrap = new QGroupBox(dialog);
    auto* wrapGrid = new QGridLayout(wrap);
    wrapGrid->setHorizontalSpacing(10);
    wrapGrid->setVerticalSpacing(8);
    auto* autowrap = new QCheckBox(QStringLiteral("Autowrap Description"), wrap);
    autowrap->setObjectName(QStringLiteral("1803"));
    autowrap->setChecked(form.autowrap);
    QLabel* leftUpper = Label(QStringLiteral("Leftmost"), wrap, 1813);
    QLabel* leftLower = Label(QStringLiteral("Column"), wrap, 1812);
    ListSpin* left = Spin(1, 132, true, 1805, wrap);
    QLabel* rightUpper = Label(QStringLiteral("Rightmost"), wrap, 1814);
    QLabel* rightLower = Label(QStringLiteral("Column"), wrap, 1815);
    ListSpin* right = Spin(1, 132, true, 1806, wrap);
    left->Show(PrintSetupNumber(form.wrapLeft));
    right->Show(PrintSetupNumber(form.wrapRight));
    wrapGrid->addWidget(autowrap, 0, 0, 1, 2);
    wrapGrid->addLayout(TwoLines(leftUpper, leftLower), 1, 0);
    wrapGrid->addWidget(left, 1, 1);
    wrapGrid->addLayout(TwoLines(rightUpper, rightLower), 2, 0);
    wrapGrid->addWidget(right, 2, 1);
    wrapGrid->setColumnStretch(0, 1);
    const std::vector<QWidget*> wrapControls = {leftUpper,  leftLower,  left,
                                                rightUpper, rightLower, right};
    auto wrapEnable = [wrapControls](bool on) {
        for (QWidget* w : wrapControls) w->setEnabled(on);
    };
    wrapEnable(form.autowrap);
    QObject::connect(autowrap, &QCheckBox::toggled, dialog, wrapEnable);

    auto* port = new QGroupBox(QStringLiteral("Port"), dialog);
    auto* portGrid = new QGridLayout(port);
    portGrid->setHorizontalSpacing(18);
    portGrid->setVerticalSpacing(4);
    QRadioButton* ports[7];
    for (int p = 0; p < 7; ++p) {
        ports[p] = new GroupRadio(QString::fromLatin1(kPorts[p]), port);
        ControlIdSet(ports[p], kPortIdFirst + p);
        ports[p]->setChecked(form.port[p]);
        // LPT1 to LPT3 in the left column, COM1 to COM4 in the right.
        portGrid->addWidget(ports[p], p < 3 ? p : p - 3, p < 3 ? 0 : 1);
    }

    auto* rightSide = new QVBoxLayout;
    rightSide->setSpacing(10);
    rightSide->addWidget(page);
    rightSide->addWidget(wrap);
    rightSide->addWidget(port);
    rightSide->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(fields);
    body->addLayout(rightSide);

    auto accept = [=] {
        PrintSetupForm chosen{};
        for (int c = 0; c < kColumnIdCount; ++c) {
            chosen.line[c] = lines[c]->value();
            chosen.column[c] = columns[c]->value();
        }
        chosen.linesPerPage = perPage->Shown().toStdString();
        chosen.linesBetween = between->Shown().toStdString();
        chosen.wrapLeft = left->Shown().toStdString();
        chosen.wrapRight = right->Shown().toStdString();
        chosen.labelsAtTop = labels->isChecked();
        chosen.autowrap = autowrap->isChecked();
        for (int p = 0; p < 7; ++p) chosen.port[p] = ports[p]->isChecked();
        PrintSetupAccept(chosen);
        return true;
    };
    SetupDialogFinish(dialog, body, 1826, 1827, 1828, kHelpPanel, accept);
    return dialog;
}

void PrintingSetupCommand(QWidget* owner) {
    DialogRun(PrintSetupDialogCreate(owner));
}
