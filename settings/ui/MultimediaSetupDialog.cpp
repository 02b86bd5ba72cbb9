/*
 * Builds the multimedia setup dialog, with a folder field and one row per player, and stores what
 * the fields hold on Accept. MultimediaSetupDialogCreate loads the settings, then FieldsBuild and
 * ButtonsBuild make the controls and append them to one list, which becomes the tab order.
 * FieldsOf later finds the fields again by id instead of by pointer, so the ids set while building
 * must match those it asks for. FromPath and ToPath convert between the stored bytes and Qt's text
 * at every step between settings, fields and file chooser.
 */
#include "settings/ui/MultimediaSetupDialog.h"

#include "commands/MediaCommands.h"
#include "commands/SetupCommands.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/DialogInput.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

constexpr int kDialogId = 2200;
constexpr int kDirectoryFieldId = 2214;
constexpr int kDirectoryFindId = 2216;
constexpr int kAcceptId = 2217;
constexpr int kCancelId = 2218;
constexpr int kHelpId = 2220;
// The controls of player i have these first ids plus i: for i = 2 they are 2223, 2233 and 2243.
// The ranges lie ten apart, so more than ten players would make them overlap.
constexpr int kExtensionFieldFirst = 2221; // 2221 to 2224
constexpr int kFindFirst = 2231;           // 2231 to 2234
constexpr int kPlayerFieldFirst = 2241;    // 2241 to 2244

// Paths are the system's file-name bytes.
QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string ToPath(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

// Enter in a one-line field adds no line break: it goes to the dialog, whose default button
// it presses, as in any other field.
class EnterToDialog : public QObject {
  public:
    explicit EnterToDialog(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A QDialog presses its default button only for an Enter without modifiers, apart
                // from the keypad's own. A new event drops the others, so Shift+Enter, which would
                // otherwise add a line break, works as Enter does.
                QKeyEvent plain(QEvent::KeyPress, key->key(),
                                key->modifiers() & Qt::KeypadModifier);
                // sendEvent delivers before it returns, so the event can live on the stack.
                QCoreApplication::sendEvent(dialog_, &plain);
                // Returning true keeps the key from the field, which would insert a line break.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    QDialog* dialog_;
};

// A multi-line field one line high that takes at most `limit` characters; Tab moves on and
// Enter presses the dialog's default button.
QPlainTextEdit* OneLineField(QDialog* dialog, int id, int limit, const std::string& text) {
    auto* field = new QPlainTextEdit(dialog);
    // A filter for each field, owned by the dialog and deleted with it.
    field->installEventFilter(new EnterToDialog(dialog));
    ControlIdSet(field, id);
    // By default a QPlainTextEdit takes Tab as a character of its text.
    field->setTabChangesFocus(true);
    field->setLineWrapMode(QPlainTextEdit::NoWrap);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setPlainText(FromPath(text));
    const QFontMetrics metrics(field->font());
    const QMargins margins = field->contentsMargins();
    // One line of text plus the document's margin above and below it, the widget's own margins and
    // two pixels to spare. With a document margin of 4, that part adds 8.
    field->setFixedHeight(metrics.lineSpacing() +
                          2 * static_cast<int>(field->document()->documentMargin()) +
                          margins.top() + margins.bottom() + 2);
    field->setMinimumWidth(metrics.averageCharWidth() * 44);
    // QPlainTextEdit has no maximum length of its own, so text that is too long is cut after the
    // change that made it so.
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, limit] {
        const QString text = PlainTextOf(field);
        // This also ends the recursion: setPlainText below emits textChanged again, now with
        // exactly `limit` characters.
        if (text.size() <= limit) return;
        QTextCursor cursor = field->textCursor();
        // setPlainText puts the cursor back at the start, so its position is saved first and
        // capped to the shortened text: with a limit of 10, a cursor at 12 goes to 10.
        const int position = std::min(cursor.position(), limit);
        field->setPlainText(text.left(limit));
        cursor = field->textCursor();
        cursor.setPosition(position);
        field->setTextCursor(cursor);
    });
    return field;
}

// A Find button runs the chooser on its field; only the field changes.
void FindConnect(CommandContext& ctx, QPushButton* find, QPlainTextEdit* field,
                 MediaFindMode mode) {
    // The field is the connection's context, so the lambda is not called once the field is gone.
    // `ctx` is held by reference and must outlive the dialog.
    QObject::connect(find, &QPushButton::clicked, field, [&ctx, field, mode] {
        // The chooser is given the text in the field now, which may differ from the stored
        // setting.
        const std::optional<std::string> chosen =
            MediaFileFind(ctx, ToPath(PlainTextOf(field)), mode);
        // No value means that nothing was chosen, and the field keeps its text.
        if (chosen) field->setPlainText(FromPath(*chosen));
    });
}

