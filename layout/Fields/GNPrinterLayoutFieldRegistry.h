#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>

// The closed list of field kinds a layout document may name. It is filled
// once, at first use, by registerKinds() in GNPrinterLayoutFieldKinds.cpp,
// where each kind adds itself with one line:
//
//   registry.add<GNPrintPagewrightCircle>();
//
// A "Class" value that is not in it makes nothing: a document can never make
// an object of any other class.
class GNPrinterLayoutFieldRegistry
{
public:
    using Factory = std::function<std::shared_ptr<GNPrinterLayoutField>()>;

    static GNPrinterLayoutFieldRegistry &shared();

    template<class T>
    void add()
    {
        addKind(T::staticClassName(), [] { return std::shared_ptr<GNPrinterLayoutField>(GNPrinterLayoutField::make<T>()); });
    }
    void addKind(const QString &className, Factory factory);

    // A new, initialised field of exactly that class name; null when none.
    std::shared_ptr<GNPrinterLayoutField> makeField(const QString &className) const;
    // The class a stored "Class" value names: the value itself, else
    // "GNPrintPagewright" followed by it; empty when neither is a kind.
    QString classNameForStoredClass(const QString &value) const;
    bool contains(const QString &className) const { return mFactories.contains(className); }
    QStringList classNames() const { return mFactories.keys(); }

private:
    GNPrinterLayoutFieldRegistry() = default;
    void registerKinds();

    QMap<QString, Factory> mFactories;
};
