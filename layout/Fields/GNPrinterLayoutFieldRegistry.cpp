/*
 * Builds the one shared registry, and turns stored class names into registered ones and registered
 * ones into new fields.
 */
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"

GNPrinterLayoutFieldRegistry &GNPrinterLayoutFieldRegistry::shared()
{
    // Initialised once even when threads race, and never deleted, so it outlives other statics.
    static GNPrinterLayoutFieldRegistry *registry = [] {
        auto *r = new GNPrinterLayoutFieldRegistry();
        r->registerKinds();
        return r;
    }();
    return *registry;
}

void GNPrinterLayoutFieldRegistry::addKind(const QString &className, Factory factory)
{
    // Dropping empty factories here lets makeField call whatever it finds.
    if (!className.isEmpty() && factory)
        mFactories.insert(className, std::move(factory));
}

std::shared_ptr<GNPrinterLayoutField> GNPrinterLayoutFieldRegistry::makeField(const QString &className) const
{
    const auto it = mFactories.constFind(className);
    return it == mFactories.cend() ? nullptr : (*it)();
}

QString GNPrinterLayoutFieldRegistry::classNameForStoredClass(const QString &value) const
{
    if (value.isEmpty())
        return {};
    // An exact name wins over the prefixed one.
    if (mFactories.contains(value))
        return value;
    const QString prefixed = GNPrinterLayoutField::kClassPrefix + value;
    return mFactories.contains(prefixed) ? prefixed : QString();
}