// The photo folder, then a row per viewer program (its path and the extension it opens),
// each path with its Find button. The controls go into `order` in tab order.
QGridLayout* FieldsBuild(CommandContext& ctx, QDialog* dialog, const MediaSetupFields& fields,
                         std::vector<QWidget*>& order) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    auto* directoryLabel = new QLabel(QStringLiteral("Video File Directory"), dialog);
    grid->addWidget(directoryLabel, 0, 0);
    QPlainTextEdit* directory =
        OneLineField(dialog, kDirectoryFieldId, kMediaDirectoryFieldMax, fields.directory);
    ControlLabelTie(directoryLabel, directory);
    grid->addWidget(directory, 0, 1);
    QPushButton* directoryFind = DialogButton(dialog, QStringLiteral("Find"), kDirectoryFindId);
    // The Find buttons all have the same text; the description tells a screen reader which field
    // each one fills.
    directoryFind->setAccessibleDescription(QStringLiteral("Chooses the Video File Directory"));
    FindConnect(ctx, directoryFind, directory, MediaFindMode::Directory);
    grid->addWidget(directoryFind, 0, 2);
    order.push_back(directory);
    order.push_back(directoryFind);

    auto* pathHeading = new QLabel(QStringLiteral("Full Pathname"), dialog);
    auto* extensionHeading = new QLabel(QStringLiteral("Extension"), dialog);
    grid->addWidget(pathHeading, 1, 1, Qt::AlignBottom | Qt::AlignLeft);
    grid->addWidget(extensionHeading, 1, 3, Qt::AlignBottom | Qt::AlignLeft);
    for (int i = 0; i < kPlayerCount; ++i) {
        // Row 0 holds the folder and row 1 the headings, so the players start at row 2.
        const int row = 2 + i;
        // Four rows share one label: the names number them, with the column's heading.
        auto* label = new QLabel(QStringLiteral("Multimedia Player"), dialog);
        grid->addWidget(label, row, 0);
        const QString player = QStringLiteral("Multimedia Player %1").arg(i + 1);
        QPlainTextEdit* program =
            OneLineField(dialog, kPlayerFieldFirst + i, kPlayerPathFieldMax, fields.programs[i]);
        label->setBuddy(program);
        ControlNameSet(program, player + QStringLiteral(", Full Pathname"));
        grid->addWidget(program, row, 1);
        QPushButton* find = DialogButton(dialog, QStringLiteral("Find"), kFindFirst + i);
        find->setAccessibleDescription(QStringLiteral("Chooses the program of ") + player);
        FindConnect(ctx, find, program, MediaFindMode::Program);
        grid->addWidget(find, row, 2);
        auto* extension = new QLineEdit(FromPath(fields.extensions[i]), dialog);
        ControlIdSet(extension, kExtensionFieldFirst + i);
        extension->setMaxLength(kExtensionFieldMax);
        ControlNameSet(extension, player + QStringLiteral(", Extension"));
        extension->setMinimumWidth(extension->fontMetrics().averageCharWidth() * 10);
        grid->addWidget(extension, row, 3);
        // Tab goes along the row: path, Find, extension.
        order.push_back(program);
        order.push_back(find);
        order.push_back(extension);
    }
    // Extra width goes to the path column, where the long texts are.
    grid->setColumnStretch(1, 1);
    return grid;
}

// What the fields hold now.
MediaSetupFields FieldsOf(const QDialog* dialog) {
    MediaSetupFields f;
    // The paths are in multi-line fields and the extensions in line edits, so both kinds are tried
    // for an id. When neither is found, the value is empty.
    auto text = [dialog](int id) {
        if (auto* e = ControlOf<QPlainTextEdit>(dialog, id)) return ToPath(PlainTextOf(e));
        if (auto* e = ControlOf<QLineEdit>(dialog, id)) return ToPath(e->text());
        return std::string();
    };
    f.directory = text(kDirectoryFieldId);
    for (int i = 0; i < kPlayerCount; ++i) {
        f.programs[i] = text(kPlayerFieldFirst + i);
        f.extensions[i] = text(kExtensionFieldFirst + i);
    }
    return f;
}

// Accept (the default), Cancel and Help, wired to the dialog; F1 is Help too.
QHBoxLayout* ButtonsBuild(CommandContext& ctx, QDialog* dialog, std::vector<QWidget*>& order) {
    QPushButton* accept = DialogButton(dialog, QStringLiteral("Accept"), kAcceptId);
    accept->setAutoDefault(true);
    QPushButton* cancel = DialogButton(dialog, QStringLiteral("Cancel"), kCancelId);
    QPushButton* help = DialogButton(dialog, QStringLiteral("Help"), kHelpId);
    // Appended after the fields, which puts the buttons last in the tab order.
    for (QPushButton* b : {accept, cancel, help}) order.push_back(b);
    QObject::connect(accept, &QPushButton::clicked, dialog, [&ctx, dialog] {
        // The fields are read and stored before accept() closes the dialog. Cancel goes straight
        // to reject, so nothing typed is stored.
        MediaSetupAccept(ctx, FieldsOf(dialog));
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto showHelp = [&ctx] { ctx.ws.HelpPanelShow(kHelpMultimediaSetup); };
    QObject::connect(help, &QPushButton::clicked, dialog, showHelp);
    // A shortcut on the dialog works whichever of its controls has the focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, dialog, showHelp);
    return DialogButtonRow({accept, cancel, help});
}

} // namespace

QDialog* MultimediaSetupDialogCreate(CommandContext& ctx, QWidget* owner) {
    // `fields` is needed only while the controls are filled; from then on the controls hold the
    // values.
    const MediaSetupFields fields = MediaSetupLoad(ctx);
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Multimedia Setup"));

    // Filled by both builders in turn, so FieldsBuild has to be called first for the fields to
    // come before the buttons.
    std::vector<QWidget*> order;
    QGridLayout* grid = FieldsBuild(ctx, dialog, fields, order);
    QHBoxLayout* buttons = ButtonsBuild(ctx, dialog, order);

    DialogLayoutSet(dialog, grid, buttons);

    // setTabOrder links two widgets at a time, so the list is chained pair by pair, from (0, 1)
    // onwards.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // The first entry is the folder field, which FieldsBuild adds before anything else, so the
    // list is not empty here.
    order.front()->setFocus();
    DialogSysMenuTrim(dialog);
    return dialog;
}

void PhotoViewingSetupCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(MultimediaSetupDialogCreate(ctx, owner));
}
