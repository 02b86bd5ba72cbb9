/*
 * Polices what users type or paste into record fields and converts their text between Qt strings
 * and CP437. Refused input is repaired in place instead of the whole edit being rejected: the
 * one-line validators rewrite the string Qt hands them, while multi-line edits are corrected just
 * after each change by the handler PlainTextRulesApply connects. Both routes end in the same
 * counted beep, with a tool tip when a character was dropped. Combo box texts stay in CP437 inside
 * TextListModel and are converted when a row is asked for.
 */
#include "kit/ui/DialogInput.h"

#include "db/Cp437.h"
#include "views/RecordDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

namespace {

int beeps = 0;

// Drops from `input` each character (a whole surrogate pair counts as one) that `allowed`
// refuses, keeping the cursor `pos` on the same place in what is left.
template <typename Allowed>
void RefusedDrop(QString& input, int& pos, Allowed allowed) {
    // The new cursor place is the length of the kept text when the scan first reaches `pos`. For
    // "aXb" with X refused and the cursor at 2, only "a" is kept by then, so it becomes 1. If the
    // scan ends first, the cursor was at the end and stays there.
    QString kept;
    int keptPos = -1;
    for (int i = 0; i < input.size();) {
        if (i >= pos && keptPos < 0) keptPos = static_cast<int>(kept.size());
        const int n = input[i].isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
        const QString c = input.mid(i, n);
        if (allowed(c.toStdString())) kept += c;
        i += n;
    }
    pos = keptPos < 0 ? static_cast<int>(kept.size()) : keptPos;
    input = kept;
}

} // namespace

void InputRefusedBeep() {
    ++beeps;
    QApplication::beep();
}

int InputRefusedBeeps() {
    return beeps;
}

void InputRefusedCharacter(QWidget* field) {
    InputRefusedBeep();
    // The validators pass no field, so the tool tip goes to whichever widget has the keyboard;
    // with none, the beep is all the user gets.
    if (!field) field = QApplication::focusWidget();
    if (!field) return;
    const QPoint below = field->mapToGlobal(QPoint(0, field->height()));
    QToolTip::showText(below, QString::fromUtf8(kRefusedCharacterText), field);
}

QValidator::State DialogTextValidator::validate(QString& input, int& pos) const {
    if (DialogTextAllowed(input.toStdString(), false)) return Acceptable;
    RefusedDrop(input, pos, [](const std::string& c) { return DialogTextAllowed(c, false); });
    InputRefusedCharacter();
    // Acceptable makes the line edit take the repaired string; Invalid would throw away the whole
    // paste, including its allowed part.
    return Acceptable;
}

QValidator::State PhotoTextValidator::validate(QString& input, int& pos) const {
    if (DialogPhotoAllowed(input.toStdString())) return Acceptable;
    // Comparing sizes around the drop tells a refused character from text that is only too long:
    // the first gets the explanation, the second just the beep.
    const qsizetype before = input.size();
    RefusedDrop(input, pos, [](const std::string& c) { return DialogPhotoAllowed(c); });
    const bool dropped = input.size() != before;
    const std::string bytes = input.toStdString();
    if (bytes.size() > static_cast<size_t>(kEntryMax)) {
        input = QString::fromStdString(Utf8Cut(bytes, static_cast<size_t>(kEntryMax)));
        // The limit counts UTF-8 bytes but `pos` counts UTF-16 units, so the cursor is clamped
        // only after the cut text has been converted back.
        pos = std::min(pos, static_cast<int>(input.size()));
    }
    if (dropped)
        InputRefusedCharacter();
    else
        InputRefusedBeep();
    return Acceptable;
}

namespace {

// Whether one character may stand in a multi-line field.
bool CharAllowed(QChar c) {
    // A text document marks its breaks with these separators; they are tested as the line feed
    // they become in PlainTextOf.
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    return DialogTextAllowed(QString(c).toStdString(), true);
}

} // namespace

QString PlainTextOf(const QPlainTextEdit* edit) {
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void PlainTextRulesApply(QPlainTextEdit* edit, int limit) {
    QTextDocument* doc = edit->document();
    // The insertText() below raises contentsChange again. This flag, shared by every copy of the
    // handler, makes the nested call return at once.
    auto busy = std::make_shared<bool>(false);
    QObject::connect(doc, &QTextDocument::contentsChange, edit,
                     [edit, doc, limit, busy](int pos, int, int added) {
                         if (*busy || added <= 0) return;
                         // characterCount() includes the document's final paragraph mark, so the
                         // last valid cursor position is one less.
                         const int end = std::min(pos + added, doc->characterCount() - 1);
                         if (end <= pos) return;
                         QTextCursor cursor(doc);
                         cursor.setPosition(pos);
                         cursor.setPosition(end, QTextCursor::KeepAnchor);
                         const QString inserted = cursor.selectedText();
                         // What remains of the limit after the text outside the insertion. With a
                         // limit of 10, and 12 characters after a paste of 5, 7 were there before,
                         // so the first 3 allowed characters of the paste stay.
                         const int room = limit - (doc->characterCount() - 1 - (end - pos));
                         QString kept;
                         bool refused = false;
                         for (QChar c : inserted) {
                             const bool allowed = CharAllowed(c);
                             refused |= !allowed;
                             if (kept.size() < room && allowed) kept += c;
                         }
                         if (kept.size() == inserted.size()) return;
                         *busy = true;
                         // The paragraph breaks of selectedText() go back in as line breaks.
                         kept.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
                         // Replaces the still selected insertion with its kept part and leaves the
                         // cursor behind it, which is where the edit's own cursor is then put.
                         cursor.insertText(kept);
                         *busy = false;
                         edit->setTextCursor(cursor);
                         if (refused)
                             InputRefusedCharacter(edit);
                         else
                             InputRefusedBeep();
                     });
}

void TextListModel::SetTexts(std::vector<std::string> texts) {
    beginResetModel();
    texts_ = std::move(texts);
    endResetModel();
}

int TextListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return FromCp437(texts_[static_cast<size_t>(index.row())]);
}

void ComboListFill(QComboBox* combo, std::vector<std::string> texts) {
    // Read before the reset, because changing the list and clearing the current index can both
    // alter the edit text; it is put back last.
    const QString typed = combo->currentText();
    if (auto* model = dynamic_cast<TextListModel*>(combo->model()))
        model->SetTexts(std::move(texts));
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
}

std::string ToCp437(const QString& text) {
    // The whole text is tried first; only if that fails is it converted unit by unit, so that one
    // bad character costs one "?" and not the entire text.
    if (std::optional<std::string> all = Utf8ToCp437(text.toStdString())) return *all;
    std::string out;
    for (QChar c : text) {
        std::optional<std::string> one = Utf8ToCp437(QString(c).toStdString());
        out += one && one->size() == 1 ? *one : std::string("?");
    }
    return out;
}

QString FromCp437(const std::string& text) {
    return QString::fromStdString(Cp437ToUtf8(text));
}

QString FromFileNameBytes(const std::string& bytes) {
    const QString utf8 = QString::fromStdString(bytes);
    // Invalid UTF-8 turns into replacement characters and no longer gives the same bytes back. A
    // lone byte 0x81 fails this test and is shown as the CP437 letter "ü".
    if (utf8.toStdString() == bytes) return utf8;
    return FromCp437(bytes);
}
