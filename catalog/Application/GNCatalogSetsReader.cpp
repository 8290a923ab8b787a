/*
 * Turns a parsed catalog document into mSteps, an ordered list of headers, categories with their
 * sets, notes and messages. The constructor does the whole read inside mTree.build. Messages
 * waiting in mTree are moved into the list before a header, category or note is appended, so the
 * list keeps the order in which things happened. Platform exceptions are caught around a set's
 * data, around a category and around the whole read, so a fault costs the smallest part that
 * contains it.
 */
#include "GNCatalogSetsReader.h"
#include "GNAppController.h"

#include "core/Misc/Utilities.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "platform/Foundation/PlatformException.h"

namespace {
constexpr char kNodeName[] = "GNNodeName";
constexpr char kNodeIdentifier[] = "GNNodeIdentifier";
constexpr char kSetEntryElement[] = "GNSetEntry";

// The category a "GNNodeIdentifier" stands for; empty for any other value.
QString categoryNameForDataType(int dataType)
{
    switch (dataType) {
    case GNSetEntryData::SystemSets:
        return GNAppController::kSystemSetsName;
    case GNSetEntryData::SmartSets:
        return GNAppController::kSmartSetsName;
    case GNSetEntryData::UserSets:
        return GNAppController::kUserSetsName;
    default:
        return QString();
    }
}
} // namespace

GNCatalogSetsReader::GNCatalogSetsReader(XMLDocument document) : mDocument(std::move(document))
{
    mTree.build([this] {
        try {
            read();
        } catch (const PlatformException &e) {
            // Steps appended before the exception stay in the list, and this note follows them.
            note(e.reason());
        }
    });
    // Collects messages that came after the last header, category or note.
    takeMessages();
}

void GNCatalogSetsReader::takeMessages()
{
    for (GNDetachedSetTree::Message &message : mTree.takeMessages()) {
        Step step;
        step.kind = Step::Message;
        step.message = std::move(message);
        mSteps.append(std::move(step));
    }
}

void GNCatalogSetsReader::note(const QString &what)
{
    // Earlier messages go in first; otherwise this note would stand ahead of things that happened
    // before it.
    takeMessages();
    Step step;
    step.kind = Step::Note;
    step.message = {QtWarningMsg, what};
    mSteps.append(std::move(step));
}

void GNCatalogSetsReader::read()
{
    const XMLElement root = mDocument.documentElement();
    if (root.isNull())
        return;
    // A wrong root name is only noted; its children are still read.
    if (!root.hasTagName(RootElement))
        note(QStringLiteral("the document is a \"%1\", not a \"%2\"").arg(root.tagName(), QLatin1StringView(RootElement)));
    for (XMLElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.hasTagName(HeaderElement)) {
            takeMessages();
            Step step;
            step.kind = Step::Header;
            step.header = child;
            mSteps.append(std::move(step));
            continue;
        }
        if (!child.hasTagName(SetsElement)) {
            note(QStringLiteral("an element \"%1\" was left out").arg(child.tagName()));
            continue;
        }
        for (XMLElement category = child.firstChildElement(); !category.isNull();
             category = category.nextSiblingElement()) {
            const XMLElement identifier = category.childNamed(kNodeIdentifier);
            // A missing identifier counts as 0 and goes through the same lookup as a written one.
            const int dataType = identifier.isNull() ? 0 : integerFromLeadingDigits(identifier.text());
            // The category's name follows from its identifier; the name element in the document is
            // skipped by readCategory.
            const QString name = categoryNameForDataType(dataType);
            if (name.isEmpty()) {
                note(QStringLiteral("a category without a known identifier was left out"));
                continue;
            }
            try {
                readCategory(category, dataType, name);
            } catch (const PlatformException &e) {
                // Sets already added stay with the category, because its step is appended before
                // they are read. The loop then goes on to the next category.
                note(QStringLiteral("the category \"%1\" stopped: %2").arg(name, e.reason()));
            }
        }
    }
}

void GNCatalogSetsReader::readCategory(const XMLElement &category, int dataType, const QString &entryName)
{
    const auto node = GNSetEntrySetCatagory::initWithData(
        std::make_shared<GNSetEntryData_Set>(entryName, true, dataType), nullptr);
    // Messages from creating the node belong ahead of its step, and those from its sets after it.
    takeMessages();
    Step step;
    step.kind = Step::Category;
    // The step refers to the same node that the loop below fills, so sets added later show up in
    // it.
    step.category = node;
    mSteps.append(std::move(step));
    for (XMLElement element = category.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (element.hasTagName(kNodeName) || element.hasTagName(kNodeIdentifier))
            continue;
        if (!element.hasTagName(kSetEntryElement)) {
            note(QStringLiteral("an element \"%1\" in \"%2\" was left out").arg(element.tagName(), entryName));
            continue;
        }
        // One bad set is left out on its own; the sets after it are read.
        const XMLElement name = element.childNamed(kNodeName);
        // Only a missing name element rejects the set; one with empty text passes this test.
        if (name.isNull()) {
            note(QStringLiteral("a set without a name in \"%1\" was left out").arg(entryName));
            continue;
        }
        const QString setName = name.text();
        std::shared_ptr<GNSetEntryData_Set> data;
        // The data type is fixed by the category, not by anything in the set's own element.
        if (dataType == GNSetEntryData::SmartSets)
            data = std::make_shared<GNSetEntryData_SmartSet>(setName);
        else
            data = std::make_shared<GNSetEntryData_Set>(setName);
        const auto set = GNSetEntry::initWithData(data, node);
        // The set joins its category before its data is read, so the catch below has to take it
        // out again. If the second of three sets throws, the node ends up with the first and
        // third, and the list has a note naming the second.
        node->addSetEntry(set);
        try {
            set->readXMLData(element);
        } catch (const PlatformException &e) {
            node->removeChild(set);
            note(QStringLiteral("the set \"%1\" was left out: %2").arg(setName, e.reason()));
        }
    }
}
