/*
 * Routes input to a delegate by two paths: event() sees what reaches the panel itself, and
 * eventFilter() sees what is bound for the content and its descendants. Both go through
 * sendToDelegate, and an event the delegate takes is not handled further.
 */
#include "platform/Interface/BorderlessPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

BorderlessPanelDelegate::~BorderlessPanelDelegate() = default;

BorderlessPanel::BorderlessPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    // One pixel all round keeps the content off the edge that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
}

void BorderlessPanel::setContentView(QWidget *content)
{
    content->setParent(this);
    layout()->addWidget(content);
    content->installEventFilter(this);
    // Only descendants present now are watched; widgets added to the content later are not.
    const auto children = content->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
    resize(sizeHint());
}

bool BorderlessPanel::sendToDelegate(QEvent *event)
{
    if (!mDelegate)
        return false;
    if (event->type() == QEvent::KeyPress)
        return mDelegate->handlesKeyDown(event, this);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        // Other buttons, such as the middle one, go on to normal handling.
        if (button == Qt::LeftButton || button == Qt::RightButton)
            return mDelegate->handlesMouseDown(event, this);
    }
    return false;
}

bool BorderlessPanel::event(QEvent *event)
{
    if (sendToDelegate(event))
        return true;
    if (event->type() == QEvent::WindowDeactivate)
        Q_EMIT resignedActive();
    return QWidget::event(event);
}

bool BorderlessPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (sendToDelegate(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void BorderlessPanel::paintEvent(QPaintEvent *)
{
    // White, with a thin edge standing in for the shadow of a borderless
    // window.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0, 0, 0, 60));
    // A one-pixel pen draws the right and bottom sides a pixel outside the rectangle, hence the
    // -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
