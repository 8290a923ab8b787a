#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/Scripting/ScriptingService.h"
#include <functional>
#include <memory>

class GNPrintPagewrightDocument;
class ScriptableApplication;
class ScriptingEngine;


// The editor's scripting on the session bus, as org.glyphnest.Pagewright
// beside the catalog's service, with the same object paths:
//
//   orderedDocuments[0]                          an open document
//   orderedDocuments[0]/orderedLayoutFields[2]   a field of its current layer
//   orderedDocuments[0]/orderedLayers[1]/orderedLayoutFields[0]
//
// Commands: "align" to the application ("fields": a list of field
// specifiers, "toEdge": 'left', 'righ', 'top ', 'bott', 'horc' or 'verc'),
// and "rotate" to a rectangle ("byDegrees"); a rectangle's "orientation"
// ('port', 'land', 'squa') can be read and set.
class GNPrintPagewrightScripting : public QObject
{
    Q_OBJECT
public:
    using DocumentsProvider = std::function<QList<std::shared_ptr<GNPrintPagewrightDocument>>()>;

    explicit GNPrintPagewrightScripting(DocumentsProvider documents, QObject *parent = nullptr);
    ~GNPrintPagewrightScripting() override;

    const std::shared_ptr<ScriptingEngine> &engine() const { return mEngine; }
    // Serves the engine on the session bus (or the connection given); false
    // when the bus cannot be reached or another editor holds the name.
    bool start();
    ScriptingService *service() const { return mService; }

private:
    std::shared_ptr<ScriptingEngine> mEngine;
    QPointer<ScriptingService> mService;
};
