// The help window: the index of panels at the left, the text of one panel at the right,
// with Back, Forward and Index buttons.
#pragma once

#include <QWidget>

#include <vector>

struct HelpLibrary;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QToolButton;

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    // `library` must outlive the viewer. The viewer is its own window above `owner`.
    HelpViewer(const HelpLibrary& library, QWidget* owner);

    // Shows a panel of the library; false when it has no panel `number`.
    bool ShowPanel(int number);
    // Shows the index of all panels.
    void ShowIndex();
    // The panel on view: its number, kIndexShown for the index, 0 before the first request.
    int ShownPanel() const { return shown_; }
    static constexpr int kIndexShown = -1;

    QTextBrowser* Text() const { return text_; }
    QListWidget* Index() const { return index_; }

  protected:
    // A new palette (a dark desktop theme, say) restyles the shown text.
    void changeEvent(QEvent* event) override;

  private:
    // The panel text's style sheet in the colours of the viewer's palette.
    void StyleFromPalette();
    void Display(int entry, bool remember);
    void Step(int delta);
    void Filter(const QString& text);
    void OpenItem(QListWidgetItem* item);
    void Present();
    // Next to the window it helps, on the side with more room of that window's screen.
    void PlaceBesideOwner();
    // Moves the window, and shrinks it only where it cannot fit, until its whole frame lies
    // on its screen's available area.
    void FitOnScreen();
    bool eventFilter(QObject* watched, QEvent* e) override;

    const HelpLibrary& library_;
    QLineEdit* filter_ = nullptr;
    QListWidget* index_ = nullptr;
    QTextBrowser* text_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    std::vector<int> history_;
    int historyAt_ = -1;
    int shown_ = 0;
    bool placed_ = false;
    bool fitOnExpose_ = false; // the frame is known once the window is first exposed
};
