#pragma once

#include <QPointer>
#include <QWidget>

// What the about panel asks before handling a key press or a click itself.
class BorderlessPanelDelegate
{
public:
    virtual ~BorderlessPanelDelegate();
    // True when the delegate took the event; it then goes no further.
    virtual bool handlesKeyDown(QEvent *event, QWidget *window) = 0;
    virtual bool handlesMouseDown(QEvent *event, QWidget *window) = 0;
};

// A borderless panel that hands key presses and left or right clicks (on
// itself or anything inside it) to its delegate first.
class BorderlessPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BorderlessPanel(QWidget *parent = nullptr);

    void setDelegate(BorderlessPanelDelegate *delegate) { mDelegate = delegate; }
    BorderlessPanelDelegate *delegate() const { return mDelegate; }
    // Puts content in the panel, filling it, and watches its events too.
    void setContentView(QWidget *content);

Q_SIGNALS:
    // The panel is no longer the active window.
    void resignedActive();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Offers the event to the delegate; true when it was taken.
    bool sendToDelegate(QEvent *event);

    BorderlessPanelDelegate *mDelegate = nullptr;
};
