#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QBAdvancedSearchController;
class QBSearchCriterion;
class QComboBox;

// One row of the rule editor: the view that shows one rule (property, match
// kind, value) and the rule itself. The row owns its view and its rule while
// it stands in the editor; tearing it down takes the view out of the window
// and the rule out of the query.
//
// The controls of a row view are told apart by their "tag" property:
//   1 property popup, 2 match-kind popup, 3 value (lower bound of a range),
//   4 upper bound of a range, 6 ignore case, 7 enumeration value popup.
class QBSearchCriterionController : public QObject
{
    Q_OBJECT
public:
    enum Tag { PropertyTag = 1, MatchKindTag = 2, ValueTag = 3, UpperBoundTag = 4, IgnoreCaseTag = 6, EnumerationTag = 7 };
    static inline const char *const TagProperty = "tag";

    QBSearchCriterionController(const std::shared_ptr<QBSearchCriterion> &criterion, QBAdvancedSearchController *owner);
    ~QBSearchCriterionController() override;

    QBAdvancedSearchController *owner() const { return mOwner; }
    void setOwner(QBAdvancedSearchController *owner) { mOwner = owner; }
    QWidget *view() const { return _view; }
    const std::shared_ptr<QBSearchCriterion> &criterion() const { return _crit; }
    // Takes the rule in place of the previous one (which leaves the query)
    // and builds the row view for its type.
    void setCriterion(const std::shared_ptr<QBSearchCriterion> &criterion);
    void setUpView();
    // The rule's value into the value controls, and back.
    void updateValueFields();
    void updateCriterionValue();
    void updateEnumerationValue();
    void commitEditing() { updateCriterionValue(); }

    // The control of a tag in the row view; null when it has none.
    QWidget *control(int tag) const;
    static int tagOf(const QObject *control);

    // Control actions.
    void propertyMenuAction();
    void matchKindMenuAction();
    void controlAction(QWidget *sender);

private:
    void connectControl(QWidget *control);

    QBAdvancedSearchController *mOwner = nullptr;
    QPointer<QWidget> _view;
    std::shared_ptr<QBSearchCriterion> _crit;
    QPointer<QComboBox> _menu;
};
