// Every dialog of the program lays out its buttons one way: in one row at its lower right
// corner (or, where the buttons stand beside the fields, one column at its upper right), the
// default button first, the buttons in the dialog's own order on the screen and for Tab, all
// of one size and evenly spaced, at the dialog's margins, clear of everything else.
#include "app/ui/InfoDialogs.h"
#include "commands/CommandContext.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "exchange/FieldLayout.h"
#include "exchange/ui/LayoutDialog.h"
#include "kit/ui/DialogKit.h"
#include "print/ui/PrintSetupDialog.h"
#include "settings/Settings.h"
#include "settings/ui/DisplaySetupDialog.h"
#include "settings/ui/MultimediaSetupDialog.h"
#include "settings/ui/SortOrderSetupDialog.h"
#include "support/DialogControls.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/ui/AddChangeDialog.h"
#include "views/ui/FindDialog.h"
#include "views/ui/TotalsDialog.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

struct DialogCase {
    const char* name;
    std::function<QDialog*()> make;
    QList<int> buttons; // in their order on the screen, the default first
    bool column;        // a column at the upper right instead of a row at the lower right
};

// What the dialogs work on: the test's document and window system.
std::unique_ptr<TestDocument> test;
CommandContext& Ctx() {
    return test->ctx;
}

QList<DialogCase> Cases() {
    auto layout = [](LayoutDialogKind kind) {
        return [kind]() -> QDialog* { return LayoutDialogCreate(Ctx(), kind, nullptr); };
    };
    return {
        {"Add Record",
         [] { return new AddChangeDialog(Ctx(), AddChangeDialog::Kind::Add, nullptr, nullptr); },
         {729, 730, 731},
         false},
        {"Change A Record",
         [] {
             Document& doc = test->doc;
             doc.anchor =
                 ListInsert(doc.anchor, MakeRecord({{0, "Camera"}}), doc.settings.SortKeys);
             return new AddChangeDialog(Ctx(), AddChangeDialog::Kind::Change, doc.anchor, nullptr);
         },
         {1229, 1230, 1231, 1232, 1233},
         false},
        {"Find", [] { return FindDialogCreate(Ctx(), nullptr); }, {203}, false},
        {"Value of Assets", [] { return TotalsDialogCreate(Ctx(), nullptr); }, {907}, false},
        {"Display Setup",
         [] { return DisplaySetupDialogCreate(Ctx(), nullptr); },
         {610, 620, 640},
         false},
        {"Sort Order Setup",
         [] { return SortOrderSetupDialogCreate(Ctx(), nullptr); },
         {1434, 1435, 1436},
         false},
        {"Print Record Setup",
         [] { return PrintSetupDialogCreate(Ctx(), nullptr); },
         {1826, 1827, 1828},
         false},
        {"Multimedia Setup",
         [] { return MultimediaSetupDialogCreate(Ctx(), nullptr); },
         {2217, 2218, 2220},
         false},
        {"Import Columnar", layout(LayoutDialogKind::ImportColumns), {814, 842, 843}, true},
        {"Import Comma", layout(LayoutDialogKind::ImportComma), {1313, 1314, 1315}, true},
        {"Export Columnar", layout(LayoutDialogKind::ExportColumns), {1625, 1626, 1627}, true},
        {"Export Comma", layout(LayoutDialogKind::ExportComma), {1513, 1514, 1515}, true},
        {"Product Information", [] { return ProductInfoCreate(nullptr); }, {1001}, false},
        {"Telephone Support", [] { return SupportInfoCreate(nullptr); }, {1001}, false},
    };
}

// Where `w` lies in `dialog`'s coordinates.
QRect In(const QWidget* dialog, const QWidget* w) {
    return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

// The rectangles of the dialog's visible controls other than `buttons`, their insides and
// the panels that hold them.
QList<QRect> Others(const QDialog* dialog, const QList<QPushButton*>& buttons) {
    QList<QRect> out;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog) || w->isWindow()) continue;
        bool mine = false;
        for (QPushButton* b : buttons)
            mine = mine || w == b || b->isAncestorOf(w) || w->isAncestorOf(b);
        if (!mine) out << In(dialog, w);
    }
    return out;
}

} // namespace

class DialogButtonsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> tmp;
    std::string oldCwd;

  private slots:
    void init() {
        test = std::make_unique<TestDocument>();
        // The setup dialogs read "tav.cnf" from the current folder.
        char cwd[4096];
        QVERIFY(getcwd(cwd, sizeof cwd));
        oldCwd = cwd;
        tmp = std::make_unique<TempDir>("tavimo-buttons");
        QCOMPARE(chdir(tmp->path().c_str()), 0);
    }
    void cleanup() {
        QCOMPARE(chdir(oldCwd.c_str()), 0);
        tmp.reset();
        test.reset();
    }

    void everyDialogLaysOutItsButtonsOneWay() {
        for (const DialogCase& c : Cases()) {
            const QString name = QString::fromLatin1(c.name);
            auto where = [&](const QString& what) { return qPrintable(name + ": " + what); };
            std::unique_ptr<QDialog> d(c.make());
            d->show();
            QVERIFY2(QTest::qWaitForWindowExposed(d.get()), c.name);

            QList<QPushButton*> buttons;
            for (int id : c.buttons) buttons << Control<QPushButton>(d.get(), id);
            const QSize size = buttons.front()->size();
            QRect band; // the row or column the buttons take, and the gaps between them
            for (int i = 0; i < buttons.size(); ++i) {
                QPushButton* b = buttons[i];
                const QRect r = In(d.get(), b);
                band |= r;
                QVERIFY2(b->isVisible(), where(b->text() + " is hidden"));
                QVERIFY2(b->isDefault() == (i == 0), where(b->text() + ": default"));
                QVERIFY2(b->size() == size, where(b->text() + ": size"));
                QVERIFY2(size.width() >= kDialogButtonWidth, where(b->text() + ": width"));
                QVERIFY2(size.width() >= b->sizeHint().width() &&
                             size.height() >= b->sizeHint().height(),
                         where(b->text() + " is cut"));
                if (i == 0) continue;
                const QRect before = In(d.get(), buttons[i - 1]);
                if (c.column) {
                    QVERIFY2(r.x() == before.x(), where(b->text() + ": not in the column"));
                    QVERIFY2(r.y() == before.bottom() + 1 + kDialogButtonSpacing,
                             where(b->text() + ": spacing"));
                } else {
                    QVERIFY2(r.y() == before.y(), where(b->text() + ": not in the row"));
                    QVERIFY2(r.x() == before.right() + 1 + kDialogButtonSpacing,
                             where(b->text() + ": spacing"));
                }
            }

            // At the dialog's right margin, and at its bottom (a row) or top (a column).
            QVERIFY2(band.right() + 1 == d->width() - kDialogMargin, where("right margin"));
            if (c.column)
                QVERIFY2(band.top() == kDialogMargin, where("top margin"));
            else
                QVERIFY2(band.bottom() + 1 == d->height() - kDialogMargin, where("bottom margin"));
            // Nothing else beside a row or column, at least the gap away.
            for (const QRect& other : Others(d.get(), buttons)) {
                const bool clear = c.column ? other.right() + kDialogButtonGap < band.left()
                                            : other.bottom() + kDialogButtonGap < band.top();
                QVERIFY2(clear, where(QStringLiteral("a control at %1,%2 %3x%4 is in the way")
                                          .arg(other.x())
                                          .arg(other.y())
                                          .arg(other.width())
                                          .arg(other.height())));
            }
            // Tab passes the buttons in their order on the screen.
            QStringList ids;
            for (int id : c.buttons) ids << QString::number(id);
            const QStringList order = TabOrder(d.get());
            const qsizetype first = order.indexOf(ids.front());
            QVERIFY2(first >= 0 && order.mid(first, ids.size()) == ids,
                     where("tab order " + order.join(QLatin1Char(' '))));
            d.reset();
            test->RecordsClear();
        }
    }
};

QTEST_MAIN(DialogButtonsTest)
#include "DialogButtonsTest.moc"
