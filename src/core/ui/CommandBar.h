#pragma once

#include <QHash>
#include <QSize>
#include <QWidget>

class FlowLayout;
class QToolButton;

// The tool bar of a register window: a button for each of its commands, in
// a row that wraps onto further rows when the window is narrower than the
// row, so that every button stays in sight on a small screen; no button
// hides behind an overflow arrow. It is filled as Qt's tool bar is: a
// command added with addAction() gets a button, addWidget() places a button
// of the window's own (a drop-down) and gives the action that shows and
// hides it, addSeparator() puts a gap between groups; hiding an action
// hides its button, and a gap never starts or ends a row.
class CommandBar : public QWidget {
    Q_OBJECT
public:
    explicit CommandBar(QWidget* parent = nullptr);

    using QWidget::addAction;
    QAction* addWidget(QWidget* widget);
    QAction* addSeparator();
    // The button (or the widget) that stands for an action on the bar.
    QWidget* widgetForAction(QAction* action) const;

    // Given to the buttons made from then on.
    void setIconSize(const QSize& size);
    QSize iconSize() const { return m_iconSize; }
    void setToolButtonStyle(Qt::ToolButtonStyle style);
    Qt::ToolButtonStyle toolButtonStyle() const { return m_style; }

protected:
    void actionEvent(QActionEvent* event) override;

private:
    QWidget* makeWidget(QAction* action);
    void lookLikeBar(QToolButton* button) const;

    FlowLayout* m_layout;
    QHash<QAction*, QWidget*> m_widgets;
    QSize m_iconSize{20, 20};
    Qt::ToolButtonStyle m_style = Qt::ToolButtonIconOnly;
};
