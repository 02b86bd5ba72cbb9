// The record table widget: what it shows of the filled rows, its font and its scrolling.
#include "views/ui/RecordTable.h"

#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "views/TableFill.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Counts what reaches the table's parent, as the main window's client would.
class Client : public QWidget {
  public:
    // Both counts are expected to stay 0: a value above that means the table or its heading let an
    // event through to its parent.
    int doubleClicks = 0, enters = 0;

  protected:
    // Qt offers a mouse event that a child widget ignores to the child's parent, so this runs only
    // for double clicks nobody below has accepted.
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ++enters;
    }
};

// ListInsert returns the list's anchor, which has to be stored and handed to the next insert. The
// sort keys decide where a record lands, not its position in `items`.
void LoadItems(Document& doc, const std::vector<std::string>& items) {
    for (const std::string& item : items)
        doc.anchor = ListInsert(doc.anchor, MakeItem(item.c_str()), doc.settings.SortKeys);
}

} // namespace

// Qt Test runs the private slots as test functions, with init() before and cleanup() after each
// one, so a test starts with its own document, client and table and can change them freely.
class RecordTableTest : public QObject {
    Q_OBJECT
  private slots:
    // Builds the document first, then the widgets, and last joins them through ctx.table, which is
    // what the table commands work on. No layout manages the client, so the table is sized by
    // hand.
    void init() {
        t = std::make_unique<TestDocument>();
        // The flag is a member and outlives a single test. The scrolling test leaves it true,
        // which would keep the table hidden in the test after it.
        loading = false;
        // The document keeps the flag's address, so a test switches between loading and loaded by
        // plain assignment.
        t->doc.startupLoading = &loading;
        client = new Client;
        client->resize(600, 300);
        // The cast gives null if the created widget is not a QListView, and the check below then
        // ends init() before the pointer is used.
        table = qobject_cast<QListView*>(RecordTableCreate(client));
        QVERIFY(table);
        table->resize(client->size());
        t->ctx.table = RecordTableView(table);
    }
    // Deleting the client also deletes its child widgets, the table among them, and this happens
    // while the document they show still exists. Both raw pointers dangle until the next init().
    void cleanup() {
        delete client;
        t.reset();
    }

    void createdHiddenAndShownByTheFirstFillAfterStartup() {
        QVERIFY(t->ctx.table);
        QCOMPARE(RecordTableView(client), nullptr);
        QCOMPARE(RecordTableView(nullptr), nullptr);
        client->show();
        // Showing a parent also shows its children unless they were hidden explicitly, so this
        // proves that the table is created hidden.
        QVERIFY(!table->isVisible());
        LoadItems(t->doc, {"A"});
        loading = true;
        TableUpdate(t->ctx);
        QVERIFY(!table->isVisible());
        loading = false;
        TableUpdate(t->ctx);
        QVERIFY(table->isVisible());
    }

