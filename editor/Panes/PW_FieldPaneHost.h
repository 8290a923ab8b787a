#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class PW_FieldInspector;
namespace Ui {
class PW_FieldPaneHost;
}

// The field-pane host: embeds the settings pane of the selected field's kind
// (the not-applicable pane for a kind without one, or for no field) and
// hands that pane the field. Only a selection change swaps panes; the
// framework's requests refresh the pane shown.
class PW_FieldPaneHost : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_FieldPaneHost();
    ~PW_FieldPaneHost() override;

    void updateInspectorUI() override;
    // The view with the largest of the panes embedded: the panel grows to it
    // when such a field is selected.
    QSize largestViewSize() override;
    // The view of the pane embedded now; null before the view was loaded.
    QWidget *embeddedPaneView() const { return mBaseView; }
    // The pane of the field's kind; null when no pane applies.
    static PW_FieldInspector *paneForField(const GNPrinterLayoutField *field);

protected:
    QWidget *loadInterface() override;
    void registerObservers() override;

private:
    void hostSelectionChanged(const Notification &notification);
    void loadFieldView();
    void removeBaseView();
    void loadPane(PW_FieldInspector &pane);
    void sizeFieldWindowToFitPaneView(QWidget *view);

    std::unique_ptr<Ui::PW_FieldPaneHost> mUi;
    QPointer<QWidget> mBaseView;
};
