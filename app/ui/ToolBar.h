// The tool bar: a row of picture buttons directly under the menu bar, one for each row of
// the command table that has a button (13 of them). When the window is
// too narrow for one row, the buttons wrap into more rows and the bar grows taller.
#pragma once

#include <QLayout>
#include <QWidget>

#include <functional>
#include <vector>

// Lays its items out left to right, wrapping into as many rows as the width needs.
class FlowLayout : public QLayout {
  public:
    explicit FlowLayout(QWidget* parent, int margin, int spacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items in `rect` (only measures when `apply` is false); returns the height.
    int Arrange(const QRect& rect, bool apply) const;
    std::vector<QLayoutItem*> items_;
};

class QToolButton;

class ToolBar : public QWidget {
  public:
    // `command` gets the button's number (201..213) when a button is pressed.
    ToolBar(QWidget* parent, std::function<void(int)> command);
};

// The tool bar button of command number `id` in `window`; null when it has none.
QToolButton* ToolBarButtonOf(const QWidget* window, int id);
