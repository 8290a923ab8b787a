#pragma once

#include "platform/Foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class GNPrinterLayoutField;

// A settings pane of one or more field kinds, shown by the field-pane host
// (PW_FieldPaneHost) under the common panes. Each pane class has one
// instance for the run (its sharedInstance()), which loads its interface
// file when it is made and refreshes on every field change. The host hands
// it the field to show; the pane holds it weakly and keeps it while hidden,
// so a field freed meanwhile is simply gone and never touched.
class PW_FieldInspector : public QObject
{
    Q_OBJECT
public:
    ~PW_FieldInspector() override;

    // The pane's view, to embed; null when its interface could not be made.
    QWidget *baseView() const { return mBaseView; }
    void setFieldBeingInspected(const std::shared_ptr<GNPrinterLayoutField> &field) { mFieldBeingInspected = field; }
    // The field shown (only ever one the host may show: selected in the
    // document in front); null when it has gone.
    std::shared_ptr<GNPrinterLayoutField> fieldBeingInspected() const { return mFieldBeingInspected.lock(); }

    // With no field, dims as the pane says; with a field of the pane's
    // kinds, shows its values; with another kind, changes nothing.
    virtual void updateInspectorUI() = 0;

protected:
    explicit PW_FieldInspector(QObject *parent = nullptr);
    // Keeps the loaded view and registers the info notification (unless
    // observesChanges is false).
    void setBaseView(QWidget *view, bool observesChanges = true);
    void observe(const QString &name, std::function<void(const Notification &)> handler);
    // A control's setter that then shows what the field kept: a value held
    // to a bound shows as held, not as typed.
    template <typename Value>
    std::function<void(Value)> showingKept(std::function<void(Value)> set)
    {
        return [this, set = std::move(set)](Value value) {
            set(value);
            if (fieldBeingInspected())
                updateInspectorUI();
        };
    }

    QPointer<QWidget> mBaseView;
    std::weak_ptr<GNPrinterLayoutField> mFieldBeingInspected;
};
