#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// One pane of the pane-panel framework (PanePanelController):
// a view that the framework places in a floating panel, and the requests the
// framework makes of it. The framework makes one pane per declaration
// and keeps it for the whole run.
class Pane : public QObject
{
    Q_OBJECT
public:
    explicit Pane(QObject *parent = nullptr);
    ~Pane() override;

    // The pane's view, made at the first call; later calls answer the
    // same view. Null when the pane has none (its interface could not
    // be made).
    virtual QWidget *propertyPaneView() = 0;
    // Shows what is selected now. The editor's panes find what they
    // show themselves, so the request carries no objects.
    virtual void inspectObjects() = 0;
    // The class of objects inspected: any object.
    virtual QString inspectsClass() const { return QStringLiteral("object"); }
    // Refreshes as inspectObjects() does and answers no predicate.
    virtual QString inspectedObjectsPredicate();
    // Whether the framework should dim the view: never, by default.
    virtual bool shouldBeDimmed() const { return false; }
    // The largest size the view takes while the program runs (a view that
    // changes its content may grow): the framework leaves that much room for
    // it when it places the panels. The view's size hint by default.
    virtual QSize largestViewSize();
};