    void showsTheRowsInUnicodeWithTheSelection() {
        // The fields hold CP437 bytes, where 0x82 is e-acute. The model must hand out Unicode and
        // count characters, not UTF-8 bytes: "Café" takes four of the Item column's six places, so
        // two blanks follow it.
        LoadItems(t->doc, {"Caf\x82", "Lamp", "Sofa"});
        t->doc.currentRow = 1;
        TableUpdate(t->ctx);
        QCOMPARE(table->model()->rowCount(), 3);
        // Default columns: Item (6 wide), Serial # (2), Date (13), Warranty (2).
        QCOMPARE(table->model()->index(0, 0).data().toString(),
                 QString::fromUtf8("Caf\xC3\xA9  ") + QString(2, ' ') + " --          " +
                     QString(2, ' '));
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows()[0].row(), 1);
        QCOMPARE(TableSelectedRow(t->ctx), 1);
        QCOMPARE(std::string(RecordField(TableSelectedRecord(t->ctx), FieldId::Item)),
                 std::string("Lamp"));
        // The user's choice is what the commands see.
        table->selectionModel()->setCurrentIndex(table->model()->index(2, 0),
                                                 QItemSelectionModel::ClearAndSelect);
        QCOMPARE(std::string(RecordField(TableSelectedRecord(t->ctx), FieldId::Item)),
                 std::string("Sofa"));
    }

    void readOnlySingleSelectionInTheDesktopsColours() {
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        // The model itself must refuse editing too, independently of the view's edit triggers.
        QVERIFY(!(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsEditable));

        // Under a light and a dark palette, a row that is not highlighted shows its text in
        // the palette's text colour on its base colour.
        struct Scheme {
            const char* name;
            QColor base, text;
        };
        for (const Scheme& c :
             {Scheme{"light", QColor(255, 255, 255), QColor(0, 0, 0)},
              Scheme{"dark", QColor(0x23, 0x26, 0x29), QColor(0xee, 0xee, 0xee)}}) {
            QPalette p = client->palette();
            p.setColor(QPalette::Base, c.base);
            p.setColor(QPalette::Text, c.text);
            // In the dark scheme this makes Window differ from Base, so a row painted on the wrong
            // one fails the pixel check. White cannot get lighter, so the light scheme does not
            // tell the two apart.
            p.setColor(QPalette::Window, c.base.lighter(130));
            p.setColor(QPalette::WindowText, c.text);
            client->setPalette(p);
            LoadItems(t->doc, {"WWWWWW", "MMMMMM"});
            // Row 0 takes the highlight, which leaves row 1 in the plain colours for the checks
            // below.
            t->doc.currentRow = 0;
            TableUpdate(t->ctx);
            client->show();
            QVERIFY(QTest::qWaitForWindowExposed(client));
            const QImage shot = table->viewport()->grab().toImage();
            const QRect row = table->visualRect(table->model()->index(1, 0));
            QVERIFY2(!row.isEmpty(), c.name);
            // The short text ends well before the right edge, so a pixel near it shows the bare
            // background.
            QCOMPARE(shot.pixelColor(row.right() - 2, row.center().y()), c.base);
            bool textShown = false;
            // Scans a strip four row heights wide at the left of the row. One pixel of exactly the
            // text colour is enough; smoothed glyph edges are blends and do not count.
            for (int x = row.left(); x < row.left() + row.height() * 4 && !textShown; ++x)
                for (int y = row.top(); y <= row.bottom() && !textShown; ++y)
                    textShown = shot.pixelColor(x, y) == c.text;
            QVERIFY2(textShown, c.name);
            ListFreeAll(t->doc.anchor);
        }
    }

    void fontFollowsTheFontFlags() {
        LoadItems(t->doc, {"A"});
        struct Case {
            int flags[3];
            int points;
            bool bold;
        } cases[] = {{{1, 0, 0}, 8, false}, {{0, 1, 0}, 10, false}, {{0, 0, 1}, 16, true}};
        for (const Case& c : cases) {
            std::copy(c.flags, c.flags + 3, t->doc.settings.FontFlags);
            TableUpdate(t->ctx);
            QCOMPARE(table->font().family(), QString("DejaVu Sans Mono"));
            QCOMPARE(table->font().pointSize(), c.points);
            QCOMPARE(table->font().bold(), c.bold);
            // QFont reports what was asked for, QFontInfo what the system really supplied. The
            // rows are padded with blanks, so their columns line up only if the supplied font has
            // a fixed pitch.
            QVERIFY(QFontInfo(table->font()).fixedPitch());
        }
    }

    void headingRowNamesTheColumnsShownOverTheirCells() {
        // Item, Cost (new), Value (today) and Description; a wide description scrolls.
        int* seq = t->doc.settings.DisplaySequence;
        // Each entry holds its column's place from the left, counted from 1, and 0 leaves the
        // column out. Clearing them first removes the default columns.
        std::fill(seq, seq + kColumnIdCount, 0);
        seq[static_cast<int>(ColumnId::Item)] = 1;
        seq[static_cast<int>(ColumnId::Cost)] = 2;
        seq[static_cast<int>(ColumnId::Value)] = 3;
        seq[static_cast<int>(ColumnId::Description)] = 4;
        t->doc.anchor = ListInsert(
            t->doc.anchor,
            MakeRecord(
                {{0, "Camera"}, {2, "125.00"}, {3, "90"}, {15, std::string(120, 'w').c_str()}}),
            t->doc.settings.SortKeys);
        TableUpdate(t->ctx);
        client->show();
        QVERIFY(QTest::qWaitForWindowExposed(client));
        const QStringList names = {"Item", "Cost (new)", "Value (today)", "Description"};
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(),
                 names.join(QStringLiteral(", ")));
        QCOMPARE(table->accessibleDescription(), "Columns: " + names.join(QStringLiteral(", ")));
        struct Case {
            int flags[3];
        } cases[] = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}};
        for (const Case& c : cases) {
            std::copy(c.flags, c.flags + 3, t->doc.settings.FontFlags);
            TableUpdate(t->ctx);
            auto* heading = client->findChild<QWidget*>(QStringLiteral("RecordTableHeading"));
            QVERIFY(heading);
            QVERIFY(heading->isVisible());
            QCOMPARE(heading->font(), table->font());
            // Over the table's top margin, above the rows, which start below it.
            const QRect rows = table->viewport()->geometry().translated(table->pos());
            // QRect::bottom() is the last pixel row inside the rectangle, so the strict comparison
            // means the heading and the rows share no pixel.
            QVERIFY(heading->geometry().bottom() < rows.top());
            QVERIFY(heading->geometry().top() >= table->geometry().top());
            QCOMPARE(heading->geometry().left(), rows.left());
            // childAt() gives the topmost visible child, so this fails if the table covers the
            // heading. The hit may also be one of the labels inside it.
            QVERIFY(client->childAt(heading->geometry().center()) == heading ||
                    heading->isAncestorOf(client->childAt(heading->geometry().center())));
            // A screen reader finds the labels as column headers, in order, beside the rows.
            QAccessibleInterface* headings = QAccessible::queryAccessibleInterface(heading);
            QVERIFY(headings && headings->parent() && headings->parent()->object() == client);
            QStringList headers;
            for (int i = 0; i < headings->childCount(); ++i)
                if (headings->child(i)->role() == QAccessible::ColumnHeader)
                    headers << headings->child(i)->text(QAccessible::Name);
            QCOMPARE(headers, names);
            QList<QLabel*> labels = heading->findChildren<QLabel*>();
            QCOMPARE(labels.size(), names.size());
            const QString row = table->model()->index(0, 0).data().toString();
            // With a fixed pitch, a character's index in the row times this width is its pixel
            // offset.
            const int advance = QFontMetrics(table->font()).horizontalAdvance(QChar('0'));
            const QStringList starts = {"Camera", "125.00", "90", "www"};
            for (int i = 0; i < labels.size(); ++i) {
                QCOMPARE(labels[i]->accessibleName(), names[i]);
                // Each label starts where its column's cell starts in the row's text (the
                // amounts are right-aligned in their cells, so the cell begins before them).
                const int cellStart = row.lastIndexOf(QStringLiteral("  "), row.indexOf(starts[i]));
                const int at = i == 0 ? 0 : cellStart + 2;
                const int x = labels[i]->x() - labels[0]->x();
                // The label may start up to twelve characters before the cell's text but not after
                // it. With text at character 20 and an advance of 8 pixels, the lower bound is (20
                // - 12) * 8 = 64.
                QVERIFY2(x <= at * advance && x >= (row.indexOf(starts[i]) - 12) * advance,
                         qPrintable(names[i]));
                QVERIFY2(!labels[i]->text().isEmpty(), qPrintable(names[i]));
            }
            // Sideways with the rows.
            const int before = labels[0]->x();
            table->horizontalScrollBar()->setValue(3 * advance);
            QCOMPARE(labels[0]->x(), before - 3 * advance);
            // The next font's pass must measure the labels unscrolled.
            table->horizontalScrollBar()->setValue(0);
        }
        // Clicking it changes nothing, and a double click does not reach the window below.
        const int selected = TableSelectedRow(t->ctx);
        auto* heading = client->findChild<QWidget*>(QStringLiteral("RecordTableHeading"));
        QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(5, 3));
        QTest::mouseDClick(heading, Qt::LeftButton, {}, QPoint(5, 3));
        QCOMPARE(TableSelectedRow(t->ctx), selected);
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(client->doubleClicks, 0);
        // It goes and comes with the table.
        table->hide();
        // The heading is the client's child, not the table's, so Qt does not hide it along with
        // the table; it has to follow by itself.
        QVERIFY(!heading->isVisible());
        table->show();
        QVERIFY(heading->isVisible());
    }

    void highlightedRowIsScrolledToTheTop() {
        std::vector<std::string> items;
        // Starting at 1000 gives all numbers four digits, so text order equals number order and
        // row 120 is "Item 1120".
        for (int i = 0; i < 200; ++i) items.push_back("Item " + std::to_string(1000 + i));
        LoadItems(t->doc, items);
        // Filled while hidden, as at start-up: the scroll takes effect once it is shown.
        loading = true;
        t->doc.currentRow = 120;
        TableUpdate(t->ctx);
        client->show();
        // An explicit call is needed because the fill does not show the table while the loading
        // flag is set.
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(client));
        QCOMPARE(table->indexAt(QPoint(5, 2)).row(), 120);

        // A find moves the highlight without a rebuild.
        t->doc.currentRow = 40;
        InventoryRecord* r = ListFirst(t->doc.anchor);
        // Forty steps from the first record reach row 40, so the record passed on agrees with
        // currentRow.
        for (int i = 0; i < 40; ++i) r = ListNext(r);
        TableHighlight(t->ctx, r);
        QCOMPARE(table->indexAt(QPoint(5, 2)).row(), 40);
        QCOMPARE(table->selectionModel()->selectedRows()[0].row(), 40);
    }

    void wideRowsScrollSideways() {
        t->doc.settings.DisplaySequence[static_cast<int>(ColumnId::Description)] = 5;
        t->doc.anchor = ListInsert(t->doc.anchor, MakeRecord({{15, std::string(250, 'w').c_str()}}),
                                   t->doc.settings.SortKeys);
        LoadItems(t->doc, {"B"});
        TableUpdate(t->ctx);
        client->show();
        QVERIFY(QTest::qWaitForWindowExposed(client));
        QVERIFY(table->horizontalScrollBar()->maximum() > 0);
        // The scroll bar's maximum plus the visible width is the whole scrollable width: a 2000
        // pixel text in a 580 pixel viewport needs a maximum of at least 1420.
        const QFontMetrics fm(table->font());
        // The whole row fits the scrolled width: nothing is cut off or elided.
        QVERIFY(table->horizontalScrollBar()->maximum() + table->viewport()->width() >=
                fm.horizontalAdvance(table->model()->index(0, 0).data().toString()));
    }

    void doubleClickAndEnterStartNothing() {
        LoadItems(t->doc, {"A", "B"});
        TableUpdate(t->ctx);
        client->show();
        QVERIFY(QTest::qWaitForWindowExposed(client));
        const QPoint row0 = table->visualRect(table->model()->index(0, 0)).center();
        // An item view takes mouse events on its viewport, while the keys further down go to the
        // table itself.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row0);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, QPoint(5, 250)); // below rows
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Return);
        QTest::keyClick(table, Qt::Key_Enter);
        QCOMPARE(client->doubleClicks, 0);
        QCOMPARE(client->enters, 0);
        QCOMPARE(table->model()->rowCount(), 2);
    }

  private:
    std::unique_ptr<TestDocument> t;
    std::atomic<bool> loading{false}; // the start-up loading flag of the test's document
    // Owned by the test: made in init(), deleted in cleanup().
    Client* client = nullptr;
    // Owned by the client as its child, so it must not be deleted separately.
    QListView* table = nullptr;
};

// Supplies a main() that creates the QApplication before any test runs, which widgets require. The
// moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(RecordTableTest)
#include "RecordTableTest.moc"
