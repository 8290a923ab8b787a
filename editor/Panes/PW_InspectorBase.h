#pragma once

#include "platform/Interface/Pane.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class GNPrinterLayoutField;

// The common part of the editor's field panes: the view loaded at the
// first request with the observers registered once, the inspected field held
// weakly (a field freed since, its document closed or its undo step dropped,
// is never touched: the pane then shows no field), and the field taken
// from the selected-field manager when the framework asks, or from the
// selection notification.
class PW_InspectorBase : public Pane
{
    Q_OBJECT
public:
    static inline const QString kSelectionDidChangeNotification =
        QStringLiteral("GNPrintLayoutFieldViewSelectionDidChange");
    static inline const QString kInfoDidChangeNotification =
        QStringLiteral("GNPrintLayoutFieldViewInfoDidChangeNotification");
    static inline const QString kFontPanelFontChangedNotification =
        QStringLiteral("GNPrintLayoutFontPanelFontChanged");
    // Another document window came to the front.
    static inline const QString kWindowDidBecomeMainNotification =
        QStringLiteral("LayoutWindowDidBecomeMainNotification");

    ~PW_InspectorBase() override;

    QWidget *propertyPaneView() override;
    // Takes the manager's selected field and refreshes.
    void inspectObjects() override;

    // The field shown; null when none, when it has gone, or when it is no
    // longer selected in the document in front (so no typing ever reaches
    // a field of another window or one the user does not see selected).
    std::shared_ptr<GNPrinterLayoutField> fieldBeingInspected() const;
    QWidget *contentView() const { return mContentView; }

    // Shows the field's values (or the empty state) in the controls.
    virtual void updateInspectorUI() = 0;

    // The field when the notification's object is one, else null.
    static std::shared_ptr<GNPrinterLayoutField> fieldOfNotification(const Notification &notification);
    // Runs an edit of the field as one undo step of its document; with an
    // undo key the step is named from "UndoStrings" by it, in place of the
    // names the field's setters gave.
    static void editAsOneStep(const std::shared_ptr<GNPrinterLayoutField> &field, const char *undoKey,
                              const std::function<void()> &edit);

    // Opens the font panel for target alone; its changes reach the
    // panes as "GNPrintLayoutFontPanelFontChanged" through the
    // selected-field manager.
    static void openFontPanel(const void *target, const QString &postScriptName, double pointSize);
    // "%@ %d": the PostScript name and the size truncated, or the empty
    // string without a name.
    static QString fontInfoString(const QString &postScriptName, double pointSize);

protected:
    explicit PW_InspectorBase(QObject *parent = nullptr);

    // Makes the view from the pane's interface file and connects its
    // controls; null when it cannot be made.
    virtual QWidget *loadInterface() = 0;
    // Registers the pane's observers (the selection and info
    // notifications by default).
    virtual void registerObservers();
    void observe(const QString &name, std::function<void(const Notification &)> handler);

    // A control's handler that hands its value to a setter of the field
    // shown, then shows the value the field kept (one held to a bound is
    // not the value typed); with no field shown it does nothing.
    template <typename Value>
    auto fieldSetter(void (GNPrinterLayoutField::*setter)(Value))
    {
        return [this, setter](Value value) {
            if (auto field = fieldBeingInspected()) {
                ((*field).*setter)(value);
                updateInspectorUI();
            }
        };
    }

    virtual void selectionChanged(const Notification &notification);
    // A field's bounds changed: followed as a selection when the field is
    // one the panes may show (a field read from a file, or moved in a
    // window behind, is not).
    void boundsChanged(const Notification &notification);
    void fieldInfoChanged(const Notification &notification);

    std::weak_ptr<GNPrinterLayoutField> mFieldBeingInspected;
    QPointer<QWidget> mContentView;
};
