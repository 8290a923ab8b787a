#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>

class GNPrintPagewrightDocumentServices;
class GNPrinterLayoutLayoutLayer;

// Reads the layers of a layout document: a property list (XML, binary or
// text) whose top level is a dictionary with "LayoutLayersList", an array of
// layer property lists. Documents come from anyone: data that is not a
// property list, or a top level of another shape, gives no layers and the
// "unreadable document" error (domain "GlyphnestPagewrightErrorDomain", code
// 1); a layer, field or guide that cannot be read is skipped alone. Nothing
// raises out of a read.
class GNLayoutDocumentReader
{
public:
    static inline const QString kErrorDomain = QStringLiteral("GlyphnestPagewrightErrorDomain");
    static constexpr int kUnreadableDocumentError = 1;

    struct Result
    {
        QList<std::shared_ptr<GNPrinterLayoutLayoutLayer>> layers;
        // 0 when the document was read; kUnreadableDocumentError otherwise.
        int errorCode = 0;
        // The message from "ErrorStrings" and, after a colon, what was wrong.
        QString errorString;
    };

    static Result readLayers(QByteArrayView data,
                             const std::weak_ptr<GNPrintPagewrightDocumentServices> &document = {});
};
