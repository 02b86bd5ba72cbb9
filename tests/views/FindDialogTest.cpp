// The Find dialog: its controls, what it shows from the stored search, and that Ok stores
// the string and searches while any other way out changes nothing.
#include "views/ui/FindDialog.h"

#include "commands/SearchCommands.h"
#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "views/FakeTableView.h"
#include "views/Search.h"
#include "views/SearchState.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The next widget that Tab moves to.
QWidget* NextTabStop(QWidget* w) {
    // Steps at least once, so w itself is not the answer unless the chain comes round to it. Qt's
    // focus chain is a ring; widgets without the TabFocus bit are skipped, and the loop ends only
    // if some widget has it.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, so every slot gets a fresh document
// and table. Where a test goes through FindCommand, the function given to DialogExecRunnerSet
// stands in for the modal loop: it gets the dialog, works its controls and returns the result, so
// nothing waits for a user.
class FindDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;
    std::unique_ptr<FakeTableView> view;
    ScriptedWindowSystem* ws = nullptr;

    // Numbers the items and sorts again, because the tests count rows in argument order: "TV",
    // "Radio", "TV set" must be rows 0, 1 and 2, which is not their alphabetical order. Row 0 ends
    // up highlighted.
    void Load(std::initializer_list<const char*> items) {
        int n = 0;
        for (const char* item : items) {
            const std::string serial = std::to_string(++n);
            t->doc.anchor = ListInsert(t->doc.anchor, MakeRecord({{0, item}, {1, serial.c_str()}}),
                                       t->doc.settings.SortKeys);
        }
        t->doc.settings.SortKeys[0] = 2;
        t->doc.anchor = ListResort(t->doc.anchor, t->doc.settings.SortKeys);
        t->doc.currentRow = 0;
        TableUpdate(t->ctx);
    }

  private slots:
    void init() {
        t = std::make_unique<TestDocument>();
        ws = &t->ws;
        view = std::make_unique<FakeTableView>();
        t->ctx.table = view.get();
    }
    void cleanup() {
        // The runner is not part of the document, so it is taken back here; otherwise one test's
        // script could drive the next test's dialog.
        DialogExecRunnerSet(nullptr);
        view.reset();
        t.reset();
    }

    void controlsByIdWithTheStoredSearch() {
        // 0xE1 is ß in code page 437 but á in Latin-1, so the comparison below also fails if the
        // bytes are read as Latin-1.
        t->doc.search.text = "Camera \x82t\xE1"; // CP437 é and ß
        t->doc.search.caseSensitive = true;
        std::unique_ptr<QDialog> d(FindDialogCreate(t->ctx, nullptr));
        QCOMPARE(d->objectName(), QStringLiteral("200"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Find"));
        QCOMPARE(Control<QLabel>(d.get(), 503)->text(), QStringLiteral("Search String"));
        QCOMPARE(Control<QLabel>(d.get(), 504)->text(), QStringLiteral("Case Sensitive"));
        QLineEdit* field = Control<QLineEdit>(d.get(), 201);
        QCOMPARE(field->maxLength(), 32);
        QCOMPARE(field->text(), QString::fromUtf8("Camera \xC3\xA9t\xC3\x9F"));
        QCheckBox* box = Control<QCheckBox>(d.get(), 202);
        QVERIFY(box->isChecked());
        QVERIFY(box->text().isEmpty());
        QPushButton* ok = Control<QPushButton>(d.get(), 203);
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        QVERIFY(ok->isDefault());
        // Top to bottom.
        QCOMPARE(NextTabStop(field), static_cast<QWidget*>(box));
        QCOMPARE(NextTabStop(box), static_cast<QWidget*>(ok));
    }

    void aCharacterOutsideCodePage437IsRefused() {
        std::unique_ptr<QDialog> d(FindDialogCreate(t->ctx, nullptr));
        QLineEdit* field = Control<QLineEdit>(d.get(), 201);
        // Each key event carries a whole string as its text. The euro sign leaves no trace, while
        // the strings before and after it go in.
        for (const QString& typed : {QStringLiteral("TV"), QString::fromUtf8("\xE2\x82\xAC"),
                                     QString::fromUtf8(" s\xC3\xA9t")}) { // the euro sign, é
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(field, &press);
        }
        QCOMPARE(field->text(), QString::fromUtf8("TV s\xC3\xA9t"));
    }

    void okStoresAndSearchesFromTheRowAfterTheHighlightedOne() {
        // Row 0 matches "tv" itself, so a result of 2 shows that the search began below it.
        Load({"TV", "Radio", "TV set"});
        DialogExecRunnerSet([](QDialog& d) {
            Control<QLineEdit>(&d, 201)->setText(QStringLiteral("tv"));
            QTest::mouseClick(Control<QPushButton>(&d, 203), Qt::LeftButton);
            return d.result();
        });
        FindCommand(t->ctx, nullptr);
        QCOMPARE(view->selection, 2);
        QCOMPARE(t->doc.search.text, std::string("tv"));
        QVERIFY(!t->doc.search.caseSensitive);
        // Enter in the field is the default button too; nothing is found beyond row 2.
        DialogExecRunnerSet([](QDialog& d) {
            // QDialog hands Return to its default button only while that button is visible, so the
            // dialog has to be shown first. The field already holds "tv" from the stored search.
            d.show();
            QTest::keyClick(Control<QLineEdit>(&d, 201), Qt::Key_Return);
            return d.result();
        });
        FindCommand(t->ctx, nullptr);
        QCOMPARE(ws->Messages(),
                 std::vector<std::string>{"There are no occurances of tv beyond the highlighted "
                                          "record in your Tavimo/2."});
    }

    void theCaseSensitiveBoxIsObeyed() {
        Load({"Radio", "TV", "tv set"});
        // Checked: only "tv set" matches "tv"; unchecked: "TV", the next row, does.
        for (const bool checked : {true, false}) {
            // Both passes must start from row 0, since the one before ends on row 2 with nothing
            // below it.
            t->doc.currentRow = 0;
            TableUpdate(t->ctx);
            DialogExecRunnerSet([checked](QDialog& d) -> int {
                d.show();
                Control<QLineEdit>(&d, 201)->setText(QStringLiteral("tv"));
                auto* box = Control<QCheckBox>(&d, 202);
                // The second pass opens with the box still ticked from the first, so a click is
                // sent only when the state differs.
                if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton);
                if (box->isChecked() != checked) return -1;
                QTest::mouseClick(Control<QPushButton>(&d, 203), Qt::LeftButton);
                return d.result();
            });
            FindCommand(t->ctx, nullptr);
            QCOMPARE(t->doc.search.caseSensitive, checked);
            QCOMPARE(view->selection, checked ? 2 : 1);
            // Find Next keeps to the box's choice.
            FindNextCommand(t->ctx);
            // When checked, row 2 was already reached and nothing lies beyond; when unchecked,
            // this moves on from row 1.
            QCOMPARE(view->selection, 2);
        }
    }

    void escapeSearchesNothingAndChangesNothing() {
        Load({"TV", "Radio", "TV set"});
        // A search for the stored "Radio" would lead to row 1 and one for the typed "TV" to row 2,
        // so staying on row 0 rules out both.
        t->doc.search.text = "Radio";
        DialogExecRunnerSet([](QDialog& d) {
            Control<QLineEdit>(&d, 201)->setText(QStringLiteral("TV"));
            Control<QCheckBox>(&d, 202)->setChecked(true);
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        });
        FindCommand(t->ctx, nullptr);
        QCOMPARE(t->doc.search.text, std::string("Radio"));
        QVERIFY(!t->doc.search.caseSensitive);
        QCOMPARE(view->selection, 0);
        QVERIFY(ws->Messages().empty());
    }

    void f1ShowsTheFindHelp() {
        std::unique_ptr<QDialog> d(FindDialogCreate(t->ctx, nullptr));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTest::keyClick(d.get(), Qt::Key_F1);
        QCOMPARE(ws->Of("help").size(), size_t{1});
        QCOMPARE(ws->Of("help")[0].number, 2500);
    }
};

QTEST_MAIN(FindDialogTest)
#include "FindDialogTest.moc"
