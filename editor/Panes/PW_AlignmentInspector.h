#pragma once

#include "platform/Interface/Pane.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class PW_AlignmentInspector;
}

// Six buttons that line up the selected fields of the current document's
// current layer, through its page view (which aligns two or more fields
// and names the undo step). Never dimmed; it shows nothing of a field.
class PW_AlignmentInspector : public Pane
{
    Q_OBJECT
public:
    enum class Edge { Left, HorizontalCenter, Right, Top, VerticalCenter, Bottom };

    PW_AlignmentInspector();
    ~PW_AlignmentInspector() override;

    QWidget *propertyPaneView() override;
    void inspectObjects() override {}
    Ui::PW_AlignmentInspector *ui() const { return mUi.get(); }

    // The buttons' action; nothing without a document, a current layer or a
    // selected field.
    static void align(Edge edge);

private:
    std::unique_ptr<Ui::PW_AlignmentInspector> mUi;
    QPointer<QWidget> mContentView;
};
