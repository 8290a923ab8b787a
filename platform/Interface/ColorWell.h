#pragma once

#include <QColor>
#include <QToolButton>

// A small button that shows a colour and, when clicked, asks the user for
// another one through the colour panel.
class ColorWell : public QToolButton
{
    Q_OBJECT
public:
    explicit ColorWell(QWidget *parent = nullptr);

    QColor color() const { return mColor; }
    // Shows the colour; does not emit colorChanged.
    void setColor(const QColor &color);

Q_SIGNALS:
    // The user chose a colour.
    void colorChanged(const QColor &color);

private:
    void chooseColor();
    void updateSwatch();

    QColor mColor = Qt::black;
};
