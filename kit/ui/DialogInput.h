// Input rules shared by the record dialogs' controls: what may be typed into their fields,
// and the lists of their combo boxes.
#pragma once

#include <QAbstractListModel>
#include <QValidator>

#include <string>
#include <vector>

class QComboBox;
class QWidget;
class QPlainTextEdit;

// Keeps a one-line text within what a record field may hold: the characters it refuses, typed
// or pasted, are dropped with a beep, and the rest of a paste stays.
class DialogTextValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The same for the Photo field, which holds a file name (UTF-8, at most 32 bytes); what does
// not fit is cut.
class PhotoTextValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The beep of refused input; counted, so that a test can see it.
void InputRefusedBeep();
int InputRefusedBeeps();
// What the user is told, beside the field, when a character typed or pasted is dropped.
constexpr const char* kRefusedCharacterText = "This character cannot be stored in a record.";
// The beep, and the reason as a tool tip at `field` (the field with the keyboard when null).
void InputRefusedCharacter(QWidget* field = nullptr);

// Keeps a multi-line edit within `limit` characters that a record may hold: typed or pasted
// text that breaks a rule is taken back (with a beep), the rest of it stays.
void PlainTextRulesApply(QPlainTextEdit* edit, int limit);

// The text of a multi-line edit as it holds it. Unlike toPlainText(), a no-break space (CP437
// 0xFF) stays one; paragraph and line breaks come back as line feeds.
QString PlainTextOf(const QPlainTextEdit* edit);

// A combo box's list: CP437 texts, converted only for the rows shown.
class TextListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    void SetTexts(std::vector<std::string> texts);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<std::string> texts_;
};

// Replaces the list of an editable combo box (whose model is a TextListModel) and keeps the
// text typed into it.
void ComboListFill(QComboBox* combo, std::vector<std::string> texts);

// Widget text to CP437; a character without a CP437 byte (which the rules keep out) becomes "?".
std::string ToCp437(const QString& text);
QString FromCp437(const std::string& text);
// The text shown for file-name bytes: UTF-8 when they are valid UTF-8, else CP437.
QString FromFileNameBytes(const std::string& bytes);
